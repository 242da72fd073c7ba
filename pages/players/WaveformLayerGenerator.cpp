/*
 * Works out when music played in the live buffer, turns that into bar heights, and draws bar
 * heights as layers of strokes with markers on top. waveFormsForLiveElements() splits the buffer
 * into runs with mediaTypeArrayWithDuration() and joins the generated amplitudes; the two layerFor
 * methods draw a layer of bars and then add markers to it. Bars and markers share one scale, 10
 * seconds and 2 points to a bar, so a change to one must be made to the other.
 */
#include "pages/players/WaveformLayerGenerator.h"

#include "pages/players/WaveformGenerator.h"
#include "pages/players/WaveformPartData.h"
#include "playback/PlayerContainer.h"
#include "playback/RadioPlayerController.h"
#include "services/PlayQueueManager.h"

#include "core/LiveElementDO.h"
#include "core/MediaElementDO.h"
#include "core/ShortIndexPointDO.h"
#include "core/RuntimeSettings.h"
#include "core/YoxFormat.h"
#include "core/YoxTools.h"

#include "base/SystemConsole.h"
#include "gfx/Image.h"
#include "gfx/Path.h"
#include "ui/Layer.h"
#include "ui/ShapeLayer.h"

#include <cmath>
#include <cstdio>

namespace radio {

namespace {

// Whole bars of a span given in seconds as a double (the live bar's start
// index): 0 for one that is not a finite number in range.
std::int64_t wholeBarsOf(double seconds) {
    const double bars = seconds / 10.0;
    // The limits lie just inside the 64-bit range, because converting a double outside it to an
    // integer is undefined. 1234.5 seconds give 123 bars.
    if (!std::isfinite(bars) || bars >= 9.2e18 || bars <= -9.2e18) return 0;
    return static_cast<std::int64_t>(bars);
}

void addMarker(ui::Layer& layer, std::int32_t startAtSeconds, const char* imageName) {
    auto marker = ui::Layer::make();
    if (auto image = gfx::Image::named(imageName)) {
        marker->setContents(image);
        marker->setContentsScale(image->scale());
        marker->setBounds(gfx::Rect({0, 0}, image->size()));
    }
    // Seconds to points at 0.2 points a second, as the bars.
    const double x = static_cast<double>(static_cast<std::int64_t>(startAtSeconds) * 720) / 3600.0;
    // For a layer 30 points high midY is 15, so the marker sits at y = 20, the centre line of the
    // bars. At 100 seconds x is 20, where bar 10 stands.
    marker->setPosition({x, layer.frame().midY() + 5.0});
    layer.addSublayer(marker);
}

}  // namespace

std::optional<std::int32_t> WaveformLayerGenerator::wholeSeconds(double seconds) {
    if (!std::isfinite(seconds)) return std::nullopt;
    // Truncated before the range test, so 2147483647.9 still fits and -0.9 becomes 0; the test
    // itself keeps the conversion defined.
    const double whole = std::trunc(seconds);
    if (whole < -2147483648.0 || whole > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

std::int64_t WaveformLayerGenerator::numberOfWaveformsForDuration(std::int64_t seconds) {
    // 95 seconds give 9.5 and so 9 bars; the last 5 seconds get no bar of their own.
    return static_cast<std::int64_t>(static_cast<double>(seconds) * 0.2 * 0.5);
}

std::vector<std::shared_ptr<LiveElementDO>> WaveformLayerGenerator::musicLiveElements(
    const std::vector<std::shared_ptr<LiveElementDO>>& elements) {
    // Null entries are dropped here, and the list order is kept, which decides the winner when two
    // music items overlap.
    std::vector<std::shared_ptr<LiveElementDO>> music;
    for (const auto& element : elements)
        if (element && element->isMusic()) music.push_back(element);
    return music;
}

bool WaveformLayerGenerator::liveElementIsPlayingAtTime(const std::shared_ptr<LiveElementDO>& element,
                                                       base::Date date) {
    if (!element) return false;
    const base::Date start = element->startTimeNSDate();
    const base::Date end = start.addingTimeInterval(YoxFormat::parseISO8601Duration(element->duration()));
    // The end instant is excluded as well, so at the moment one item ends and the next starts
    // neither is playing.
    return date > start && date < end;
}

std::shared_ptr<LiveElementDO> WaveformLayerGenerator::currentLiveElementInList(
    const std::vector<std::shared_ptr<LiveElementDO>>& elements, base::Date date) {
    for (const auto& element : elements)
        if (liveElementIsPlayingAtTime(element, date)) return element;
    return nullptr;
}

std::vector<std::shared_ptr<WaveformPartData>> WaveformLayerGenerator::mediaTypeArrayWithDuration(
    std::int64_t seconds, const std::vector<std::shared_ptr<LiveElementDO>>& elements) {
    std::vector<std::shared_ptr<WaveformPartData>> runs;
    const auto music = musicLiveElements(elements);
    base::Date t = YoxTools::liveStreamNow().addingTimeInterval(-RuntimeSettings::defaultLiveBufferDuration());
    const std::int64_t count = numberOfWaveformsForDuration(seconds);
    if (count < 1) return runs;
    // The cut-off remainder is spread over the bars: 95 seconds in 9 bars makes a step of about
    // 10.56 seconds.
    const float step = static_cast<float>(seconds) / static_cast<float>(count);
    // The first pass of the loop looks up the same instant, so it finds the same item and counts
    // itself; no run is closed with length 0.
    auto current = currentLiveElementInList(music, t);
    std::int64_t length = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        auto playing = currentLiveElementInList(music, t);
        // Items are compared, not their kind, so two songs back to back form two runs. Bars
        // falling on A, A, nothing, B, B give runs of 2 music, 1 speech and 2 music.
        if (playing != current) {
            runs.push_back(WaveformPartData::dataWithNumberOfWaveForms(length, current != nullptr));
            current = playing;
            length = 1;
        } else {
            ++length;
        }
        t = t.addingTimeInterval(step);
    }
    // The loop closes a run only when the next begins, so the last one is still open here.
    runs.push_back(WaveformPartData::dataWithNumberOfWaveForms(length, current != nullptr));
    return runs;
}

std::vector<float> WaveformLayerGenerator::waveFormsForLiveElements(
    const std::vector<std::shared_ptr<LiveElementDO>>& elements) {
    if (elements.empty()) return {};
    const std::int64_t seconds = PlayerContainer::shared()->channelBarWidth();
    const auto runs = mediaTypeArrayWithDuration(seconds, elements);
    std::vector<float> amplitudes;
    for (const auto& run : runs) {
        // Seeded with its own length: two runs alike look alike.
        const std::int64_t n = run->numWaveForms();
        const auto seed = static_cast<std::int32_t>(n);
        const auto part = run->isMusic() ? WaveformGenerator::musicAmplitudes(n, seed)
                                         : WaveformGenerator::speechAmplitudes(n, seed);
        amplitudes.insert(amplitudes.end(), part.begin(), part.end());
    }
    char line[256];
    std::snprintf(line, sizeof line, "duration: %lli", static_cast<long long>(seconds));
    base::SystemConsole::log(line);
    // A null first element, or one without an id, logs as "(null)"; the buffer size bounds the
    // line, so a long id is cut short.
    const std::string channelId = elements.front() ? elements.front()->channelId().value_or("(null)") : "(null)";
    std::snprintf(line, sizeof line,
                  "served waveforms for channel %s, length of liveElements: %i, number of waveforms: %i, number of "
                  "mediatypes:%i",
                  channelId.c_str(), static_cast<int>(elements.size()), static_cast<int>(amplitudes.size()),
                  static_cast<int>(runs.size()));
    base::SystemConsole::log(line);
    return amplitudes;
}

// ---- Drawing

std::shared_ptr<ui::Layer> WaveformLayerGenerator::layerWithWaveformArray(const std::vector<float>& amplitudes,
                                                                          float maxHeight,
                                                                          std::int32_t playHeadAtSeconds,
                                                                          std::int32_t bufferedSeconds) {
    // Bars from played up to bufferedEnd, not including it, are white: a play head at 100 seconds
    // with 55 buffered gives bars 10 to 14.
    const std::int64_t played = numberOfWaveformsForDuration(playHeadAtSeconds);
    // Added in 64 bits, as the sum of two 32-bit values could overflow.
    const std::int64_t bufferedEnd =
        numberOfWaveformsForDuration(static_cast<std::int64_t>(playHeadAtSeconds) + bufferedSeconds);
    const auto& container = PlayerContainer::shared();
    std::int64_t count = 0;
    if (container->isPlayingProgram())
        count = container->playerController() ? container->playerController()->currentItemDuration() / 10 : 0;
    else
        count = wholeBarsOf(container->channelStartIndex());
    // Given amplitudes decide the count, so the index into bars below stays inside them.
    if (!amplitudes.empty()) count = static_cast<std::int64_t>(amplitudes.size());
    // The speech generator refuses a count it cannot draw; a half sine
    // every 15 bars stands in then.
    const std::vector<float> bars =
        amplitudes.empty() ? WaveformGenerator::speechAmplitudes(count, static_cast<std::int32_t>(count)) : amplitudes;

    auto layer = ui::Layer::make();
    for (std::int64_t i = 0; i < count; ++i) {
        const bool buffered = i >= played && i < bufferedEnd;
        const gfx::Color color = buffered ? bufferedColor() : unplayedColor();
        const float amplitude = bars.empty() ? static_cast<float>(0.5 * std::sin(static_cast<double>((i % 15) * 12) * M_PI / 180.0))
                                             : bars[static_cast<std::size_t>(i)];
        layer->addSublayer(lineAtX(static_cast<float>(2 * i), amplitude, maxHeight, color));
    }
    layer->setFrame(gfx::Rect(0, 0, 2.0 * static_cast<double>(bars.size()), maxHeight));
    return layer;
}

std::shared_ptr<ui::Layer> WaveformLayerGenerator::layerWithWaveformArray(const std::vector<float>& amplitudes,
                                                                          float maxHeight) {
    auto layer = ui::Layer::make();
    for (std::size_t i = 0; i < amplitudes.size(); ++i)
        layer->addSublayer(lineAtX(static_cast<float>(2 * i), amplitudes[i], maxHeight, bufferedColor()));
    layer->setFrame(gfx::Rect(0, 0, 2.0 * static_cast<double>(amplitudes.size()), maxHeight));
    return layer;
}

std::shared_ptr<ui::ShapeLayer> WaveformLayerGenerator::lineAtX(float x, float amplitude, float maxHeight,
                                                                const gfx::Color& color) {
    // Half the height goes each way: amplitude 1.0 with maxHeight 30 runs from y = 35 to y = 5.
    const double h = static_cast<double>(amplitude) * maxHeight * 0.5;
    gfx::Path path;
    path.moveTo({x, kCentreY + h});
    path.lineTo({x, kCentreY - h});
    auto line = ui::ShapeLayer::make();
    line->setPath(path);
    line->setFillColor(std::nullopt);
    line->setOpacity(1.0);
    line->setStrokeColor(color);
    return line;
}

std::shared_ptr<ui::Layer> WaveformLayerGenerator::layerForPlayQueueWithPlayHeadAtNegativeSeconds(
    std::int32_t playHeadAtSeconds, std::int32_t bufferedSeconds) {
    // With a start index of 3600 and a play head 60 seconds back, the head lands at 3600 - 60 + 15
    // = 3555 seconds, bar 355.
    const auto& manager = PlayQueueManager::shared();
    // A start index that is not a number puts the play head at the start.
    const std::int32_t playHead =
        wholeSeconds(PlayerContainer::shared()->channelStartIndex() - playHeadAtSeconds + 15.0).value_or(0);
    auto layer = layerWithWaveformArray(manager->liveBufferWaveForms(), static_cast<float>(kMaxBarHeight), playHead,
                                        bufferedSeconds);
    // Follows the drawing because the markers take their height from the frame set there.
    addMarkersForLiveElements(manager->availableLiveElements(), *layer);
    return layer;
}

std::shared_ptr<ui::Layer> WaveformLayerGenerator::layerForMediaElement(const std::shared_ptr<MediaElementDO>& element,
                                                                        std::int32_t playHeadAtSeconds,
                                                                        std::int32_t bufferedSeconds,
                                                                        float overrideDuration) {
    // A duration that is not a number counts as none.
    const std::int32_t duration =
        element ? wholeSeconds(YoxFormat::parseISO8601Duration(element->duration())).value_or(0) : 0;
    std::int64_t count = numberOfWaveformsForDuration(duration);
    if (overrideDuration > 0)
        if (auto whole = wholeSeconds(overrideDuration)) count = numberOfWaveformsForDuration(*whole);
    // The two extra bars mean that an element without a duration still asks for 2 bars. The seed
    // stays the catalogue duration even when an override sets the count.
    const auto amplitudes = WaveformGenerator::speechAmplitudes(count + 2, duration);
    auto layer = layerWithWaveformArray(amplitudes, static_cast<float>(kMaxBarHeight), playHeadAtSeconds,
                                        bufferedSeconds);
    addMarkersForIndexPoints(*layer, element);
    return layer;
}

void WaveformLayerGenerator::addMarkersForLiveElements(const std::vector<std::shared_ptr<LiveElementDO>>& elements,
                                                       ui::Layer& layer) {
    const auto& container = PlayerContainer::shared();
    const std::int64_t span = container->channelBarWidth();
    // The instant at the left edge of the bars. The time since the waveforms were updated is taken
    // off too, so the markers line up with bars that have aged since.
    const base::Date base = YoxTools::liveStreamNow()
                                .addingTimeInterval(-static_cast<double>(span))
                                .addingTimeInterval(-PlayQueueManager::shared()->secondsSinceUpdatedWaveForms());
    // An element without a programme title never matches, so it always
    // starts a programme.
    std::optional<std::string> lastTitle = std::string();
    for (const auto& element : elements) {
        if (!element) continue;
        const auto k = wholeSeconds(element->startTimeNSDate().timeIntervalSince(base) - 15.0);
        // An element 120 seconds after base gives k = 105 and is drawn at 120; one less than 16
        // seconds after it is left out.
        if (!k || *k < 1 || *k >= span) continue;
        const auto x = static_cast<std::int32_t>(static_cast<float>(*k) + 15.0f);
        const auto title = element->programTitle();
        if (title && lastTitle && *title == *lastTitle)
            addMarkerToLayer(layer, x);
        else
            addProgramMarkerToLayer(layer, x);
        // Set for drawn elements only: one skipped above leaves it as it was. Titles A, A, B give
        // a programme marker, a plain one and a programme marker.
        lastTitle = title;
    }
}

void WaveformLayerGenerator::addMarkersForIndexPoints(ui::Layer& layer, const std::shared_ptr<MediaElementDO>& element) {
    if (!element) return;
    for (const auto& point : element->shortIndexPoints()) {
        if (!point) continue;
        // A point whose start does not convert to whole seconds gets no marker.
        if (auto start = wholeSeconds(YoxFormat::parseISO8601Duration(point->startPoint())))
            addMarkerToLayer(layer, *start);
    }
}

void WaveformLayerGenerator::addProgramMarkerToLayer(ui::Layer& layer, std::int32_t startAtSeconds) {
    addMarker(layer, startAtSeconds, kProgramMarkerImage);
}

void WaveformLayerGenerator::addMarkerToLayer(ui::Layer& layer, std::int32_t startAtSeconds) {
    addMarker(layer, startAtSeconds, kMarkerImage);
}

}  // namespace radio
