#pragma once

#include "base/Error.h"
#include "base/RunLoop.h"
#include "ui/ScreenActivity.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class VectorAnimation;
}

namespace ui {

// A view that shows a vector animation: at rest the frame at its progress,
// and, when played, each frame in turn on the run loop's clock, drawn into
// the view's layer (scaled to fit its bounds, centred).
//
// A play runs once from the progress where the view rests to the end (to
// the start at a negative speed) and then calls its completion with
// finished true. A view resting at the end it would play towards starts
// from the other end, so playing again replays. Starting another play,
// setting the progress, or a view without an animation end a play at once
// with finished false. A view that goes away ends its play silently.
class AnimationView : public View {
    UI_VIEW_CLASS(AnimationView)
public:
    using Completion = std::function<void(bool finished)>;

    // A view of the bundle's animation of that name, at its canvas size.
    // When the animation is missing or cannot be read the view shows
    // nothing, its plays end unfinished, loadError() says why, and the
    // console has a line naming it.
    static std::shared_ptr<AnimationView> named(const std::string& name);
    static std::shared_ptr<AnimationView> withAnimation(std::shared_ptr<const gfx::VectorAnimation> animation,
                                                        std::string name = {});
    ~AnimationView() override;

    const std::shared_ptr<const gfx::VectorAnimation>& animation() const { return animation_; }
    const std::string& animationName() const { return name_; }
    const base::ErrorPtr& loadError() const { return loadError_; }

    void play(Completion completion = {});
    bool isAnimationPlaying() const { return playing_; }

    // From 0 (first frame) to 1 (last frame), also while playing; setting
    // it ends a play and shows that frame.
    double currentProgress() const;
    void setCurrentProgress(double progress);
    // Seconds of the file per second of the clock; negative plays
    // backwards. Changing it during a play goes on from where it is.
    double animationSpeed() const { return speed_; }
    void setAnimationSpeed(double speed);

    // The canvas of the animation; nothing without one.
    gfx::Size intrinsicContentSize() const override;
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

private:
    void setAnimation(std::shared_ptr<const gfx::VectorAnimation> animation, std::string name);
    // Plans the end of the play from where it stands now.
    void planEnd();
    void reachEnd();
    void endPlay(bool finished);
    void completeWithoutAnimation();

    std::shared_ptr<const gfx::VectorAnimation> animation_;
    std::string name_;
    base::ErrorPtr loadError_;
    double progress_ = 0;  // at rest, or where the running play stood at its start time
    double speed_ = 1;
    bool playing_ = false;
    double startTime_ = 0;  // on the clock of the layer animations
    Completion completion_;
    base::TaskHandle end_;
    ScreenActivity::Token moving_;
};

}  // namespace ui
