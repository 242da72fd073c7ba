/*
 * Holds the state of the one audio session and announces interruptions. The setters return null on
 * success, or an error that leaves the old value in place. An interruption ties the parts
 * together: it clears the active flag, and setActive(true) is refused until endInterruption().
 */
#include "media/AudioSession.h"

#include "media/Player.h"

#include "base/NotificationCenter.h"
#include "base/Shared.h"

#include <cmath>

namespace media {

const std::shared_ptr<AudioSession>& AudioSession::sharedInstance() {
    static base::SharedSlot<AudioSession> slot;
    return slot.get();
}

base::ErrorPtr AudioSession::setCategory(const std::string& category) {
    if (category != CategoryAmbient && category != CategorySoloAmbient && category != CategoryPlayback)
        return base::Error::make(kErrorDomain, 1, "The audio session has no category \"" + category + "\".");
    category_ = category;
    return nullptr;
}

base::ErrorPtr AudioSession::setActive(bool active) {
    // Only activation is refused; deactivating works during an interruption too.
    if (active && interrupted_)
        return base::Error::make(kErrorDomain, 2, "The audio session cannot become active during an interruption.");
    active_ = active;
    return nullptr;
}

base::ErrorPtr AudioSession::setPreferredIOBufferDuration(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return base::Error::make(kErrorDomain, 3, "The buffer duration is not a duration.");
    preferredIOBufferDuration_ = seconds;
    return nullptr;
}

void AudioSession::beginInterruption() {
    // Repeated begins are ignored, so observers get one begin for each end.
    if (interrupted_) return;
    interrupted_ = true;
    active_ = false;
    postInterruption(InterruptionBegan);
    for (auto& player : Player::livePlayers()) player->pause();
}

void AudioSession::endInterruption() {
    if (!interrupted_) return;
    // Cleared before posting, so an observer can reactivate the session from its handler; the
    // session does not do so itself.
    interrupted_ = false;
    postInterruption(InterruptionEnded);
}

void AudioSession::postInterruption(InterruptionType type) {
    base::Value info = base::Value::dictionary();
    info.set(kInterruptionTypeKey, static_cast<int>(type));
    base::NotificationCenter::defaultCenter()->post(InterruptionNotification, shared_from_this(), info);
}

}  // namespace media
