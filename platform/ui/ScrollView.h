#pragma once

#include "ui/View.h"

namespace ui {

// A view whose bounds origin is the offset into a larger content. This is
// the plain scroll view: content size, offset and insets; its delegate
// (scroll, drag and deceleration callbacks) comes with the view layer's
// lists, which build on contentOffsetDidChange.
class ScrollView : public View {
    UI_VIEW_CLASS(ScrollView)
public:
    gfx::Size contentSize() const { return contentSize_; }
    void setContentSize(gfx::Size s);
    gfx::Point contentOffset() const { return bounds().origin; }
    virtual void setContentOffset(gfx::Point offset, bool animated = false);
    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(gfx::EdgeInsets e) { contentInset_ = e; }
    gfx::EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(gfx::EdgeInsets e) { indicatorInsets_ = e; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e) { scrollEnabled_ = e; }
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
    // The largest offset the content allows (never below the top inset).
    gfx::Point maximumContentOffset() const;
    // Scrolls the least so that the rectangle (content coordinates) shows.
    void scrollRectToVisible(const gfx::Rect& rect, bool animated = false);

protected:
    // Called after every change of the offset.
    virtual void contentOffsetDidChange() {}

private:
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
};

}  // namespace ui
