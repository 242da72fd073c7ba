#pragma once

#include "base/Date.h"
#include "gfx/Color.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class Layer;
class ShapeLayer;
}  // namespace ui

namespace radio {

class LiveElementDO;
class MediaElementDO;
class WaveformPartData;

// Turns a channel's live elements into waveform amplitudes for the live
// bar: one bar per 10 s, music where a music item played and speech
// elsewhere, each run drawn from its own seeded generator. It also draws
// amplitudes as a layer of bars, 2 points apart and centred on y = 20, in
// the played, buffered and unplayed colours, with marker dots for
// programme starts, live elements and index points. Main thread.
struct WaveformLayerGenerator {
    // Bars before the play head and after the buffered stretch.
    static gfx::Color unplayedColor() { return gfx::Color::white(0.7, 0.8); }
    // Bars from the play head to the end of the buffered stretch.
    static gfx::Color bufferedColor() { return gfx::Color::whiteColor(); }
    static constexpr const char* kProgramMarkerImage = "icon_dot_onStart_.png";
    static constexpr const char* kMarkerImage = "icon_dot_.png";
    static constexpr double kMaxBarHeight = 30.0;
    static constexpr double kCentreY = 20.0;

    // Whole tens of seconds (toward zero).
    static std::int64_t numberOfWaveformsForDuration(std::int64_t seconds);
    static std::vector<std::shared_ptr<LiveElementDO>> musicLiveElements(
        const std::vector<std::shared_ptr<LiveElementDO>>& elements);
    // Strictly inside the element's span: its start instant is not.
    static bool liveElementIsPlayingAtTime(const std::shared_ptr<LiveElementDO>& element, base::Date date);
    // The first element in list order that plays at the date, or none.
    static std::shared_ptr<LiveElementDO> currentLiveElementInList(
        const std::vector<std::shared_ptr<LiveElementDO>>& elements, base::Date date);
    // The runs of a live buffer of that many seconds ending at the live
    // stream's now; their lengths add up to its bar count.
    static std::vector<std::shared_ptr<WaveformPartData>> mediaTypeArrayWithDuration(
        std::int64_t seconds, const std::vector<std::shared_ptr<LiveElementDO>>& elements);
    // The amplitudes of the whole live bar (its span is the container's
    // channelBarWidth); none for no elements.
    static std::vector<float> waveFormsForLiveElements(const std::vector<std::shared_ptr<LiveElementDO>>& elements);

    // The bars of the amplitudes (or of a speech run as long as the live
    // bar or the playing item when there are none), grey up to the play
    // head, white over the buffered seconds after it, grey beyond.
    static std::shared_ptr<ui::Layer> layerWithWaveformArray(const std::vector<float>& amplitudes, float maxHeight,
                                                             std::int32_t playHeadAtSeconds,
                                                             std::int32_t bufferedSeconds);
    // Every bar white.
    static std::shared_ptr<ui::Layer> layerWithWaveformArray(const std::vector<float>& amplitudes, float maxHeight);
    // One bar: a vertical stroke of amplitude x maxHeight, centred on y = 20.
    static std::shared_ptr<ui::ShapeLayer> lineAtX(float x, float amplitude, float maxHeight, const gfx::Color& color);
    // The live buffer as the aggregation keeps it, with the play head the
    // given seconds behind the live edge, and its live elements' markers.
    static std::shared_ptr<ui::Layer> layerForPlayQueueWithPlayHeadAtNegativeSeconds(std::int32_t playHeadAtSeconds,
                                                                                     std::int32_t bufferedSeconds);
    // A programme, always drawn as speech seeded by its catalogue
    // duration; an override above 0 (the playing item's own duration)
    // sets the bar count. One marker per index point.
    static std::shared_ptr<ui::Layer> layerForMediaElement(const std::shared_ptr<MediaElementDO>& element,
                                                           std::int32_t playHeadAtSeconds, std::int32_t bufferedSeconds,
                                                           float overrideDuration);
    static void addMarkersForLiveElements(const std::vector<std::shared_ptr<LiveElementDO>>& elements,
                                          ui::Layer& layer);
    static void addMarkersForIndexPoints(ui::Layer& layer, const std::shared_ptr<MediaElementDO>& element);
    static void addProgramMarkerToLayer(ui::Layer& layer, std::int32_t startAtSeconds);
    static void addMarkerToLayer(ui::Layer& layer, std::int32_t startAtSeconds);

    // A number of seconds as whole seconds toward zero; none for one that
    // is not a number, is infinite or lies outside the 32-bit range.
    static std::optional<std::int32_t> wholeSeconds(double seconds);
};

}  // namespace radio
