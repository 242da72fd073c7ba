/*
 * Draws a disc that grows and fades in pulses until it is dismissed or taken from its superview.
 * Each pulse is one animation whose stop handler either starts the next or makes the loader
 * vanish, so dismiss lets a running pulse play out. pulse_ marks the running one. If the
 * application is not active at the start, becameActive_ holds a subscription instead, and the
 * first pulse waits for both a superview and an active application.
 */
#include "uikit/YoxLoader.h"

#include "ui/AnimationGroup.h"
#include "ui/Application.h"
#include "ui/BasicAnimation.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(YoxLoader, ui::View)

namespace {

bool applicationIsActive() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Active; }

}  // namespace

std::shared_ptr<YoxLoader> YoxLoader::loaderWithRadius(float radius, const gfx::Color& color) {
    auto loader = ui::View::make<YoxLoader>(gfx::Rect(0, 0, 2 * radius, 2 * radius));
    loader->createCircleWithRadius(radius, color);
    return loader;
}

void YoxLoader::createCircleWithRadius(float radius, const gfx::Color& color) {
    setAlpha(1.0);
    setUserInteractionEnabled(false);
    setBackgroundColor(color);
    layer()->setCornerRadius(radius);
    shouldRemove_ = false;
    startAnimating();
}

void YoxLoader::startAnimating() {
    if (!applicationIsActive()) {
        // Before its first pulse the loader waits to be shown; afterwards a
        // pulse that would start in the background is not started.
        if (pulsedOnce_) {
            // This leaves the superview with no subscription in place, so the loader does not
            // return by itself when the application becomes active.
            vanish();
        } else {
            waitForFirstPulse();
        }
        return;
    }
    // The wait ends here, so that a later activation does not start a second pulse over this one.
    stopWaiting();
    pulsedOnce_ = true;
    // The fade runs from 1 to 0 over this value. When the finished animation is removed the layer
    // shows this 0, so the disc does not flash back.
    layer()->setOpacity(0);

    auto grow = ui::BasicAnimation::withKeyPath("transform");
    // A disc of radius 10 grows to radius 50.
    grow->toValue = gfx::Transform3D::makeScale(5, 5, 1);
    auto fade = ui::BasicAnimation::withKeyPath("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;

    auto group = std::make_shared<ui::AnimationGroup>();
    group->animations = {grow, fade};
    group->setDuration(kPulseDuration);
    group->setRepeatCount(1);
    group->setAutoreverses(false);
    group->setTimingFunction(ui::TimingFunction::EaseOut);
    group->setRemovedOnCompletion(true);
    // The layer holds the animation and the animation holds the handler, so a strong pointer would
    // tie the loader's life to its own pulse.
    std::weak_ptr<YoxLoader> weakSelf = std::static_pointer_cast<YoxLoader>(sharedFromThis());
    group->on_stop = [weakSelf](ui::Animation& a, bool finished) {
        if (auto self = weakSelf.lock()) self->animationDidStop(a, finished);
    };
    pulse_ = group.get();
    layer()->addAnimation(group, kAnimationKey);
}

void YoxLoader::animationDidStop(ui::Animation& animation, bool finished) {
    // A stop from an animation other than the current pulse changes nothing. pulse_ is cleared
    // before the next step because startAnimating sets it to the new pulse, which a later clearing
    // would lose.
    if (&animation != pulse_) return;
    pulse_ = nullptr;
    if (!shouldRemove_ && finished && superview())
        startAnimating();
    else
        vanish();
}

void YoxLoader::dismiss() {
    shouldRemove_ = true;
    if (!pulse_) vanish();
}

void YoxLoader::vanish() {
    stopWaiting();
    setAlpha(0);
    removeFromSuperview();
}

void YoxLoader::didMoveToSuperview() {
    ui::View::didMoveToSuperview();
    if (!superview()) {
        // Taken away: nothing of its pulse is to be seen any more.
        if (pulse_) layer()->removeAnimation(kAnimationKey);
        return;
    }
    if (becameActive_.isActive()) startIfReady();
}

void YoxLoader::waitForFirstPulse() {
    // Meanwhile it shows as a still, faint disc.
    if (becameActive_.isActive()) return;
    std::weak_ptr<YoxLoader> weakSelf = std::static_pointer_cast<YoxLoader>(sharedFromThis());
    becameActive_ = base::NotificationCenter::defaultCenter()->observe(
        ui::Application::kDidBecomeActiveNotification, [weakSelf](const base::Notification&) {
            if (auto self = weakSelf.lock()) self->startIfReady();
        });
}

void YoxLoader::stopWaiting() { becameActive_.reset(); }

// Activation and the move to a superview can come in either order. Both lead here, and the later
// of the two finds every condition met; without a subscription no first pulse is due.
void YoxLoader::startIfReady() {
    if (becameActive_.isActive() && superview() && applicationIsActive() && !shouldRemove_) startAnimating();
}

}  // namespace radio
