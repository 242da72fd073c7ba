/*
 * Turns property changes made inside a closure into layer animations. A block is pushed on a stack
 * while its closure runs; changes reported through noteAnimatedChange go to the innermost block,
 * which adds the animations. The block is then popped and started, which sets the timer that ends
 * it unless its animations repeat. The timer and an animation cut short both lead to the same
 * finish, which takes effect once. Two globals can turn animation off, and a block still completes
 * when they do.
 */
#include "ui/View.h"

#include "base/RunLoop.h"
#include "ui/AnimationGroup.h"
#include "ui/BasicAnimation.h"
#include "ui/ScreenActivity.h"

#include <algorithm>
#include <limits>
#include <set>

// Block animations and transitions of views: the new values are set at
// once, each animated property gets a layer animation, and the completion
// runs on the main loop.

namespace ui {

namespace {
bool gAnimationsEnabled = true;
// A depth rather than a flag, so calls can nest: two levels in it is 2, and leaving the inner one
// gives 1, which still suppresses animation.
int gWithoutAnimation = 0;
std::uint64_t gNextBlock = 1;
}  // namespace

// One running animation block: its completion, the layer animations it
// added, and the views it keeps from touches.
struct BlockAnimation : std::enable_shared_from_this<BlockAnimation> {
    std::uint64_t id = gNextBlock++;
    double duration = 0;
    double delay = 0;
    unsigned options = 0;
    bool recording = true;
    std::function<void(bool)> completion;
    bool done = false;
    base::TaskHandle task;
    ScreenActivity::Token moving;
    std::set<std::pair<const Layer*, std::string>> animated;
    std::vector<std::weak_ptr<base::Object>> blocked;

    void finish(bool finished) {
        // The timer and several animations can all lead here, so the first call wins and decides
        // the finished value. Views are released before the completion runs, so it sees them with
        // this block's hold already lifted.
        if (done) return;
        done = true;
        task.cancel();
        moving.reset();
        for (auto& w : blocked)
            if (auto o = w.lock()) --std::static_pointer_cast<View>(o)->noInteractionAnimations_;
        blocked.clear();
        if (auto c = std::move(completion)) c(finished);
    }

    void note(View& view, const char* keyPath) {
        if (!recording || duration <= 0) return;
        auto key = std::make_pair(view.layer().get(), std::string(keyPath));
        // Changing the same key path of a layer twice in one block adds a single animation, at the
        // first change.
        if (!animated.insert(key).second) return;
        auto a = BasicAnimation::withKeyPath(keyPath);
        a->setDuration(duration);
        if (repeats()) {
            a->setRepeatCount(std::numeric_limits<double>::infinity());
            a->setAutoreverses(options & AnimationOptions::Autoreverse);
        }
        if (delay > 0) a->setBeginTime(currentMediaTime() + delay);
        if (repeats()) {
            // Its animations keep the block until the first is removed.
            a->on_stop = [self = shared_from_this()](Animation&, bool) { self->finish(false); };
        } else {
            // A weak reference is enough because the task made in start() holds the block until
            // its timer fires. An animation that runs to its end leaves completion to that timer;
            // one cut short finishes the block early.
            std::weak_ptr<BlockAnimation> weak = weak_from_this();
            a->on_stop = [weak](Animation&, bool finished) {
                if (auto b = weak.lock(); b && !finished) b->finish(false);
            };
        }
        view.layer()->addAnimation(a, "ui.block." + std::to_string(id) + "." + keyPath);
        if (!(options & AnimationOptions::AllowUserInteraction)) {
            auto self = view.weak_from_this();
            if (!self.expired()) {
                // A count, since several blocks or key paths may hold the same view. Animating two
                // key paths adds 2 and lists the view twice in blocked, so finish() takes off 2.
                ++view.noInteractionAnimations_;
                blocked.push_back(self);
            }
        }
    }

    // A repeating block goes on until its animations are removed (which
    // completes it, unfinished); like any animation that repeats for ever it
    // never keeps the screen from standing still.
    bool repeats() const { return (options & AnimationOptions::Repeat) && duration > 0; }

    void start() {
        const bool animating = gAnimationsEnabled && gWithoutAnimation == 0;
        if (animating && repeats() && !animated.empty()) return;
        // With delay 0.1 and duration 0.3 the wait is 0.4. With animations off it is 0, yet the
        // completion still goes through the loop instead of running inside the call. A repeating
        // block that animated nothing also gets here, since it has no animation whose removal
        // could end it.
        const double wait = animating ? delay + duration : 0;
        if (wait > 0) moving = ScreenActivity::begin();
        auto self = shared_from_this();
        task = base::RunLoop::main().after(wait, [self] { self->finish(true); });
    }
};

namespace {
std::vector<std::shared_ptr<BlockAnimation>>& blockStack() {
    static std::vector<std::shared_ptr<BlockAnimation>> stack;
    return stack;
}

void runBlock(const std::shared_ptr<BlockAnimation>& block, const std::function<void()>& animations) {
    block->recording = gAnimationsEnabled && gWithoutAnimation == 0;
    blockStack().push_back(block);
    if (animations) animations();
    blockStack().pop_back();
    block->start();
}
}  // namespace

void View::noteAnimatedChange(const char* keyPath) {
    auto& stack = blockStack();
    if (!stack.empty()) stack.back()->note(*this, keyPath);
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, 0, animations, std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                   std::function<void(bool)> completion) {
    auto block = std::make_shared<BlockAnimation>();
    block->duration = std::max(0.0, duration);
    block->delay = std::max(0.0, delay);
    block->options = options;
    block->completion = std::move(completion);
    runBlock(block, animations);
}

void View::animateWithSpring(double duration, double delay, double, double, unsigned options,
                             const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, delay, options, animations, std::move(completion));
}

void View::animateKeyframes(double duration, double delay, unsigned options, const std::function<void()>& animations,
                            std::function<void(bool)> completion) {
    animate(duration, delay, options, animations, std::move(completion));
}

void View::transition(View* view, double duration, unsigned options, const std::function<void()>& animations,
                      std::function<void(bool)> completion) {
    auto block = std::make_shared<BlockAnimation>();
    block->duration = std::max(0.0, duration);
    block->options = options;
    block->completion = std::move(completion);
    // The changes inside a transition are not animated one by one.
    ++gWithoutAnimation;
    if (animations) animations();
    --gWithoutAnimation;
    // The depth raised above is already lowered again, so a value above 0 comes from an enclosing
    // call.
    if (view && duration > 0 && gAnimationsEnabled && gWithoutAnimation == 0) {
        auto t = std::make_shared<Transition>();
        t->setDuration(duration);
        t->type = (options & (7u << 20)) == AnimationOptions::TransitionCrossDissolve ? "fade" : "flip";
        std::weak_ptr<BlockAnimation> weak = block;
        t->on_stop = [weak](Animation&, bool finished) {
            if (auto b = weak.lock(); b && !finished) b->finish(false);
        };
        view->layer()->addAnimation(t, "transition");
    }
    block->recording = false;
    block->start();
}

void View::transitionFromView(View* from, const std::shared_ptr<View>& to, double duration, unsigned options,
                              std::function<void(bool)> completion) {
    View* parent = from ? from->superview() : nullptr;
    transition(parent, duration, options, [&] {
        if (!from || !to) return;
        if (options & AnimationOptions::ShowHideTransitionViews) {
            from->setHidden(true);
            to->setHidden(false);
            return;
        }
        if (!parent) return;
        // The new view is placed relative to the old one, so the old one must still be in the
        // parent here.
        parent->insertSubviewAbove(to, from);
        from->removeFromSuperview();
    }, std::move(completion));
}

// Two steps are needed: the raised depth stops blocks begun inside changes, while clearing
// recording stops those already open. Blocks begun inside are popped before changes returns, so
// the saved flags still match the stack by index.
void View::performWithoutAnimation(const std::function<void()>& changes) {
    ++gWithoutAnimation;
    auto& stack = blockStack();
    std::vector<bool> saved;
    for (auto& b : stack) {
        saved.push_back(b->recording);
        b->recording = false;
    }
    if (changes) changes();
    for (std::size_t i = 0; i < stack.size(); ++i) stack[i]->recording = saved[i];
    --gWithoutAnimation;
}

bool View::areAnimationsEnabled() { return gAnimationsEnabled; }
void View::setAnimationsEnabled(bool enabled) { gAnimationsEnabled = enabled; }

}  // namespace ui
