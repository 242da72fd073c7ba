#pragma once

#include "ui/ScrollView.h"
#include "ui/ViewClass.h"

#include <memory>

namespace radio {

// Stacks views one after the other in a scroll view (a column, or a row)
// and keeps the content size equal to what is stacked.
struct EasyAdding {
    // Removes every subview; the content size becomes 0 x 0.
    static void empty(ui::ScrollView& scrollView);
    // The content size becomes 0 x 0 now; the subviews of this moment go 0.1 s later.
    static void emptyWithDelay(ui::ScrollView& scrollView);
    // Puts the view at the current content height (adding it unless it is
    // already a subview) and grows the content by its height.
    static std::shared_ptr<ui::View> pushView(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& view);
    static std::shared_ptr<ui::View> pushHorizontalView(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& view);
    // An empty, clear view 10 points wide (or high) as a margin.
    static void pushMargin(ui::ScrollView& scrollView, float height);
    static void pushHorizontalMargin(ui::ScrollView& scrollView, float width);
    // respondToParentScrollView with the data for every subview of the class
    // (or a subclass), when the class is a component class; else nothing.
    static void updateChildViewsOfClass(ui::ScrollView& scrollView, const ui::ViewClass& cls, ui::View* data);
    // Lays the stack out again from the top with the view at its new height;
    // the content size becomes (0, the stack's height).
    static void updateHeightOn(ui::ScrollView& scrollView, ui::View& view, float newHeight);
    // Fades one stacked view out, moves the stack to the new height, then
    // fades the new view in at the old one's place.
    static void doPrettySwapFrom(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& oldView,
                                 const std::shared_ptr<ui::View>& newView);
    static void replaceView(ui::ScrollView& scrollView, const std::shared_ptr<ui::View>& oldView,
                            const std::shared_ptr<ui::View>& newView) {}
    // Content shorter than the frame becomes one point taller than the frame.
    static void forceScroll(ui::ScrollView& scrollView);
};

}  // namespace radio
