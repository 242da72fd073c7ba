#pragma once

#include "base/RunLoop.h"
#include "ui/Animation.h"
#include "ui/View.h"

#include <memory>

namespace radio {

// A white disc that grows into a white cover twenty times its size (0.5 s)
// and leaves its superview 2 s after.
class YoxWhiteRipple : public ui::View {
    UI_VIEW_CLASS(YoxWhiteRipple)
public:
    static const std::shared_ptr<YoxWhiteRipple>& shared();
    ~YoxWhiteRipple() override;

    void startWithRadius(float radius);
    void createCircleWithRadius(float radius);
    void startAnimating();
    bool isAnimating() const { return animating_; }

    static constexpr double kRemovalDelay = 2.0;

private:
    void animationDidStop(ui::Animation& animation, bool finished);
    bool animating_ = false;
    const ui::Animation* current_ = nullptr;
    base::TaskHandle removal_;
};

}  // namespace radio
