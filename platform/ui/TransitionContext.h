#pragma once

#include "gfx/Geometry.h"

#include <functional>
#include <memory>

namespace ui {

class AnimatedTransitioning;
class View;
class ViewController;

enum class TransitionKey { From, To };

// What an animator works on during one presentation or dismissal: the
// container view, the two controllers and their views, their frames, and
// the completion it reports. In an interactive transition a reported
// completion waits until the interaction is finished or cancelled, and a
// cancelled one completes as not done whatever the animator says.
class TransitionContext : public std::enable_shared_from_this<TransitionContext> {
public:
    TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                      std::shared_ptr<ViewController> to, bool animated, bool interactive);

    View& containerView() const { return *container_; }
    const std::shared_ptr<View>& containerViewPtr() const { return container_; }
    std::shared_ptr<ViewController> viewControllerForKey(TransitionKey key) const;
    std::shared_ptr<View> viewForKey(TransitionKey key) const;
    gfx::Rect initialFrameForViewController(const ViewController& controller) const;
    gfx::Rect finalFrameForViewController(const ViewController& controller) const;
    void setFrames(gfx::Rect fromInitial, gfx::Rect fromFinal, gfx::Rect toInitial, gfx::Rect toFinal);
    bool isAnimated() const { return animated_; }
    bool isInteractive() const { return interactive_; }
    bool transitionWasCancelled() const { return cancelled_; }
    double percentComplete() const { return percent_; }
    bool isComplete() const { return completed_; }

    // The animator says it is done (true) or that it gave up.
    void completeTransition(bool didComplete);
    // The interaction's side.
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();

    const std::shared_ptr<AnimatedTransitioning>& animator() const { return animator_; }
    void setAnimator(std::shared_ptr<AnimatedTransitioning> a) { animator_ = std::move(a); }
    // Who finishes the transition once it is complete.
    std::function<void(bool didComplete)> on_complete;

private:
    void finish(bool didComplete);
    std::shared_ptr<View> container_;
    std::weak_ptr<ViewController> from_, to_;  // kept by the presentation itself
    gfx::Rect fromInitial_, fromFinal_, toInitial_, toFinal_;
    bool animated_;
    bool interactive_;
    bool cancelled_ = false;
    bool interactionEnded_ = false;
    bool completionPending_ = false;
    bool completed_ = false;
    double percent_ = 0;
    std::shared_ptr<AnimatedTransitioning> animator_;
};

}  // namespace ui
