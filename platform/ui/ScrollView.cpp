/*
 * Turns one-finger pans into a moving bounds origin, which is the scroll offset, and lets it coast
 * or spring to rest afterwards. The recogniser reports the pan to handlePan, which drags with
 * rubber-banding and at release has endDrag ask targetForRelease where to stop. endDrag then
 * settles at once or starts a Motion, whose timer calls stepMotion until the target is reached;
 * animated offset changes use the same Motion. Offsets are set through applyOffset, so did_scroll
 * follows each real change. A touch, a new drag or setContentOffset stops the motion held in
 * motion_.
 */
#include "ui/ScrollView.h"

#include "base/RunLoop.h"
#include "ui/InterfaceValues.h"
#include "ui/ScreenActivity.h"

#include <algorithm>
#include <cmath>

namespace ui {

UI_DEFINE_VIEW_CLASS(ScrollView, View,
    cls.property<ScrollView>("contentSize", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto size = InterfaceValues::size(v);
        if (!size) return InterfaceValues::badValue("contentSize", v);
        s.setContentSize(*size);
        return nullptr;
    });
    cls.property<ScrollView>("scrollEnabled", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("scrollEnabled", v);
        s.setScrollEnabled(*b);
        return nullptr;
    });
    cls.property<ScrollView>("pagingEnabled", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("pagingEnabled", v);
        s.setPagingEnabled(*b);
        return nullptr;
    });
    cls.property<ScrollView>("bounces", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("bounces", v);
        s.setBounces(*b);
        return nullptr;
    });
    cls.property<ScrollView>("showsVerticalScrollIndicator", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("showsVerticalScrollIndicator", v);
        s.setShowsVerticalScrollIndicator(*b);
        return nullptr;
    });
    cls.property<ScrollView>("showsHorizontalScrollIndicator", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("showsHorizontalScrollIndicator", v);
        s.setShowsHorizontalScrollIndicator(*b);
        return nullptr;
    });
    cls.property<ScrollView>("alwaysBounceVertical", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("alwaysBounceVertical", v);
        s.setAlwaysBounceVertical(*b);
        return nullptr;
    });
    cls.property<ScrollView>("alwaysBounceHorizontal", [](ScrollView& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("alwaysBounceHorizontal", v);
        s.setAlwaysBounceHorizontal(*b);
        return nullptr;
    });
)

namespace {
// Points beyond an edge move at this share of the finger's movement.
constexpr double kRubberBand = 0.5;
// Speeds (points per millisecond) below this do not turn a page.
constexpr double kPageTurnVelocity = 0.2;
// Distance in points that counts as arrived. A release this near its target starts no
// deceleration, and a running motion ends here, which the decaying curve needs because it only
// nears its target.
constexpr double kSettleDistance = 0.5;
}  // namespace

// A running deceleration or scrolling animation.
struct ScrollView::Motion {
    gfx::Point from;
    gfx::Point to;
    double start = 0;
    double rate = 0;       // decelerating: kept share per millisecond
    double duration = 0;   // animating: seconds
    bool decelerating = false;
    std::shared_ptr<base::Timer> timer;
    ScreenActivity::Token moving = ScreenActivity::begin();
};

// ---- The pan recogniser

void ScrollViewPanGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    PanGestureRecognizer::touchesBegan(touches);
    touchStart_ = centroid();
    if (scrollView_) scrollView_->touchDown();
}

// While the pan is still undecided, the axis with the larger movement is checked once the finger
// is kHysteresis away from its start. If the view cannot scroll that way, the recogniser fails and
// the base class does not see this move, so the pan cannot begin from it. Equal movement on both
// axes counts as vertical.
void ScrollViewPanGestureRecognizer::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (state() == GestureState::Possible && scrollView_) {
        const gfx::Point c = centroid();
        const double dx = c.x - touchStart_.x, dy = c.y - touchStart_.y;
        if (std::hypot(dx, dy) >= kHysteresis) {
            const bool horizontal = std::fabs(dx) > std::fabs(dy);
            const bool can = horizontal ? scrollView_->canScrollHorizontally() : scrollView_->canScrollVertically();
            if (!can) {
                setState(GestureState::Failed);
                return;
            }
        }
    }
    PanGestureRecognizer::touchesMoved(touches);
}

void ScrollViewPanGestureRecognizer::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (scrollView_) scrollView_->tracking_ = false;
    PanGestureRecognizer::touchesEnded(touches);
}

void ScrollViewPanGestureRecognizer::touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (scrollView_) scrollView_->tracking_ = false;
    PanGestureRecognizer::touchesCancelled(touches);
}

void ScrollViewPanGestureRecognizer::reset() {
    if (scrollView_) scrollView_->tracking_ = false;
    PanGestureRecognizer::reset();
}

// ---- The scroll view

ScrollView::ScrollView() : pan_(std::make_shared<ScrollViewPanGestureRecognizer>()) {
    setClipsToBounds(true);
    pan_->scrollView_ = this;
    pan_->maximumNumberOfTouches = 1;
    pan_->addTarget(this, [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(pan_);
}

// The recogniser is shared and may outlive the view, so its target, which captures this, and its
// raw pointer back are both cleared. The timer's closure uses this as well, so it is stopped too.
ScrollView::~ScrollView() {
    if (motion_ && motion_->timer) motion_->timer->invalidate();
    pan_->removeTarget(this);
    pan_->scrollView_ = nullptr;
}

void ScrollView::setContentSize(gfx::Size s) {
    const gfx::Size old = contentSize_;
    contentSize_ = s;
    // Content that shrank under the offset: back to its end, unless a finger
    // or a motion has it (they end inside the content).
    if (!(dragging_ || decelerating_ || animating_)) {
        // Only an axis that shrank is clamped. Going from 300 x 1000 to 300 x 600 in a view 500
        // high, without insets, takes an offset of y = 500 to 100 and leaves x alone, even if x
        // was set beyond the content.
        const gfx::Point now = contentOffset(), clamped = clampedOffset(now);
        const gfx::Point to{s.width < old.width ? clamped.x : now.x, s.height < old.height ? clamped.y : now.y};
        if (!(to == now)) applyOffset(to);
    }
    if (did_change_content_size) {
        // The observer may let go of itself.
        auto observer = did_change_content_size;
        observer(*this);
    }
}

void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    pan_->setEnabled(e);
}

// The upper limit stays below 1 because targetForRelease divides by 1 - rate and a motion at rate
// 1 would not advance.
void ScrollView::setDecelerationRate(double r) { decelerationRate_ = std::clamp(r, 0.5, 0.9999); }

// Takes the offset as given, also beyond the content. Asking for an animation to the present
// offset falls through to applyOffset, which returns at once, so neither did_scroll nor
// did_end_scrolling_animation is called.
void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    BASE_ASSERT_MAIN_THREAD();
    stopMotion();
    if (animated && !(offset == contentOffset())) {
        startMotion(offset, 0, false);
        return;
    }
    applyOffset(offset);
}

void ScrollView::applyOffset(gfx::Point offset) {
    gfx::Rect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    if (did_scroll) did_scroll(*this);
}

gfx::Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

// Not less than the minimum, which std::clamp requires in clampedOffset. For content 300 high in a
// view 500 high with a top inset of 20, 300 - 500 gives -200 and the result is -20, the same as
// the minimum, so content that fits rests at its top.
gfx::Point ScrollView::maximumContentOffset() const {
    const gfx::Rect b = bounds();
    return {std::max(-contentInset_.left, contentSize_.width + contentInset_.right - b.width()),
            std::max(-contentInset_.top, contentSize_.height + contentInset_.bottom - b.height())};
}

gfx::Point ScrollView::clampedOffset(gfx::Point p) const {
    const gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

bool ScrollView::canScrollHorizontally() const {
    if (!scrollEnabled_) return false;
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    if (!scrollEnabled_) return false;
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

// The far edge is handled first and the near edge second, so a rectangle larger than the view
// shows its start. With bounds from 0 to 100, a rectangle from 150 to 400 first gives 300, then
// 150.
void ScrollView::scrollRectToVisible(const gfx::Rect& r, bool animated) {
    const gfx::Rect b = bounds();
    gfx::Point o = b.origin;
    if (r.maxX() > b.maxX()) o.x = r.maxX() - b.width();
    if (r.minX() < o.x) o.x = r.minX();
    if (r.maxY() > b.maxY()) o.y = r.maxY() - b.height();
    if (r.minY() < o.y) o.y = r.minY();
    setContentOffset(clampedOffset(o), animated);
}

void ScrollView::touchDown() {
    tracking_ = true;
    // A finger on moving content stops it where it is.
    if (motion_) stopMotion();
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
    case GestureState::Began: {
        stopMotion();
        dragStartOffset_ = contentOffset();
        // The content follows the finger from the point where the drag
        // began: the first movement up to the hysteresis does not move it.
        const gfx::Point t = pan.translationInView(nullptr);
        // Shortens the translation by the hysteresis and keeps its direction. If the hysteresis
        // were 10, a translation of (0, 30) would have kept = 2/3 and become (0, 20). The test
        // also avoids dividing by zero when nothing moved.
        const double moved = std::hypot(t.x, t.y);
        const double kept = moved > PanGestureRecognizer::kHysteresis ? (moved - PanGestureRecognizer::kHysteresis) / moved : 0;
        pan.setTranslation({t.x * kept, t.y * kept}, nullptr);
        dragging_ = true;
        if (will_begin_dragging) will_begin_dragging(*this);
        [[fallthrough]];
    }
    case GestureState::Changed: {
        if (!dragging_) return;
        const gfx::Point t = pan.translationInView(nullptr);
        // Worked out from the start offset and the whole translation, not from the last position,
        // so the resistance beyond an edge does not add up and a finger that returns brings the
        // content back with it.
        gfx::Point p = dragStartOffset_;
        bool horizontal = canScrollHorizontally(), vertical = canScrollVertically();
        if (directionalLock_ && horizontal && vertical) {
            if (std::fabs(t.x) > std::fabs(t.y)) vertical = false;
            else horizontal = false;
        }
        if (horizontal) p.x -= t.x;
        if (vertical) p.y -= t.y;
        const gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
        auto band = [&](double v, double min, double max) {
            if (v < min) return bounces_ ? min - (min - v) * kRubberBand : min;
            if (v > max) return bounces_ ? max + (v - max) * kRubberBand : max;
            return v;
        };
        p.x = band(p.x, lo.x, hi.x);
        p.y = band(p.y, lo.y, hi.y);
        applyOffset(p);
        break;
    }
    case GestureState::Ended:
        if (dragging_) endDrag(pan.velocityInView(nullptr));
        break;
    case GestureState::Cancelled:
        if (dragging_) endDrag({0, 0});
        break;
    default:
        break;
    }
}

gfx::Point ScrollView::targetForRelease(gfx::Point v) const {
    const gfx::Point now = contentOffset();
    gfx::Point target = now;
    const gfx::Rect b = bounds();
    auto axis = [&](double offset, double velocity, double start, double page, double min, double max) {
        if (paging_ && page > 0) {
            const double startPage = std::round(start / page);
            // A fast release goes to the next page boundary in its direction, a slow one to the
            // nearest page. With pages of 320, a drag from 320 released at 400 with velocity 0.5
            // gives floor(1.25) + 1 = 2 and so 640; at velocity 0.1 it rounds back to page 1.
            double p = std::round(offset / page);
            if (velocity > kPageTurnVelocity) p = std::floor(offset / page) + 1;
            else if (velocity < -kPageTurnVelocity) p = std::ceil(offset / page) - 1;
            // However far the drag went, it ends at most one page from where it started.
            p = std::clamp(p, startPage - 1, startPage + 1);
            return std::clamp(p * page, min, max);
        }
        // The sum of a speed v that keeps the share r each millisecond, v * (r + r^2 + ...). At
        // the normal rate of 0.998 the factor is 499, so 1 point per millisecond carries 499
        // points unless the content ends first.
        const double projected = offset + velocity * decelerationRate_ / (1 - decelerationRate_);
        return std::clamp(projected, min, max);
    };
    const gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    if (canScrollHorizontally() || now.x < lo.x || now.x > hi.x)
        target.x = axis(now.x, v.x, dragStartOffset_.x, b.width(), lo.x, hi.x);
    if (canScrollVertically() || now.y < lo.y || now.y > hi.y)
        target.y = axis(now.y, v.y, dragStartOffset_.y, b.height(), lo.y, hi.y);
    return target;
}

void ScrollView::endDrag(gfx::Point fingerVelocity) {
    // The content moves against the finger; the delegate hears points per millisecond.
    gfx::Point velocity{canScrollHorizontally() ? -fingerVelocity.x / 1000 : 0,
                        canScrollVertically() ? -fingerVelocity.y / 1000 : 0};
    gfx::Point target = targetForRelease(velocity);
    if (will_end_dragging) will_end_dragging(*this, velocity, target);
    const gfx::Point now = contentOffset();
    const bool decelerate = std::hypot(target.x - now.x, target.y - now.y) > kSettleDistance;
    dragging_ = false;
    if (!decelerate && !(target == now)) applyOffset(target);
    if (did_end_dragging) did_end_dragging(*this, decelerate);
    if (!decelerate) return;
    // Paging and springing back from an edge settle quickly.
    const gfx::Point lo = minimumContentOffset(), hi = maximumContentOffset();
    const bool outside = now.x < lo.x || now.x > hi.x || now.y < lo.y || now.y > hi.y;
    // Only the time to get there changes, as the target is already fixed. std::min leaves a rate
    // alone that was set below the fast one.
    const double rate = (paging_ || outside) ? std::min(decelerationRate_, kDecelerationRateFast) : decelerationRate_;
    startMotion(target, rate, true);
    if (will_begin_decelerating && decelerating_) will_begin_decelerating(*this);
}

// An earlier motion has to be stopped before this, since motion_ is simply replaced and its old
// timer is not invalidated here.
void ScrollView::startMotion(gfx::Point target, double rate, bool decelerating) {
    auto m = std::make_shared<Motion>();
    m->from = contentOffset();
    m->to = target;
    m->start = base::RunLoop::main().now();
    m->rate = rate;
    m->duration = kScrollAnimationDuration;
    m->decelerating = decelerating;
    m->timer = base::Timer::repeating(kFrameInterval, weak_from_this(), [this] { stepMotion(); });
    motion_ = m;
    if (decelerating) decelerating_ = true;
    else animating_ = true;
}

void ScrollView::stepMotion() {
    auto m = motion_;
    if (!m) return;
    const double t = base::RunLoop::main().now() - m->start;
    double f = 1;
    if (m->decelerating) {
        // The share of the way covered after t seconds. At a rate of 0.99, 100 ms leave 0.99^100,
        // about 0.37, so 63% is done.
        f = 1 - std::pow(m->rate, t * 1000);
    } else if (t < m->duration) {
        const double p = t / m->duration;
        f = p < 0.5 ? 2 * p * p : 1 - std::pow(-2 * p + 2, 2) / 2;
    }
    gfx::Point p{m->from.x + (m->to.x - m->from.x) * f, m->from.y + (m->to.y - m->from.y) * f};
    const bool done = f >= 1 || std::hypot(m->to.x - p.x, m->to.y - p.y) < kSettleDistance;
    if (done) p = m->to;
    applyOffset(p);
    // did_scroll may have stopped this motion or begun another, and then the end is not this one's
    // to report; m keeps the struct alive meanwhile.
    if (!done || motion_ != m) return;
    m->timer->invalidate();
    // Let go before the callbacks below, so that a motion started from did_end_decelerating or
    // did_end_scrolling_animation is not thrown away.
    motion_.reset();
    // The content may have shrunk while it moved.
    if (!dragging_) {
        const gfx::Point clamped = clampedOffset(contentOffset());
        if (!(clamped == contentOffset())) applyOffset(clamped);
    }
    if (m->decelerating) {
        decelerating_ = false;
        if (did_end_decelerating) did_end_decelerating(*this);
    } else {
        animating_ = false;
        if (did_end_scrolling_animation) did_end_scrolling_animation(*this);
    }
}

// Ends a motion where it stands and calls no delegate: did_end_decelerating and
// did_end_scrolling_animation are reported only by a motion that reaches its target.
void ScrollView::stopMotion() {
    if (!motion_) return;
    if (motion_->timer) motion_->timer->invalidate();
    motion_.reset();
    decelerating_ = false;
    animating_ = false;
}

}  // namespace ui
