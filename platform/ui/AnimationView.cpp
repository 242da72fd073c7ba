/*
 * Plays a vector animation by computing its progress from the clock whenever it is asked for,
 * instead of stepping a counter. A play stores a starting progress and time, and one planned task
 * marks its end; draw picks the frame from currentProgress. Changing the speed restarts that
 * reckoning from the present position. The ways a running play stops go through endPlay, except
 * destruction, which just cancels the task.
 */
#include "ui/AnimationView.h"

#include "base/SystemConsole.h"
#include "gfx/VectorAnimation.h"
#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

UI_DEFINE_VIEW_CLASS(AnimationView, View)

namespace {

// NaN needs its own case because std::clamp would pass it through.
double clampedProgress(double p) { return std::isnan(p) ? 0 : std::clamp(p, 0.0, 1.0); }

}  // namespace

std::shared_ptr<AnimationView> AnimationView::named(const std::string& name) {
    auto result = gfx::VectorAnimation::named(name);
    auto view = View::make<AnimationView>();
    if (result) {
        view->setAnimation(*result, name);
    } else {
        // The name is kept although nothing was loaded; with no animation set, draw paints nothing
        // and play reports false.
        view->name_ = name;
        view->loadError_ = result.error();
        base::SystemConsole::log("AnimationView: the animation \"" + name + "\" cannot be shown: " +
                                 result.error()->localizedDescription());
    }
    return view;
}

std::shared_ptr<AnimationView> AnimationView::withAnimation(std::shared_ptr<const gfx::VectorAnimation> animation,
                                                            std::string name) {
    auto view = View::make<AnimationView>();
    view->setAnimation(std::move(animation), std::move(name));
    return view;
}

AnimationView::~AnimationView() { end_.cancel(); }

void AnimationView::setAnimation(std::shared_ptr<const gfx::VectorAnimation> animation, std::string name) {
    animation_ = std::move(animation);
    name_ = std::move(name);
    if (animation_) setFrame({{0, 0}, animation_->size()});
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

// From progress 0.25 at speed 2 in a 4 s animation, 0.5 s later gives 0.25 + 2 * 0.5 / 4 = 0.5. A
// running play has an animation with a positive duration, as play checks both.
double AnimationView::currentProgress() const {
    if (!playing_) return progress_;
    const double elapsed = currentMediaTime() - startTime_;
    return clampedProgress(progress_ + speed_ * elapsed / animation_->duration());
}

void AnimationView::play(Completion completion) {
    if (playing_) endPlay(false);
    // The negated comparison also turns away a NaN duration. Zero duration or speed would end up
    // as a divisor.
    if (!animation_ || !(animation_->duration() > 0) || speed_ == 0 || !std::isfinite(speed_)) {
        if (completion) {
            std::weak_ptr<const void> owner = shared_from_this();
            // Goes through the run loop, so the caller does not get its completion from inside
            // play.
            base::RunLoop::main().after(0, owner, [completion = std::move(completion)] { completion(false); });
        }
        return;
    }
    completion_ = std::move(completion);
    // Resting at the end it plays towards, it plays the whole way again.
    if (speed_ > 0 && progress_ >= 1) progress_ = 0;
    if (speed_ < 0 && progress_ <= 0) progress_ = 1;
    playing_ = true;
    startTime_ = currentMediaTime();
    moving_ = ScreenActivity::begin();
    planEnd();
}

// Plans the end from progress_, which must be the position at this moment. At 0.25 in a 4 s
// animation, speed 2 leaves 0.75 * 4 / 2 = 1.5 s, and speed -1 leaves 0.25 * 4 / 1 = 1 s.
void AnimationView::planEnd() {
    end_.cancel();
    const double share = speed_ > 0 ? 1 - progress_ : progress_;
    end_ = base::RunLoop::main().after(share * animation_->duration() / std::abs(speed_),
                                       std::static_pointer_cast<AnimationView>(sharedFromThis()),
                                       &AnimationView::reachEnd);
}

void AnimationView::reachEnd() {
    if (!playing_) return;
    // Cleared before endPlay so that it keeps the exact end value set here and does not work it
    // out from the clock.
    playing_ = false;
    progress_ = speed_ > 0 ? 1 : 0;
    endPlay(true);
}

void AnimationView::endPlay(bool finished) {
    if (playing_) {
        progress_ = currentProgress();
        playing_ = false;
    }
    end_.cancel();
    moving_.reset();
    setNeedsDisplay();
    // Moved out before the call, so a completion may start a new play and store its own
    // completion.
    auto completion = std::move(completion_);
    completion_ = {};
    if (completion) completion(finished);
}

void AnimationView::setCurrentProgress(double progress) {
    if (playing_) endPlay(false);
    progress_ = clampedProgress(progress);
    setNeedsDisplay();
}

void AnimationView::setAnimationSpeed(double speed) {
    if (!playing_) {
        speed_ = speed;
        return;
    }
    // The position must be taken while speed_ still holds the old speed; otherwise the time
    // already played would be counted at the new one.
    progress_ = currentProgress();
    startTime_ = currentMediaTime();
    speed_ = speed;
    if (speed == 0 || !std::isfinite(speed)) {
        endPlay(false);
        return;
    }
    planEnd();
}

gfx::Size AnimationView::intrinsicContentSize() const { return animation_ ? animation_->size() : gfx::Size{0, 0}; }

void AnimationView::draw(gfx::ImageContext& context, const gfx::Rect& rect) {
    if (animation_) animation_->drawFrame(context, animation_->frameAtProgress(currentProgress()), bounds());
}

}  // namespace ui
