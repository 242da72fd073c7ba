/*
 * Keeps the one set of functions through which playback is queried, and fills each one left empty
 * with a neutral default, so callers invoke them without checking. Installing replaces the whole
 * set: a function missing from the new set falls back to its default, not to the earlier one. The
 * set is created on first use, so current() works before any install.
 */
#include "services/PlaybackSources.h"

namespace radio {

namespace {

PlaybackSources withDefaults(PlaybackSources s) {
    if (!s.isPlaying) s.isPlaying = [] { return false; };
    if (!s.intervalBehindLive) s.intervalBehindLive = [] { return 0.0; };
    if (!s.isChannelLoaded) s.isChannelLoaded = [] { return false; };
    if (!s.liveScrubBarExists) s.liveScrubBarExists = [] { return false; };
    if (!s.updateLiveScrubBar) s.updateLiveScrubBar = [] {};
    if (!s.waveFormsForLiveElements)
        s.waveFormsForLiveElements = [](const std::vector<std::shared_ptr<LiveElementDO>>&) { return std::vector<float>{}; };
    if (!s.numberOfWaveformsForDuration)
        s.numberOfWaveformsForDuration = [](std::int64_t seconds) {
            // One part per 10 s, rounded down: 25 s gives 2.5 and so 2 parts.
            return static_cast<std::int64_t>(static_cast<double>(seconds) * 0.2 * 0.5);
        };
    // An empty run is shorter than what PlayQueueManager asks for, so it shifts nothing.
    if (!s.musicAmplitudes) s.musicAmplitudes = [](std::int64_t, std::int32_t) { return std::vector<float>{}; };
    if (!s.speechAmplitudes) s.speechAmplitudes = [](std::int64_t, std::int32_t) { return std::vector<float>{}; };
    return s;
}

PlaybackSources& installed() {
    static PlaybackSources sources = withDefaults({});
    return sources;
}

}  // namespace

const PlaybackSources& PlaybackSources::current() { return installed(); }

void PlaybackSources::install(PlaybackSources sources) { installed() = withDefaults(std::move(sources)); }

}  // namespace radio
