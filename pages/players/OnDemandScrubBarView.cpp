/*
 * Ties the strip's scroll offset to the playing position, in both directions. Left alone,
 * updateScrubBar turns the player's progress into an offset; during a drag, scrollViewDidScroll
 * turns the offset into a fraction for the shown player's text, and the end of the drag or of its
 * glide seeks there. scrubBarIsUpdating_ links the two: a seek sets it so that the next update can
 * be skipped, and further scrolling clears it.
 */
#include "pages/players/OnDemandScrubBarView.h"

#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/RootViewController.h"

#include "ui/ImageView.h"

#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(OnDemandScrubBarView, BaseScrubBarView)

namespace {

// The on-demand player the listener sees, and only that one.
std::shared_ptr<FullscreenPlayerOnDemandViewController> shownOnDemandPlayer() {
    auto presented = RootViewController::shared()->presentedViewController();
    // The class must match exactly, so a subclass gives null as well; this check is what makes the
    // static cast below valid.
    if (!presented || &presented->isa() != &FullscreenPlayerOnDemandViewController::controllerClass()) return nullptr;
    return std::static_pointer_cast<FullscreenPlayerOnDemandViewController>(presented);
}

}  // namespace

std::shared_ptr<OnDemandScrubBarView> OnDemandScrubBarView::viewWithImage(std::shared_ptr<ui::ImageView> image) {
    auto bar = ui::View::make<OnDemandScrubBarView>();
    bar->image_ = std::move(image);
    // The width has to be known before setup, which ends by placing the strip with updateScrubBar.
    bar->scrubBarWidth_ = bar->image_ ? static_cast<float>(bar->image_->frame().width()) : 0.0f;
    bar->setup();
    return bar;
}

void OnDemandScrubBarView::setup() {
    playerContainer_ = PlayerContainer::shared();
    playerInterface_ = PlayerInterface::shared();
    playerController_ = playerContainer_->playerController();
    scrubBarIsUpdating_ = false;
    scrubTarget_ = 0;
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setScrollEnabled(true);
    setDecelerationRate(kDecelerationRateFast);
    becomeOwnDelegate();
    hasDragged_ = false;
    layOutContent(image_);
    updateScrubBar();
}

void OnDemandScrubBarView::updateScrubBar() {
    if (isDragging() || isDecelerating() || isTracking()) return;
    if (ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    if (!RootViewController::shared()->isFullscreenPlayerOpen()) return;
    // One update is passed over after a seek, so that progress read too early does not pull the
    // strip back from where it was released.
    if (scrubBarIsUpdating_) {
        scrubBarIsUpdating_ = false;
        return;
    }
    scrubLocation_ = clampedLocation();
    const double duration = playerInterface_->currentItemDuration();
    // With 900 s played of 3600 s and a strip 1200 wide, the target is 900 / 3600 * 1200 = 300.
    // When duration or width is zero the previous target stands.
    if (duration * scrubBarWidth_ != 0) {
        const double target = playerInterface_->progressFromZeroInSeconds() / duration * scrubBarWidth_;
        // A position or duration that is not a finite number moves nothing.
        if (std::isfinite(target)) scrubTarget_ = static_cast<float>(target);
    }
    if (!std::isnan(scrubTarget_) && scrubTarget_ != scrubLocation_) setContentOffset({scrubTarget_, 0}, false);
    hasDragged_ = false;
}

void OnDemandScrubBarView::scrollViewDidScroll() {
    scrubBarIsUpdating_ = false;
    if (!(scrubBarWidth_ > 0)) return;
    const float location = clampedLocation();
    scrubUpdateValue_ = location / scrubBarWidth_;
    // The fraction follows every scroll, but the player's text only follows the finger, not
    // offsets set by updateScrubBar.
    if (isDragging()) setProgressOnVC(location);
}

// The argument is not read: scrubUpdateValue_ is what goes out, so it must be current before the
// call.
void OnDemandScrubBarView::setProgressOnVC(float) {
    if (auto player = shownOnDemandPlayer()) player->setProgressText(scrubUpdateValue_);
}

bool OnDemandScrubBarView::seekToDraggedPosition() {
    if (!(scrubBarWidth_ > 0)) return false;
    scrubLocation_ = clampedLocation();
    scrubUpdateValue_ = scrubLocation_ / scrubBarWidth_;
    scrubTarget_ = scrubLocation_;
    // The reverse of updateScrubBar: offset 300 on a strip 1200 wide is a quarter, which in a 3600
    // s item seeks to 900 s.
    const float position = static_cast<float>(playerInterface_->currentItemDuration()) * (scrubLocation_ / scrubBarWidth_);
    PlayerInterface::shared()->seekToLocation(position);
    return true;
}

void OnDemandScrubBarView::scrollViewWillEndDragging(gfx::Point, gfx::Point&) {
    scrubBarIsUpdating_ = true;
    hasDragged_ = true;
    if (!seekToDraggedPosition()) return;
    setProgressOnVC(scrubUpdateValue_);
    hasDragged_ = false;
    // Tracked here and not after the glide, so a drag that seeks twice is still reported once.
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::ON_DEMAND_PLAYER(),
                                                    TrackerActions::SCRUBBER_SCRUBBED(),
                                                    playerInterface_->currentProgramId().value_or(""));
}

void OnDemandScrubBarView::scrollViewDidEndDecelerating() {
    scrubBarIsUpdating_ = true;
    hasDragged_ = true;
    seekToDraggedPosition();
}

}  // namespace radio
