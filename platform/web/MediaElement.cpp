/*
 * Derives an element's playing time from an anchor pair of media time and clock reading, renewed
 * whenever play, pause or seek changes it, so no timer has to run.
 */
#include "web/MediaElement.h"

#include "base/Date.h"

namespace web {

double MediaElement::clock() { return base::Date::now().timeIntervalSince1970(); }

double MediaElement::currentTime() const {
    if (paused_) return anchorTime_;
    const double t = anchorTime_ + (clock() - anchorClock_);
    return t < 0 ? 0 : t;
}

std::vector<std::string> MediaElement::play() {
    if (!paused_) return {};
    anchorTime_ = currentTime();
    anchorClock_ = clock();
    paused_ = false;
    return {"play", "playing"};
}

std::vector<std::string> MediaElement::pause() {
    if (paused_) return {};
    // Taken while paused_ is still false, since currentTime() would otherwise answer the old
    // anchor.
    anchorTime_ = currentTime();
    anchorClock_ = clock();
    paused_ = true;
    return {"pause"};
}

std::vector<std::string> MediaElement::seek(double seconds) {
    anchorTime_ = seconds < 0 ? 0 : seconds;
    anchorClock_ = clock();
    return {"seeking", "seeked"};
}

}  // namespace web
