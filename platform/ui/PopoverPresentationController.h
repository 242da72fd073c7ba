#pragma once

#include "gfx/Geometry.h"

#include <memory>

namespace ui {

class BarButtonItem;
class View;

// Where a popover points: a rectangle of a source view, or a bar-button
// item. On a tablet an action sheet needs one of the two.
class PopoverPresentationController {
public:
    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(const std::shared_ptr<View>& v) { sourceView_ = v; }
    gfx::Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(gfx::Rect r) { sourceRect_ = r; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(const std::shared_ptr<BarButtonItem>& item) { barButtonItem_ = item; }
    bool hasAnchor() const { return sourceView() != nullptr || barButtonItem() != nullptr; }

private:
    std::weak_ptr<View> sourceView_;
    gfx::Rect sourceRect_;
    std::weak_ptr<BarButtonItem> barButtonItem_;
};

}  // namespace ui
