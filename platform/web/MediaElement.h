#pragma once

#include <string>
#include <vector>

namespace web {

// An audio or video element of a page, as a model: it plays nothing, but
// its time runs with the run loop's clock while it plays. Each change
// answers the media events it fires, in order.
class MediaElement {
public:
    explicit MediaElement(std::string source) : source_(std::move(source)) {}

    const std::string& source() const { return source_; }
    double currentTime() const;
    bool paused() const { return paused_; }

    // "play" and "playing" when it was paused; nothing when it plays.
    std::vector<std::string> play();
    // "pause" when it played; nothing when it was paused.
    std::vector<std::string> pause();
    // "seeking" and "seeked"; a time before the start is the start.
    std::vector<std::string> seek(double seconds);

private:
    static double clock();
    std::string source_;
    bool paused_ = true;
    double anchorTime_ = 0;   // the element's time at anchorClock_
    double anchorClock_ = 0;  // the clock when it last changed
};

}  // namespace web
