/*
 * Keeps play indicators in step with the player through its change signal. The helper holds one
 * indicator that asks just whether the player is playing; the static factory makes further ones
 * that compare the programme id as well. The signal carries no state, so each handler reads the
 * player afresh and passes the result to its indicator, which ignores a repeat.
 */
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorHelper.h"

#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"
#include "playback/PlayerInterface.h"

#include "base/Shared.h"

namespace radio {

namespace {

const gfx::Rect kFrame(0, 0, PlayPauseIndicatorView::kSide, PlayPauseIndicatorView::kSide);

// Whether the player holds that programme and plays it; no programme held
// counts as another one.
bool playsProgram(const std::string& programId) {
    const auto& player = PlayerInterface::shared();
    const auto& current = player->currentProgramId();
    // The optional is tested before it is read. A paused player gives false even for the programme
    // it holds.
    return current && *current == programId && player->isPlaying();
}

}  // namespace

const std::shared_ptr<PlayPauseIndicatorHelper>& PlayPauseIndicatorHelper::shared() {
    static base::SharedSlot<PlayPauseIndicatorHelper> slot;
    return slot.get();
}

PlayPauseIndicatorHelper::PlayPauseIndicatorHelper() : indicator_(ui::View::make<PlayPauseIndicatorView>(kFrame)) {
    const auto& player = PlayerInterface::shared();
    // It shows what plays now, not "not playing" until the player next changes.
    indicator_->setIsPlayingWithIsPlaying(player->isPlaying(), false);
    std::weak_ptr<PlayPauseIndicatorView> weak = indicator_;
    subscription_ = player->signalForCurrentlyPlayingChanged().subscribeNext([weak](rx::Unit) {
        if (auto indicator = weak.lock()) indicator->setIsPlayingWithIsPlaying(PlayerInterface::shared()->isPlaying(), true);
    });
}

PlayPauseIndicatorHelper::~PlayPauseIndicatorHelper() { subscription_.dispose(); }

std::shared_ptr<PlayPauseIndicatorView> PlayPauseIndicatorHelper::createPlayPauseIndicatorFor(const std::string& programId) {
    auto indicator = ui::View::make<PlayPauseIndicatorView>(kFrame);
    std::weak_ptr<PlayPauseIndicatorView> weak = indicator;
    // Holds its own copy of the id, because later signals come after the reference parameter is
    // gone.
    auto decide = [weak, programId] {
        if (auto self = weak.lock()) self->setIsPlayingWithIsPlaying(playsProgram(programId), true);
    };
    // Ends with the indicator.
    PlayerInterface::shared()->signalForCurrentlyPlayingChanged().takeUntil(std::weak_ptr<const void>(indicator)).subscribeNext(
        [decide](rx::Unit) { decide(); });
    // Run once by hand, so that the indicator need not wait for a signal. A new one starts as not
    // playing, so this morphs it only if the programme plays now.
    decide();
    return indicator;
}

}  // namespace radio
