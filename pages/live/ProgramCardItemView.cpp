/*
 * Carries the machinery the programme cards share: loading the picture, reading progress again on
 * a one-shot timer, drawing the veil and the arc, and starting playback after a delay. A card
 * calls loadPicture when it is filled and showPercentPlayed when it reads its progress;
 * scheduleProgressUpdate leads back into the card's updateProgress, and startDelayedPlay leads
 * into its play(). The delayed work holds the card weakly, so a card that is gone by then is left
 * alone. Because those methods call sharedFromThis, the card has to be owned by a shared_ptr
 * before they run, so they do not belong in a constructor.
 */
#include "pages/live/ProgramCardItemView.h"

#include "playback/PlayerContainer.h"
#include "services/ImageService.h"
#include "shell/RootViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/YoxRipple.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "base/Timer.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstdio>

namespace radio {

// Written out rather than through UI_DEFINE_VIEW_CLASS: the class is
// abstract, so its description has no maker. The two cards' descriptions
// find these outlets through it.
ui::ViewClass& ProgramCardItemView::viewClass() {
    // Built once on first use and never deleted, so the reference handed out stays valid until the
    // program ends.
    static ui::ViewClass* described = [] {
        auto* c = new ui::ViewClass("ProgramCardItemView", &ParalaxingListItemView::viewClass(), nullptr);
        c->connections()
            .outlet("imageView", &ProgramCardItemView::imageView_)
            .outlet("title", &ProgramCardItemView::title_)
            .outlet("playBtnTitle", &ProgramCardItemView::playBtnTitle_)
            .outlet("playBtnSubtitle", &ProgramCardItemView::playBtnSubtitle_)
            .outlet("playIcon", &ProgramCardItemView::playIcon_)
            .outlet("arcView", &ProgramCardItemView::arcView_)
            .outlet("darkView", &ProgramCardItemView::darkView_)
            .outlet("playbutton", &ProgramCardItemView::playbutton_)
            .outlet("fullPanelButton", &ProgramCardItemView::fullPanelButton_);
        return c;
    }();
    return *described;
}

ProgramCardItemView::~ProgramCardItemView() {
    // Both kinds of pending work are ended here, so neither a late picture nor a timer outlives
    // the card.
    pictureSubscription_.dispose();
    if (updateProgressTimer_) updateProgressTimer_->invalidate();
}

void ProgramCardItemView::setTop(ui::View& view, double y) {
    gfx::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
}

void ProgramCardItemView::loadPicture(const std::optional<std::string>& url,
                                      gfx::ImagePtr (*prepare)(const gfx::ImagePtr&)) {
    // Disposed before the early returns below: a card refilled without an address must not receive
    // the picture requested for its previous programme on top of the placeholder.
    pictureSubscription_.dispose();
    auto picture = imageView();
    if (!picture) return;
    picture->setImage(gfx::Image::named(kPlaceholderImage));
    if (!url || url->empty()) return;
    std::weak_ptr<ProgramCardItemView> weak = std::static_pointer_cast<ProgramCardItemView>(sharedFromThis());
    pictureSubscription_ = ImageService::shared()->downloadImageSignalWithUrlString(*url).subscribeNext(
        [weak, prepare](const gfx::ImagePtr& image) {
            auto self = weak.lock();
            auto view = self ? self->imageView() : nullptr;
            if (!view || !image) return;
            // Prepared only once the card and the picture are known to exist; without a prepare
            // function the picture is shown as it came.
            auto shown = prepare ? prepare(image) : image;
            ui::View::transition(view.get(), kCrossFade, ui::AnimationOptions::TransitionCrossDissolve,
                                 [view, shown] { view->setImage(shown); });
        },
        [](const base::ErrorPtr&) {});  // the placeholder stays
}

bool ProgramCardItemView::hasPendingProgressTimer() const {
    // Firing does not clear the field here, so a timer object alone does not prove that a read is
    // still to come.
    return updateProgressTimer_ && updateProgressTimer_->isValid();
}

void ProgramCardItemView::cancelProgressTimer() {
    if (updateProgressTimer_) updateProgressTimer_->invalidate();
    updateProgressTimer_.reset();
}

void ProgramCardItemView::scheduleProgressUpdate() {
    std::weak_ptr<ProgramCardItemView> weak = std::static_pointer_cast<ProgramCardItemView>(sharedFromThis());
    // One shot, not repeating: the updateProgress it calls decides whether another read follows.
    // Replacing the field does not invalidate the timer it held, so callers cancel first.
    updateProgressTimer_ = base::Timer::singleShot(kProgressPeriod, std::weak_ptr<const void>(weak), [weak] {
        if (auto self = weak.lock()) self->updateProgress();
    });
}

void ProgramCardItemView::showPercentPlayed(float p) {
    if (auto veil = darkView()) {
        if (p > 99) {
            // The 0.4 lies between the two veil strengths, so the fade runs once: at 0.3 it
            // starts, at 0.6 the next read leaves the veil alone. The limit above is strict, so 99
            // percent still gets the light veil and 99.5 the dark one.
            if (veil->alpha() < 0.4) {
                std::weak_ptr<ui::View> weakVeil = veil;
                ui::View::animate(kVeilFade, [weakVeil] {
                    if (auto v = weakVeil.lock()) v->setAlpha(kPlayedVeilAlpha);
                });
            }
        } else {
            veil->setAlpha(kVeilAlpha);
        }
    }
    if (auto arc = arcView()) arc->setImage(ArcImageFactory::arcWithProgress(p));
}

void ProgramCardItemView::startDelayedPlay() {
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    auto& ripple = YoxRipple::shared();
    ripple->startWithRadius(kRippleRadius);
    if (auto arc = arcView()) ripple->setCenter(arc->center());
    // Placed below the play icon so that the icon stays visible over the ripple.
    if (contentView_) contentView_->insertSubviewBelow(ripple, playIcon().get());
    std::weak_ptr<ProgramCardItemView> weak = std::static_pointer_cast<ProgramCardItemView>(sharedFromThis());
    base::RunLoop::main().after(kPlayDelay, weak, [weak] {
        if (auto self = weak.lock()) self->play();
    });
}

void ProgramCardItemView::hideFullPanelButtonFromVoiceOver() {
    if (auto b = fullPanelButton()) {
        b->setAccessibilityLabel(std::string());
        b->setIsAccessibilityElement(false);
    }
}

void ProgramCardItemView::playFromOffset(const std::string& title, const std::string& id, float offset) {
    char number[32];
    // Rounded for the log line alone, 61.7 becoming "62"; the player gets the offset unrounded.
    std::snprintf(number, sizeof number, "%.0f", double(offset));
    base::SystemConsole::log("Offset required for " + title + " (" + id + ") : " + number);
    PlayerContainer::shared()->playProgramById(id, offset, true);
}

void ProgramCardItemView::prepareForReuse() {
    // Ended before the picture is cleared, or a late answer could fill the emptied view again.
    pictureSubscription_.dispose();
    if (auto picture = imageView()) picture->setImage(nullptr);
}

}  // namespace radio
