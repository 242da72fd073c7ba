#pragma once

#include "base/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {

// One run of decoding and rendering MPEG audio: the frames pushed in are
// decoded and played to the system's default sound device or, silently,
// timed into a sink that throws them away. The run's clock starts at 0 with
// the first frame pushed. Built on GStreamer; internal to the media layer.
//
// Main loop only. Nothing here waits: state changes, pushes and the
// teardown run on a control thread of their own, in the order asked for,
// and what the pipeline reports comes back on the main loop.
class AudioPipeline {
public:
    enum class Sink { System, Silent };
    // Decoded audio on its way to the sink: mono samples from -1 to 1.
    using SampleObserver = std::function<void(const std::vector<float>& samples, int sampleRate)>;

    // A pipeline waiting (paused) for its first frames; an error when
    // GStreamer or one of its elements is missing.
    static std::shared_ptr<AudioPipeline> make(Sink sink, base::ErrorPtr* error);
    ~AudioPipeline();
    AudioPipeline(const AudioPipeline&) = delete;
    AudioPipeline& operator=(const AudioPipeline&) = delete;

    // Whole frames of one stream, in order.
    void push(std::string frames);
    // Nothing follows: on_end once everything pushed has been played.
    void endOfStream();
    // Plays, or holds still (keeping what it has).
    void setPlaying(bool playing);
    // Playing as asked, and the pipeline said it plays.
    bool isPlaying() const { return wantsToPlay_ && playing_; }
    // Seconds of the run played by the sink; none before it has any.
    std::optional<double> position() const;

    std::function<void()> on_playing;  // the pipeline has begun to play
    std::function<void()> on_end;
    std::function<void(base::ErrorPtr)> on_error;

    // Starts GStreamer (once) and finds the elements a pipeline needs; the
    // reason when it cannot.
    static bool isAvailable(std::string* why = nullptr);
    // Whether a sound device is there (asked once).
    static bool hasSoundDevice();
    // Pipelines made from now on hand their decoded audio to the observer
    // as well, on the main loop; none stops it.
    static void setSampleObserver(SampleObserver observer);

    struct Impl;
    explicit AudioPipeline(std::unique_ptr<Impl> impl);

private:
    void stateReached(bool playing);
    void ended();
    void failed(const std::string& text);

    std::unique_ptr<Impl> impl_;
    bool wantsToPlay_ = false;
    bool playing_ = false;
    bool ended_ = false;
};

}  // namespace media
