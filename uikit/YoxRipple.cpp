/*
 * Plays a short black ripple on one shared view. startWithRadius stores the alpha and sizes the
 * view, createCircleWithRadius shapes it, and startAnimating adds the grow and fade group to the
 * layer. The group's stop callback leads to animationDidStop, which clears the running state.
 */
#include "uikit/YoxRipple.h"

#include "base/Shared.h"
#include "ui/AnimationGroup.h"
#include "ui/BasicAnimation.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(YoxRipple, ui::View)

const std::shared_ptr<YoxRipple>& YoxRipple::shared() {
    static base::SharedSlot<YoxRipple> slot;
    return slot.get([] { return ui::View::make<YoxRipple>(gfx::Rect{}); });
}

void YoxRipple::startWithRadius(float radius, float alpha) {
    startAlpha_ = alpha;
    // The frame is put at the origin, so the caller must position the view after this call. A
    // radius of 20 gives a 40-point square, which the equal corner radius turns into a disc.
    setFrame(gfx::Rect(0, 0, 2 * radius, 2 * radius));
    createCircleWithRadius(radius);
}

void YoxRipple::createCircleWithRadius(float radius) {
    setAlpha(1.0);
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::black());
    layer()->setCornerRadius(radius);
    startAnimating();
}

void YoxRipple::startAnimating() {
    animating_ = true;
    // The layer itself stays transparent, so the disc is visible only through the fade animation.
    layer()->setOpacity(0);

    auto grow = ui::BasicAnimation::withKeyPath("transform");
    grow->toValue = gfx::Transform3D::makeScale(10, 10, 1);
    auto fade = ui::BasicAnimation::withKeyPath("opacity");
    fade->fromValue = double(startAlpha_);
    fade->toValue = 0.0;

    auto group = std::make_shared<ui::AnimationGroup>();
    group->animations = {grow, fade};
    group->setDuration(0.3);
    group->setRepeatCount(0);
    group->setAutoreverses(false);
    group->setRemovedOnCompletion(false);
    group->setTimingFunction(ui::TimingFunction::EaseOut);
    // The callback holds the view weakly, because the view's layer is given the group and a strong
    // pointer would close an ownership cycle.
    std::weak_ptr<YoxRipple> weakSelf = std::static_pointer_cast<YoxRipple>(sharedFromThis());
    group->on_stop = [weakSelf](ui::Animation& a, bool finished) {
        if (auto self = weakSelf.lock()) self->animationDidStop(a, finished);
    };
    current_ = group.get();
    layer()->addAnimation(group, kAnimationKey);
}

void YoxRipple::animationDidStop(ui::Animation& animation, bool) {
    // A run replaced by the next one does not end the next one.
    if (&animation != current_) return;
    current_ = nullptr;
    animating_ = false;
}

}  // namespace radio
