/*
 * Translates between the strip's horizontal scroll offset and a position in the live buffer: an
 * offset of scrubBarWidth_ is the live edge and 0 is channelStartIndex seconds behind it.
 * updateScrubBar() moves the strip to follow playback, and the scroll callbacks turn the
 * listener's drags into seeks. Two flags keep these directions apart: externalUpdate_ marks a move
 * the bar made itself, and scrubBarIsUpdating_ holds the next update back after a seek.
 */
#include "pages/players/ChannelScrubBarView.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/RootViewController.h"

#include "core/ChannelDO.h"

#include "base/Shared.h"
#include "ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(ChannelScrubBarView, BaseScrubBarView)

namespace {

// Held strongly; kept for the life of the process.
std::shared_ptr<ChannelScrubBarView>& registeredBar() {
    static std::shared_ptr<ChannelScrubBarView> bar;
    // The initialiser runs once, so the reset hook is registered a single time. The hook empties
    // the slot and returns whether there was a bar to drop.
    static const bool registered = (base::Shared::registerReset([] {
                                        if (!bar) return false;
                                        bar.reset();
                                        return true;
                                    }),
                                    true);
    (void)registered;
    return bar;
}

// The live player the listener sees, and only that one.
std::shared_ptr<FullscreenPlayerChannelViewController> shownLivePlayer() {
    auto presented = RootViewController::shared()->presentedViewController();
    if (!presented || &presented->isa() != &FullscreenPlayerChannelViewController::controllerClass()) return nullptr;
    return std::static_pointer_cast<FullscreenPlayerChannelViewController>(presented);
}

// Whole seconds of a finite number in the 64-bit range.
bool wholeSeconds(double seconds, std::int64_t& out) {
    // The limit lies just inside the 64-bit range of about 9.22e18; casting a larger value or NaN
    // would be undefined. The cast drops the fraction, so -12.7 gives -12, and on failure out is
    // left alone.
    if (!std::isfinite(seconds) || seconds >= 9.2e18 || seconds <= -9.2e18) return false;
    out = static_cast<std::int64_t>(seconds);
    return true;
}

}  // namespace

std::shared_ptr<ChannelScrubBarView> ChannelScrubBarView::exposeInstance(std::shared_ptr<ChannelScrubBarView> bar) {
    if (!bar) return registeredBar();
    registeredBar() = std::move(bar);
    return nullptr;
}

std::shared_ptr<ChannelScrubBarView> ChannelScrubBarView::viewWithImage(std::shared_ptr<ui::ImageView> imageView) {
    auto bar = ui::View::make<ChannelScrubBarView>();
    bar->imageView_ = std::move(imageView);
    // The width must be set before setup(), which takes it as the strip's first target. Without an
    // image it is 0, and a released drag then seeks nowhere.
    bar->scrubBarWidth_ = bar->imageView_ ? static_cast<float>(bar->imageView_->frame().width()) : 0.0f;
    bar->setup();
    exposeInstance(bar);
    return bar;
}

void ChannelScrubBarView::setup() {
    scrubBarDrawTarget_ = 0;
    hasDraggedToLive_ = false;
    playerContainer_ = PlayerContainer::shared();
    playerInterface_ = PlayerInterface::shared();
    playerController_ = playerContainer_->playerController();

    skipButtonDelta_ = static_cast<float>(playerContainer_->fullscreenPlayerOffset());
    std::int64_t whole = 0;
    tickerOffset_ = wholeSeconds(skipButtonDelta_, whole) ? whole : 0;
    playheadTarget_ = static_cast<float>(playerContainer_->channelStartIndex());

    const double width = imageView_ ? imageView_->frame().width() : 0.0;
    // Seconds per point of the image: 3600 s over 720 points is 5. A missing or zero-width image
    // gives 0, and updateScrubBar() moves nothing while the stored value is 0.
    const double perPoint = width > 0 ? playerContainer_->channelStartIndex() / width : 0.0;
    secondsPerPixel_ = std::isfinite(perPoint) ? perPoint : 0.0;
    scrubBarIsUpdating_ = false;
    scrubTarget_ = scrubBarWidth_;

    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollEnabled(true);
    setDecelerationRate(kDecelerationRateFast);
    becomeOwnDelegate();
    layOutContent(imageView_);
    // The live player shows it.
    setHidden(true);
}

void ChannelScrubBarView::updateScrubBar() {
    if (isDragging() || isDecelerating() || isTracking()) return;
    if (!RootViewController::shared()->isFullscreenPlayerOpen()) return;
    if (ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    if (imageView_ && (imageView_->frame().height() == 0 || imageView_->frame().width() == 0))
        imageView_->setFrame(gfx::Rect(imageView_->frame().origin, frame().size));
    if (scrubBarIsUpdating_) {
        // A seek the bar made is not undone by a position that does not
        // reflect it yet.
        scrubBarIsUpdating_ = false;
        return;
    }
    // Where the strip stands now: compared with a location taken before an
    // earlier move, the receiver's position could never be reached.
    scrubLocation_ = clampedLocation();
    if (playerInterface_->isConnectedToCastDevice()) {
        const float target = ChromecastPlayer::shared()->lastLiveProgress() / 100.0f * scrubBarWidth_;
        if (!std::isfinite(target)) return;
        scrubTarget_ = target;
    } else {
        const double width = imageView_ ? imageView_->frame().width() : 0.0;
        const double perPoint = width > 0 ? playerContainer_->channelStartIndex() / width : 0.0;
        // No span or no image yet: nothing to measure the offset by.
        if (!(perPoint > 0) || !std::isfinite(perPoint)) return;
        // Time spent paused adds to the distance from live. At 5 s per point, an offset of -800 s
        // with 100 s paused gives -180, so a 720-point bar is scrolled to 540.
        const double d =
            (playerContainer_->fullscreenPlayerOffset() - playerContainer_->timeAssetHasSpentPaused()) / perPoint;
        if (!std::isfinite(d)) return;
        // While paused the distance from live grows, and the strip moves with it.
        scrubBarDrawTarget_ = static_cast<std::int64_t>(std::clamp(d, -static_cast<double>(scrubBarWidth_), 0.0));
        scrubTarget_ = scrubBarWidth_ + static_cast<float>(scrubBarDrawTarget_);
    }
    if (secondsPerPixel_ == 0 || scrubLocation_ == scrubTarget_) return;
    // Set before the move, since scrollViewDidScroll() may run inside setContentOffset() and must
    // see it. A move to the same place might bring no callback and leave the flag to swallow a
    // real scroll, hence the equality test above.
    externalUpdate_ = true;
    setContentOffset({scrubTarget_, 0}, false);
}

void ChannelScrubBarView::scrollViewWillBeginDragging() {
    // A release at the edge that did not decelerate leaves the flag set;
    // it must not swallow this drag's seek.
    hasDraggedToLive_ = false;
    if (auto player = shownLivePlayer()) player->scrubbingStarted();
}

void ChannelScrubBarView::scrollViewDidScroll() {
    scrubBarIsUpdating_ = false;
    if (externalUpdate_) {
        externalUpdate_ = false;
        return;
    }
    if (scrubBarWidth_ > 0) {
        // The reverse of updateScrubBar(): at 540 of 720 points with a 3600 s span, a quarter of
        // the strip is left, so the text shows 900 s behind live.
        const double behind = (scrubBarWidth_ - clampedLocation()) / scrubBarWidth_ * playerContainer_->channelStartIndex();
        if (std::isfinite(behind)) {
            scrubUpdateValue_ = static_cast<float>(behind);
            if (isDragging())
                if (auto player = shownLivePlayer()) player->setProgressText(scrubUpdateValue_, true);
        }
    }
    externalUpdate_ = false;
}

// On failure the offset, target and skip delta stay unchanged. At 540 of 720 points with a 3600 s
// span the offset is -900; with 60 s since the asset started, the target is 3600 + 60 - 900 =
// 2760.
bool ChannelScrubBarView::takeDraggedPosition() {
    if (!(scrubBarWidth_ > 0)) return false;
    scrubLocation_ = clampedLocation();
    const float fraction = 1.0f - scrubLocation_ / scrubBarWidth_;
    std::int64_t offset = 0;
    if (!wholeSeconds(-fraction * playerContainer_->channelStartIndex(), offset)) return false;
    tickerOffset_ = offset;
    playheadTarget_ = static_cast<float>(playerContainer_->channelStartIndex() + playerInterface_->timeSinceAssetStart() +
                                         static_cast<double>(tickerOffset_));
    skipButtonDelta_ = static_cast<float>(tickerOffset_);
    return true;
}

// Uses the target and offset as they stand, so they must be set first. The flag makes the next
// updateScrubBar() skip once, unless further scrolling clears it before then.
void ChannelScrubBarView::seekToDraggedPosition() {
    PlayerInterface::shared()->seekToLocation(playheadTarget_);
    playerContainer_->setFullscreenPlayerOffset(static_cast<double>(tickerOffset_));
    scrubBarIsUpdating_ = true;
}

void ChannelScrubBarView::scrollViewWillEndDragging(gfx::Point velocity, gfx::Point&) {
    // While casting a fling seeks where it comes to rest.
    if (velocity.x != 0 && playerInterface_->isConnectedToCastDevice()) return;
    if (!(scrubBarWidth_ > 0)) return;
    scrubLocation_ = clampedLocation();
    // The measured path would give the same numbers here, with an offset of 0; this branch adds
    // the flag that stops scrollViewDidEndDecelerating() from seeking to live a second time.
    if (scrubLocation_ == scrubBarWidth_) {
        hasDraggedToLive_ = true;
        tickerOffset_ = 0;
        skipButtonDelta_ = 0;
        playheadTarget_ =
            static_cast<float>(playerContainer_->channelStartIndex() + playerInterface_->timeSinceAssetStart());
    } else if (!takeDraggedPosition()) {
        return;
    }
    if (playerController_) playerController_->resetPause();
    seekToDraggedPosition();
    const auto& channel = playerInterface_->currentChannel();
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::LIVE_PLAYER(), TrackerActions::SCRUBBER_SCRUBBED(),
                                                    channel ? channel->channelId().value_or("") : "");
    if (auto player = shownLivePlayer()) player->scrubbingEnded();
}

// Seeks to where a fling came to rest. When not casting, the release has already sought to the
// point where the finger left the strip, and this replaces that position.
void ChannelScrubBarView::scrollViewDidEndDecelerating() {
    if (hasDraggedToLive_) {
        hasDraggedToLive_ = false;
        return;
    }
    if (!takeDraggedPosition()) return;
    seekToDraggedPosition();
}

// The delta stops at 0, the live edge. From -45 with 20 s paused, the delta becomes -30 and the
// offset -50; the container gets -30, since updateScrubBar() subtracts the paused time itself. No
// seek is sent here: the result is left in playheadTarget_.
void ChannelScrubBarView::skipForward() {
    skipButtonDelta_ = std::min(skipButtonDelta_ + 15.0f, 0.0f);
    std::int64_t offset = 0;
    if (!wholeSeconds(skipButtonDelta_ - playerContainer_->timeAssetHasSpentPaused(), offset)) return;
    tickerOffset_ = offset;
    playheadTarget_ = static_cast<float>(playerContainer_->channelStartIndex() + static_cast<double>(tickerOffset_));
    playerContainer_->setFullscreenPlayerOffset(skipButtonDelta_);
}

// The delta stops at the far end of the buffer: with a 3600 s span, -3590 becomes -3600 rather
// than -3605.
void ChannelScrubBarView::skipBack() {
    skipButtonDelta_ = std::max(skipButtonDelta_ - 15.0f, static_cast<float>(-playerContainer_->channelStartIndex()));
    std::int64_t offset = 0;
    if (!wholeSeconds(skipButtonDelta_ - playerContainer_->timeAssetHasSpentPaused(), offset)) return;
    tickerOffset_ = offset;
    playheadTarget_ = static_cast<float>(playerContainer_->channelStartIndex() + static_cast<double>(tickerOffset_));
    playerContainer_->setFullscreenPlayerOffset(skipButtonDelta_);
}

}  // namespace radio
