#pragma once

#include "base/Value.h"
#include "uikit/ComponentView.h"

#include <memory>

namespace radio {

// A list item whose picture (the parallax view) moves up to 12 points from
// its resting centre while the list scrolls, and whose row height is read
// from its interface file once per class.
class ParalaxingListItemView : public ComponentView {
    UI_VIEW_CLASS(ParalaxingListItemView)
public:
    // The row height of the class, from the height cache; the first request
    // for a class builds one item through view<T>().
    template <class T>
    static float getFrameHeight() {
        return getFrameHeight(T::viewClass());
    }
    static float getFrameHeight(const ui::ViewClass& cls);

    void respondToParentScrollView(ui::View* scrollView) override;
    // Moves the parallax view and answers the factor, -1 above the visible
    // area, 0 in its middle, +1 below it (signs swapped when asked).
    float doParalax(ui::View* scrollView, bool parallaxInOppositeDirection);
    // The item's y inside the scrolling content: a table's cell's y, a
    // scroll view's item's own y, 0 for any other parent.
    float getViewInternalPosition(ui::View* scrollView);
    float getParallaxOffset() const { return 12.0f; }

    // Fills the item from a record; subclasses implement it.
    virtual void setupWithData(const std::shared_ptr<base::Object>& record);
    // setupWithData for a property-mapped or archived record; anything else is ignored.
    void updateView(const base::Value& object);

    std::shared_ptr<ui::View> paralaxView() const { return paralaxView_.lock(); }

protected:
    std::weak_ptr<ui::View> paralaxView_;
};

}  // namespace radio
