/*
 * Grows a white disc into a cover and later takes the view out of its superview. startWithRadius
 * leads through createCircleWithRadius to startAnimating, and the end of that run schedules the
 * removal through removal_. A new run cancels a removal still pending.
 */
#include "uikit/YoxWhiteRipple.h"

#include "base/Shared.h"
#include "ui/AnimationGroup.h"
#include "ui/BasicAnimation.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(YoxWhiteRipple, ui::View)

const std::shared_ptr<YoxWhiteRipple>& YoxWhiteRipple::shared() {
    static base::SharedSlot<YoxWhiteRipple> slot;
    return slot.get([] { return ui::View::make<YoxWhiteRipple>(gfx::Rect{}); });
}

// A removal still waiting is dropped along with the view.
YoxWhiteRipple::~YoxWhiteRipple() { removal_.cancel(); }

void YoxWhiteRipple::startWithRadius(float radius) {
    setFrame(gfx::Rect(0, 0, 2 * radius, 2 * radius));
    createCircleWithRadius(radius);
}

void YoxWhiteRipple::createCircleWithRadius(float radius) {
    setAlpha(1.0);
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color::whiteColor());
    layer()->setCornerRadius(radius);
    layer()->setTransform(gfx::Transform3D::identity());
    startAnimating();
}

void YoxWhiteRipple::startAnimating() {
    animating_ = true;
    // Without this, a run started 1.8 s after the previous one ended would lose its view 0.2 s
    // into the growth.
    removal_.cancel();
    const gfx::Transform3D cover = gfx::Transform3D::makeScale(20, 20, 1);
    // The layer takes its final opacity and size before the animation is added, so the cover stays
    // in place once the animation is removed on completion. That is also why the growth below
    // names identity as its start.
    layer()->setOpacity(1.0);
    layer()->setTransform(cover);

    auto grow = ui::BasicAnimation::withKeyPath("transform");
    grow->fromValue = gfx::Transform3D::identity();
    grow->toValue = cover;
    auto fade = ui::BasicAnimation::withKeyPath("opacity");
    fade->fromValue = 0.3;
    fade->toValue = 1.0;

    auto group = std::make_shared<ui::AnimationGroup>();
    group->animations = {grow, fade};
    group->setDuration(0.5);
    group->setRepeatCount(0);
    group->setAutoreverses(false);
    group->setRemovedOnCompletion(true);
    group->setTimingFunction(ui::TimingFunction::EaseOut);
    std::weak_ptr<YoxWhiteRipple> weakSelf = std::static_pointer_cast<YoxWhiteRipple>(sharedFromThis());
    group->on_stop = [weakSelf](ui::Animation& a, bool finished) {
        if (auto self = weakSelf.lock()) self->animationDidStop(a, finished);
    };
    current_ = group.get();
    layer()->addAnimation(group, "allAnimations");
}

void YoxWhiteRipple::animationDidStop(ui::Animation& animation, bool) {
    // The stop of a replaced run must not clear the state or schedule a removal while its
    // successor is still growing. The pointer is only compared, never dereferenced.
    if (&animation != current_) return;
    current_ = nullptr;
    animating_ = false;
    removal_ = base::RunLoop::main().after(kRemovalDelay, sharedFromThis(), &ui::View::removeFromSuperview);
}

}  // namespace radio
