#pragma once

#include "rx/Disposable.h"

#include <memory>
#include <string>

namespace radio {

class PlayPauseIndicatorView;

// Binds now-playing indicators to the player: one shared indicator that
// shows whether the player plays anything (the episode lists move it into
// the row of the episode the player holds), and new indicators for one
// programme each, which show playing only while the player holds that
// programme and plays it. Both follow every change the player signals.
class PlayPauseIndicatorHelper {
public:
    // Made on first use, with its indicator showing the player's state as
    // it stands, unanimated.
    static const std::shared_ptr<PlayPauseIndicatorHelper>& shared();
    PlayPauseIndicatorHelper();
    ~PlayPauseIndicatorHelper();
    PlayPauseIndicatorHelper(const PlayPauseIndicatorHelper&) = delete;
    PlayPauseIndicatorHelper& operator=(const PlayPauseIndicatorHelper&) = delete;

    // The same view every time.
    const std::shared_ptr<PlayPauseIndicatorView>& sharedPlayPauseIndicatorWithSubscription() const { return indicator_; }

    // A new indicator for the programme, already switched (animated) to its
    // state; it follows the player for as long as its holder keeps it.
    static std::shared_ptr<PlayPauseIndicatorView> createPlayPauseIndicatorFor(const std::string& programId);
    static std::shared_ptr<PlayPauseIndicatorView> createPlayPauseIndicator(const std::string& programId) {
        return createPlayPauseIndicatorFor(programId);
    }

private:
    std::shared_ptr<PlayPauseIndicatorView> indicator_;
    rx::Disposable subscription_;
};

}  // namespace radio
