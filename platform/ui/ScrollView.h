#pragma once

#include "base/RunLoop.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

#include <functional>
#include <memory>

namespace ui {

class ScrollView;

// The pan recogniser every scroll view owns. It drives its scroll view
// wherever it is attached (it can be moved to another view), and it does
// not begin for a movement along an axis its scroll view cannot scroll, so
// that an enclosing scroll view of the other direction takes the gesture.
class ScrollViewPanGestureRecognizer : public PanGestureRecognizer {
public:
    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }
    ScrollView* scrollView() const { return scrollView_; }

    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void reset() override;

private:
    friend class ScrollView;
    ScrollView* scrollView_ = nullptr;
    gfx::Point touchStart_;  // window
};

// A view whose bounds origin is the offset into a larger content: content
// size, offset and insets; it clips to its bounds unless told otherwise, and
// content that shrinks under the offset takes the offset back to its end; drags by its pan recogniser with rubber-banding
// at the edges, deceleration after a release and paging, all on the run
// loop's clock. The delegate's calls come in the platform's order:
//
//   drag:   will_begin_dragging, did_scroll..., will_end_dragging (velocity
//           in points per millisecond, a target offset it may change),
//           did_end_dragging (will decelerate?), then when it decelerates
//           will_begin_decelerating, did_scroll..., did_end_decelerating
//   animated setContentOffset: did_scroll..., did_end_scrolling_animation
//   plain setContentOffset: did_scroll once
class ScrollView : public View {
    UI_VIEW_CLASS(ScrollView)
public:
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    // How long an animated change of the offset takes.
    static constexpr double kScrollAnimationDuration = 0.3;
    // Steps of the scrolling animations.
    static constexpr double kFrameInterval = 1.0 / 60;

    ScrollView();
    ~ScrollView() override;

    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size s);
    gfx::Point contentOffset() const { return bounds().origin; }
    // Stops a running deceleration or scrolling animation first.
    virtual void setContentOffset(gfx::Point offset, bool animated = false);
    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(gfx::EdgeInsets e) { contentInset_ = e; }
    gfx::EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(gfx::EdgeInsets e) { indicatorInsets_ = e; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool s) { scrollsToTop_ = s; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool d) { directionalLock_ = d; }
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool d) { delaysContentTouches_ = d; }
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool c) { canCancelContentTouches_ = c; }
    // The share of the speed kept per millisecond while decelerating.
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double r);

    // The smallest and largest offsets the content allows.
    gfx::Point minimumContentOffset() const;
    // The largest offset the content allows (never below the top inset).
    gfx::Point maximumContentOffset() const;
    // Scrolls the least so that the rectangle (content coordinates) shows.
    void scrollRectToVisible(const gfx::Rect& rect, bool animated = false);
    // Whether a drag along the axis moves the content.
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;

    // True from the finger's touch until it leaves.
    bool isTracking() const { return tracking_; }
    // True from the start of a drag until its end is reported.
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isScrollAnimating() const { return animating_; }
    const std::shared_ptr<ScrollViewPanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    // The delegate.
    std::function<void(ScrollView&)> did_scroll;
    std::function<void(ScrollView&)> will_begin_dragging;
    std::function<void(ScrollView&, gfx::Point velocity, gfx::Point& targetContentOffset)> will_end_dragging;
    std::function<void(ScrollView&, bool willDecelerate)> did_end_dragging;
    std::function<void(ScrollView&)> will_begin_decelerating;
    std::function<void(ScrollView&)> did_end_decelerating;
    std::function<void(ScrollView&)> did_end_scrolling_animation;
    // After every assignment of the content size, also of an equal one (as
    // the platform's observation of "contentSize" reports it), once the
    // offset has followed a shrunken content.
    std::function<void(ScrollView&)> did_change_content_size;

protected:
    // Called after every change of the offset, before did_scroll.
    virtual void contentOffsetDidChange() {}

private:
    friend class ScrollViewPanGestureRecognizer;
    struct Motion;
    void handlePan(PanGestureRecognizer& pan);
    void endDrag(gfx::Point velocityPerSecond);
    gfx::Point targetForRelease(gfx::Point velocityPerMs) const;
    gfx::Point clampedOffset(gfx::Point p) const;
    void applyOffset(gfx::Point offset);
    void startMotion(gfx::Point target, double rate, bool decelerating);
    void stepMotion();
    void stopMotion();
    void touchDown();

    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool paging_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollsToTop_ = true;
    bool directionalLock_ = false;
    bool delaysContentTouches_ = true;
    bool canCancelContentTouches_ = true;
    double decelerationRate_ = kDecelerationRateNormal;

    std::shared_ptr<ScrollViewPanGestureRecognizer> pan_;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool animating_ = false;
    gfx::Point dragStartOffset_;
    std::shared_ptr<Motion> motion_;
};

}  // namespace ui
