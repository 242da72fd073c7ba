/*
 * Stores what the bar shows for one controller. Each setter writes its field first and then calls
 * changed(), which runs on_change at once, so the listener reads the new value during the setter.
 */
#include "ui/NavigationItem.h"

#include "ui/View.h"

namespace ui {

void NavigationItem::setTitle(std::string t) {
    title_ = std::move(t);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> v) {
    titleView_ = std::move(v);
    changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool) {
    // The single-item setters replace the whole side; null leaves it empty, so the back button can
    // return.
    left_.clear();
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items, bool) {
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool h, bool) {
    hidesBack_ = h;
    changed();
}

}  // namespace ui
