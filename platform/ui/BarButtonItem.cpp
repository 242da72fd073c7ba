/*
 * Builds bar items around a title, an image or a custom view, and runs an item's action when it is
 * pressed while enabled.
 */
#include "ui/BarButtonItem.h"

#include "ui/View.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, std::function<void(BarButtonItem&)> action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(gfx::ImagePtr image, std::function<void(BarButtonItem&)> action) {
    auto item = std::make_shared<BarButtonItem>();
    item->image_ = std::move(image);
    item->action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::press() {
    if (!enabled_ || !action) return;
    // The action may drop the last other reference to this item; this one keeps it alive until the
    // call returns.
    auto keep = shared_from_this();
    action(*this);
}

}  // namespace ui
