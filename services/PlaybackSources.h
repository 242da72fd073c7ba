#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace radio {

class LiveElementDO;

// What the live-element poller and the now-playing aggregation ask of the
// playback engine and of the live player's waveform and scrub bar, which
// the services do not include. The playback engine installs them at start
// (PlaybackSeams); until then nothing plays, the play head stands at the
// live edge, no channel is loaded and there is no live scrub bar.
struct PlaybackSources {
    using Amplitudes = std::function<std::vector<float>(std::int64_t count, std::int32_t seed)>;

    // Whether sound plays (on the device or the cast receiver).
    std::function<bool()> isPlaying;
    // Seconds the live play head lies behind the live edge.
    std::function<double()> intervalBehindLive;
    // Whether the facade holds a live channel.
    std::function<bool()> isChannelLoaded;
    // Whether a live scrub bar has been made, and its redraw.
    std::function<bool()> liveScrubBarExists;
    std::function<void()> updateLiveScrubBar;
    // The waveform generators of the live bar.
    std::function<std::vector<float>(const std::vector<std::shared_ptr<LiveElementDO>>& elements)>
        waveFormsForLiveElements;
    std::function<std::int64_t(std::int64_t seconds)> numberOfWaveformsForDuration;
    Amplitudes musicAmplitudes;
    Amplitudes speechAmplitudes;

    // The sources installed; the missing ones answer as above.
    static const PlaybackSources& current();
    static void install(PlaybackSources sources);
};

}  // namespace radio
