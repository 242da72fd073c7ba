#pragma once

#include "ui/Animation.h"
#include "ui/View.h"

#include <memory>

namespace radio {

// The one touch ripple: a black disc the caller centres on a tapped play
// control, which grows tenfold and fades out once (0.3 s).
class YoxRipple : public ui::View {
    UI_VIEW_CLASS(YoxRipple)
public:
    static const std::shared_ptr<YoxRipple>& shared();

    // A disc of the radius at the origin, starting at the alpha.
    void startWithRadius(float radius, float alpha);
    void startWithRadius(float radius) { startWithRadius(radius, 0.5f); }
    void createCircleWithRadius(float radius);
    // One run; a run still going is replaced.
    void startAnimating();
    bool isAnimating() const { return animating_; }

    float startAlpha() const { return startAlpha_; }
    void setStartAlpha(float alpha) { startAlpha_ = alpha; }

    static constexpr const char* kAnimationKey = "allAnimations";

private:
    void animationDidStop(ui::Animation& animation, bool finished);
    bool animating_ = false;
    float startAlpha_ = 0.5f;
    const ui::Animation* current_ = nullptr;
};

}  // namespace radio
