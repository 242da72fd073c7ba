/*
 * Draws a cell as up to three layers that share its bounds: the plain background at the back, the
 * selected background over it, and the content view on top. The selected background is in the view
 * tree only while the cell is selected or highlighted, and the setters that affect this go through
 * updateSelectionLook. Layout then gives each layer the cell's full size.
 */
#include "ui/CollectionViewCell.h"

#include "ui/InterfaceValues.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(CollectionViewCell, View,
    cls.property<CollectionViewCell>("reuseIdentifier", [](CollectionViewCell& c, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        if (!s) return InterfaceValues::badValue("reuseIdentifier", v);
        c.setReuseIdentifier(*s);
        return nullptr;
    });
)

CollectionViewCell::CollectionViewCell() : contentView_(View::make()) {
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// The old view leaves the tree here; the new one enters only if the cell is already selected or
// highlighted.
void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    updateSelectionLook();
}

void CollectionViewCell::setSelected(bool s) {
    selected_ = s;
    updateSelectionLook();
}

void CollectionViewCell::setHighlighted(bool h) {
    highlighted_ = h;
    updateSelectionLook();
}

void CollectionViewCell::updateSelectionLook() {
    if (!selectedBackgroundView_) return;
    const bool show = selected_ || highlighted_;
    // The superview test keeps a view already on show from being inserted again when a highlighted
    // cell also becomes selected.
    if (show && !selectedBackgroundView_->superview()) {
        insertSubviewBelow(selectedBackgroundView_, contentView_.get());
        selectedBackgroundView_->setFrame(bounds());
    } else if (!show) {
        selectedBackgroundView_->removeFromSuperview();
    }
}

void CollectionViewCell::layoutSubviews() {
    View::layoutSubviews();
    contentView_->setFrame(bounds());
    if (backgroundView_) backgroundView_->setFrame(bounds());
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(bounds());
}

}  // namespace ui
