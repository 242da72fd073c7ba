#pragma once

#include "base/Error.h"
#include "base/Value.h"

#include <memory>
#include <string>

namespace media {

// The application's audio session: its category, whether it is active, the
// buffer duration it prefers, and interruptions (a call, another app's
// audio), which tests and the console raise since no phone exists here.
class AudioSession : public base::Object {
public:
    static constexpr const char* kErrorDomain = "AudioSession";
    static constexpr const char* CategoryAmbient = "ambient";
    static constexpr const char* CategorySoloAmbient = "soloAmbient";
    static constexpr const char* CategoryPlayback = "playback";

    // Posted on the default notification centre with the session as sender.
    static constexpr const char* InterruptionNotification = "AudioSessionInterruptionNotification";
    // User info: the type, 1 when the interruption began and 0 when it ended.
    static constexpr const char* kInterruptionTypeKey = "AudioSessionInterruptionTypeKey";
    enum InterruptionType : int { InterruptionEnded = 0, InterruptionBegan = 1 };

    static const std::shared_ptr<AudioSession>& sharedInstance();

    const std::string& category() const { return category_; }
    // One of the categories above; any other is an error and changes nothing.
    base::ErrorPtr setCategory(const std::string& category);

    bool isActive() const { return active_; }
    // Activating during an interruption is refused with an error.
    base::ErrorPtr setActive(bool active);

    double preferredIOBufferDuration() const { return preferredIOBufferDuration_; }
    // Seconds; a negative or non-finite duration is an error.
    base::ErrorPtr setPreferredIOBufferDuration(double seconds);

    bool isInterrupted() const { return interrupted_; }
    // Test and console control. A beginning interruption deactivates the
    // session, is posted, and then pauses every player; an ending one is
    // posted and leaves resuming to the application.
    void beginInterruption();
    void endInterruption();

    std::string className() const override { return "AudioSession"; }

private:
    void postInterruption(InterruptionType type);

    std::string category_ = CategorySoloAmbient;
    bool active_ = false;
    double preferredIOBufferDuration_ = 0;
    bool interrupted_ = false;
};

}  // namespace media
