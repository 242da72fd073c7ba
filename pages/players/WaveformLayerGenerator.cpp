#include "pages/players/WaveformLayerGenerator.h"

#include "pages/players/WaveformGenerator.h"
#include "pages/players/WaveformPartData.h"
#include "playback/PlayerContainer.h"

#include "core/LiveElementDO.h"
#include "core/RuntimeSettings.h"
#include "core/YoxFormat.h"
#include "core/YoxTools.h"

#include "base/SystemConsole.h"

#include <cmath>
#include <cstdio>

namespace radio {

std::int64_t WaveformLayerGenerator::numberOfWaveformsForDuration(std::int64_t seconds) {
    return static_cast<std::int64_t>(static_cast<double>(seconds) * 0.2 * 0.5);
}

std::vector<std::shared_ptr<LiveElementDO>> WaveformLayerGenerator::musicLiveElements(
    const std::vector<std::shared_ptr<LiveElementDO>>& elements) {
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
    const float step = static_cast<float>(seconds) / static_cast<float>(count);
    auto current = currentLiveElementInList(music, t);
    std::int64_t length = 0;
    for (std::int64_t i = 0; i < count; ++i) {
        auto playing = currentLiveElementInList(music, t);
        if (playing != current) {
            runs.push_back(WaveformPartData::dataWithNumberOfWaveForms(length, current != nullptr));
            current = playing;
            length = 1;
        } else {
            ++length;
        }
        t = t.addingTimeInterval(step);
    }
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
    const std::string channelId = elements.front() ? elements.front()->channelId().value_or("(null)") : "(null)";
    std::snprintf(line, sizeof line,
                  "served waveforms for channel %s, length of liveElements: %i, number of waveforms: %i, number of "
                  "mediatypes:%i",
                  channelId.c_str(), static_cast<int>(elements.size()), static_cast<int>(amplitudes.size()),
                  static_cast<int>(runs.size()));
    base::SystemConsole::log(line);
    return amplitudes;
}

}  // namespace radio
