/*
 * Recognizes taps, pans, swipes and long presses as small state machines fed by touches. The base
 * class collects the touches, and the subclasses measure movement of their centroid, so a
 * subclass's touchesBegan calls the base one before it reads a position. State changes go through
 * setState, which settles conflicts with other recognizers before a gesture starts and then runs
 * the targets. reset() returns a recognizer to Possible and drops its touches, ready for the next
 * gesture.
 */
#include "ui/GestureRecognizer.h"

#include "base/RunLoop.h"
#include "ui/Touch.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>

namespace ui {

// A borrowed list shared by all recognizers. While it is null, setState skips the check against
// peers.
const std::vector<std::shared_ptr<GestureRecognizer>>* GestureRecognizer::peers_ = nullptr;

namespace {
// Cancelled is left out because a cancelled gesture must not block others; setState names it
// separately where targets are told.
bool recognised(GestureState s) { return s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended; }
double distance(gfx::Point a, gfx::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

void GestureRecognizer::setEnabled(bool e) {
    enabled_ = e;
    if (!e) {
        // Must come before reset(), which sets the state without telling targets; this way they
        // hear that a running gesture was cancelled.
        if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
        reset();
    }
}

void GestureRecognizer::addTarget(const void* target, std::function<void(GestureRecognizer&)> action) {
    targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [&](auto& t) { return !target || t.first == target; }),
                   targets_.end());
}

gfx::Point GestureRecognizer::locationInView(const View* v) const {
    const gfx::Point c = centroid();
    return v ? v->convertPointFrom(c, nullptr) : c;
}

gfx::Point GestureRecognizer::centroid() const {
    // No touches gives the origin instead of a division by zero. Touches at (10, 20) and (30, 40)
    // give (20, 30).
    if (touches_.empty()) return {};
    double x = 0, y = 0;
    for (auto& t : touches_) {
        x += t->location.x;
        y += t->location.y;
    }
    return {x / double(touches_.size()), y / double(touches_.size())};
}

// Permission from either side is enough. With no callback set on either, the answer is no.
bool GestureRecognizer::mayBeginWith(const GestureRecognizer& other) {
    if (&other == this) return true;
    auto& self = *this;
    auto& o = const_cast<GestureRecognizer&>(other);
    if (should_recognize_simultaneously && should_recognize_simultaneously(self, o)) return true;
    if (o.should_recognize_simultaneously && o.should_recognize_simultaneously(o, self)) return true;
    return false;
}

void GestureRecognizer::setState(GestureState s) {
    // Only the start of a gesture is contested: Began, or a direct step from Possible to
    // Recognized. Later changes skip these checks, so a running gesture cannot be refused halfway.
    // A refusal sets Failed and runs no target.
    if (s == GestureState::Began || (s == GestureState::Recognized && state_ == GestureState::Possible)) {
        if (should_begin && !should_begin(*this)) {
            state_ = GestureState::Failed;
            return;
        }
        // The references are weak, so a recognizer that no longer exists does not block this one.
        for (auto& w : mustFail_)
            if (auto other = w.lock(); other && recognised(other->state())) {
                state_ = GestureState::Failed;
                return;
            }
        // A peer that has already recognized blocks this one unless one of the two permits both
        // together. Its should_be_required_to_fail_by callback can still block after such
        // permission.
        if (peers_)
            for (auto& other : *peers_)
                if (other.get() != this && recognised(other->state()) &&
                    (!mayBeginWith(*other) ||
                     (other->should_be_required_to_fail_by && other->should_be_required_to_fail_by(*other, *this)))) {
                    state_ = GestureState::Failed;
                    return;
                }
    }
    // Stored before the targets run, so that an action reading state() sees the new value.
    state_ = s;
    if (recognised(s) || s == GestureState::Cancelled) {
        // A copy, so that an action may add or remove targets during the loop.
        auto targets = targets_;
        for (auto& [target, action] : targets)
            if (action) action(*this);
    }
}

void GestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    for (auto& t : touches) touches_.push_back(t);
}

void GestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>&) {}

void GestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>&) {}

void GestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&) {
    // Only a gesture under way reports its cancellation; otherwise the state is set directly and
    // no target runs.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) setState(GestureState::Cancelled);
    else state_ = GestureState::Failed;
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
    touches_.clear();
}

// Tap.

void TapGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    GestureRecognizer::touchesBegan(touches);
    // Taken again for each new finger, because a finger moves the centroid by landing: touches at
    // x 0 and 100 shift it from 0 to 50, which would otherwise exceed the limit of 10 in
    // touchesMoved.
    start_ = centroid();
    if (int(touches_.size()) > numberOfTouchesRequired) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>&) {
    if (distance(centroid(), start_) > 10) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (state() != GestureState::Possible) return;
    if (int(touches_.size()) != numberOfTouchesRequired) return setState(GestureState::Failed);
    const int taps = touches.empty() ? 1 : touches.front()->tapCount;
    // Too few taps leave the state at Possible: when two are required, a tapCount of 1 neither
    // recognizes nor fails.
    if (taps >= numberOfTapsRequired) setState(GestureState::Recognized);
    else if (taps < numberOfTapsRequired) { /* waits for the next tap */ }
}

// Pan.

void PanGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    GestureRecognizer::touchesBegan(touches);
    // All three points start equal, so translation and velocity are zero until the first move.
    start_ = last_ = previous_ = centroid();
    lastTime_ = previousTime_ = touches.empty() ? 0 : touches.front()->timestamp;
}

void PanGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) {
    // The last sample is saved before it is overwritten; velocityInView needs the two most recent
    // ones.
    previous_ = last_;
    previousTime_ = lastTime_;
    last_ = centroid();
    lastTime_ = touches.empty() ? lastTime_ : touches.front()->timestamp;
    if (state() == GestureState::Possible) {
        // A wrong number of fingers does not fail the pan. It stays Possible while the samples
        // above keep updating.
        if (touches_.size() < minimumNumberOfTouches || touches_.size() > maximumNumberOfTouches) return;
        // start_ is not moved here, so the translation at Began already includes the distance that
        // triggered it.
        if (distance(last_, start_) >= kHysteresis) setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>&) {
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else setState(GestureState::Failed);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    start_ = last_ = previous_ = {};
}

gfx::Point PanGestureRecognizer::translationInView(const View* v) const {
    // Both ends are converted before subtracting, so the result is a difference in the view's own
    // coordinates and its position cancels out.
    gfx::Point a = start_, b = last_;
    if (v) {
        a = v->convertPointFrom(a, nullptr);
        b = v->convertPointFrom(b, nullptr);
    }
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(gfx::Point t, const View* v) {
    gfx::Point now = v ? v->convertPointFrom(last_, nullptr) : last_;
    // Moves the start instead of storing an offset: with the finger at 150 and a translation of
    // 20, the start becomes 130 and later reads count from there. Setting zero after each change
    // gives increments.
    gfx::Point start{now.x - t.x, now.y - t.y};
    start_ = v ? v->convertPoint(start, nullptr) : start;
}

gfx::Point PanGestureRecognizer::velocityInView(const View* v) const {
    const double dt = lastTime_ - previousTime_;
    // Two samples with the same time give zero velocity, not a division by zero. Otherwise a move
    // from 100 to 110 in 0.02 seconds gives 500 points a second.
    if (dt <= 0) return {};
    gfx::Point a = previous_, b = last_;
    if (v) {
        a = v->convertPointFrom(a, nullptr);
        b = v->convertPointFrom(b, nullptr);
    }
    return {(b.x - a.x) / dt, (b.y - a.y) / dt};
}

// Swipe.

void SwipeGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    GestureRecognizer::touchesBegan(touches);
    start_ = centroid();
    startTime_ = touches.empty() ? 0 : touches.front()->timestamp;
}

void SwipeGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (state() != GestureState::Possible) return;
    const gfx::Point p = centroid();
    const double dx = p.x - start_.x, dy = p.y - start_.y;
    const double t = (touches.empty() ? startTime_ : touches.front()->timestamp) - startTime_;
    // Checked before the distance, so a slow movement fails however far it goes.
    if (t > kMaximumDuration) return setState(GestureState::Failed);
    auto along = [&](unsigned dir) {
        switch (dir) {
        // The main axis must exceed twice the drift across it: with dx at 80, dy must stay within
        // 40 either way.
        case SwipeDirection::Right: return dx >= kMinimumDistance && std::fabs(dy) < dx / 2;
        case SwipeDirection::Left: return -dx >= kMinimumDistance && std::fabs(dy) < -dx / 2;
        case SwipeDirection::Down: return dy >= kMinimumDistance && std::fabs(dx) < dy / 2;
        case SwipeDirection::Up: return -dy >= kMinimumDistance && std::fabs(dx) < -dy / 2;
        }
        return false;
    };
    // The direction is a mask and may allow several. At most one can match a given movement, since
    // each needs its own axis to dominate, so the order here does not matter.
    for (unsigned dir : {SwipeDirection::Right, SwipeDirection::Left, SwipeDirection::Up, SwipeDirection::Down})
        if ((direction & dir) && along(dir) && int(touches_.size()) == numberOfTouchesRequired)
            return setState(GestureState::Recognized);
}

void SwipeGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>&) {
    if (state() == GestureState::Possible) setState(GestureState::Failed);
}

// Long press.

struct LongPressGestureRecognizer::Pending {
    base::TaskHandle task;
};

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    if (pending_) pending_->task.cancel();
}

void LongPressGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    GestureRecognizer::touchesBegan(touches);
    start_ = centroid();
    // Each new finger restarts the wait; cancelling the old task keeps two from being pending at
    // once.
    if (pending_) pending_->task.cancel();
    pending_ = std::make_shared<Pending>();
    // Weak, so that the waiting task does not keep the recognizer alive. The recognizer must be
    // owned by a shared_ptr, or the lock fails and the press never begins.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    pending_->task = base::RunLoop::main().after(minimumPressDuration, [weak] {
        auto self = weak.lock();
        // Checked when the time is up, since by then the press may have failed or the recognizer
        // may have left its view.
        if (self && self->state() == GestureState::Possible && self->view()) static_cast<LongPressGestureRecognizer&>(*self).setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>&) {
    if (state() == GestureState::Possible) {
        // The movement limit applies only while waiting. Once the press has begun, moves of any
        // length are reported as Changed.
        if (distance(centroid(), start_) > allowableMovement) {
            if (pending_) pending_->task.cancel();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>&) {
    // The state check in the task is not enough on its own: reset() makes the state Possible
    // again, and a task left over from a short touch could then begin a press.
    if (pending_) pending_->task.cancel();
    if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    else setState(GestureState::Failed);
}

void LongPressGestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>& t) {
    if (pending_) pending_->task.cancel();
    GestureRecognizer::touchesCancelled(t);
}

void LongPressGestureRecognizer::reset() {
    // Covers the paths that bypass the touch handlers, such as disabling the recognizer during the
    // wait.
    if (pending_) pending_->task.cancel();
    GestureRecognizer::reset();
}

}  // namespace ui
