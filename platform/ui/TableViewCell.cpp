/*
 * Builds and lays out one row of a table: a content view, an optional accessory at the right, and
 * background views behind them. Setters mostly store a view and ask for layout, and layoutSubviews
 * turns that state into frames, the accessory first because it decides how much width the content
 * keeps. Selection and highlight share one routine that puts the selected background in or takes
 * it out. The separator is no subview but is painted by draw.
 */
#include "ui/TableViewCell.h"

#include "gfx/ImageContext.h"
#include "ui/InterfaceValues.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

// Both properties return an error for a value they can't use and leave the cell as it was.
UI_DEFINE_VIEW_CLASS(TableViewCell, View,
    cls.property<TableViewCell>("reuseIdentifier", [](TableViewCell& c, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        if (!s) return InterfaceValues::badValue("reuseIdentifier", v);
        c.setReuseIdentifier(*s);
        return nullptr;
    });
    cls.property<TableViewCell>("selectionStyle", [](TableViewCell& c, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        // A value that is no string gives an empty optional, which equals none of these names and
        // so ends in the error branch.
        if (s == std::optional<std::string>("none")) c.setSelectionStyle(CellSelectionStyle::None);
        else if (s == std::optional<std::string>("default")) c.setSelectionStyle(CellSelectionStyle::Default);
        else if (s == std::optional<std::string>("gray")) c.setSelectionStyle(CellSelectionStyle::Gray);
        else if (s == std::optional<std::string>("blue")) c.setSelectionStyle(CellSelectionStyle::Blue);
        else return InterfaceValues::badValue("selectionStyle", v);
        return nullptr;
    });
)

TableViewCell::TableViewCell() : contentView_(View::make()) {
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

std::shared_ptr<TableViewCell> TableViewCell::withStyle(CellStyle style, std::string reuseIdentifier) {
    auto c = View::make<TableViewCell>(gfx::Rect(0, 0, 320, 44));
    c->style_ = style;
    c->reuseIdentifier_ = std::move(reuseIdentifier);
    return c;
}

// Asking for a label creates it, and layout goes by which labels exist: a mere call to
// detailTextLabel halves the room of an existing text label.
const std::shared_ptr<Label>& TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = View::make<Label>();
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

const std::shared_ptr<Label>& TableViewCell::detailTextLabel() {
    if (!detailTextLabel_) {
        detailTextLabel_ = View::make<Label>();
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

const std::shared_ptr<ImageView>& TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = View::make<ImageView>();
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(CellAccessoryType a) {
    accessory_ = a;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    // The old view has to leave the cell before its pointer is overwritten. Null just clears the
    // accessory.
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Index 0 keeps it behind the content view and also behind a selected background already
    // showing.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    // A new view joins the cell at once only if the cell is selected or highlighted at this
    // moment.
    updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
    // The flags are kept without a view, so one supplied later still shows the right state.
    if (!selectedBackgroundView_) return;
    const bool show = (selected_ || highlighted_) && selectionStyle_ != CellSelectionStyle::None;
    // The superview tells whether the view is already in, so repeated calls neither insert nor
    // remove it twice.
    if (show && !selectedBackgroundView_->superview()) {
        insertSubviewBelow(selectedBackgroundView_, contentView_.get());
        selectedBackgroundView_->setFrame(bounds());
    } else if (!show && selectedBackgroundView_->superview()) {
        selectedBackgroundView_->removeFromSuperview();
    }
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    const gfx::Rect b = bounds();
    double contentWidth = b.width();
    if (accessoryView_) {
        // The accessory keeps its own size and is centred vertically. In a 320 by 44 cell, one of
        // 50 by 30 lands at x 255, y 7, and the content gets 255.
        const gfx::Rect f = accessoryView_->frame();
        accessoryView_->setFrame(gfx::Rect(b.width() - kAccessoryMargin - f.width(), (b.height() - f.height()) / 2,
                                           f.width(), f.height()));
        contentWidth = accessoryView_->frame().minX();
    } else if (accessory_ != CellAccessoryType::None) {
        contentWidth = b.width() - kAccessoryMargin - kAccessoryWidth;
    }
    contentView_->setFrame(gfx::Rect(0, 0, std::max(0.0, contentWidth), b.height()));
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    // Read after the content view's frame is set, so the width already excludes the accessory.
    gfx::Rect c = contentView_->bounds();
    const double inset = 15;
    // The image at the left, as tall as it is up to the row's height; the
    // labels take what is left after it.
    if (imageView_ && imageView_->image()) {
        gfx::Size s = imageView_->image()->size();
        // Only shrinks, keeping proportions: an 88 by 88 image in a 44 high row becomes 44 by 44.
        // The labels then start from 15 + 44 = 59.
        if (s.height > c.height() && s.height > 0) s = {s.width * c.height() / s.height, c.height()};
        imageView_->setFrame(gfx::Rect(inset, (c.height() - s.height) / 2, s.width, s.height));
        const double used = inset + s.width;
        c = gfx::Rect(used, 0, std::max(0.0, c.width() - used), c.height());
    } else if (imageView_) {
        // Without an image the view collapses to nothing and the labels keep the full width.
        imageView_->setFrame(gfx::Rect(inset, c.height() / 2, 0, 0));
    }
    // Stacked halves: at height 44 the text takes 4 to 22 and the detail 22 to 40.
    if (textLabel_ && detailTextLabel_ && style_ == CellStyle::Subtitle) {
        textLabel_->setFrame(gfx::Rect(c.x() + inset, 4, c.width() - 2 * inset, c.height() / 2 - 4));
        detailTextLabel_->setFrame(gfx::Rect(c.x() + inset, c.height() / 2, c.width() - 2 * inset, c.height() / 2 - 4));
    } else if (textLabel_ && detailTextLabel_) {
        // Side by side for the other styles: with a content width of 285 and no image, the text
        // spans 15 to 142.5 and the detail 142.5 to 270. The right alignment is set again on each
        // layout, overriding a caller's choice.
        textLabel_->setFrame(gfx::Rect(c.x() + inset, 0, c.width() / 2 - inset, c.height()));
        detailTextLabel_->setFrame(gfx::Rect(c.x() + c.width() / 2, 0, c.width() / 2 - inset, c.height()));
        detailTextLabel_->setTextAlignment(gfx::TextAlignment::Right);
    } else if (textLabel_) {
        textLabel_->setFrame(gfx::Rect(c.x() + inset, 0, c.width() - 2 * inset, c.height()));
    } else if (detailTextLabel_) {
        detailTextLabel_->setFrame(gfx::Rect(c.x() + inset, 0, c.width() - 2 * inset, c.height()));
    }
}

void TableViewCell::setSeparator(std::optional<gfx::Color> color) {
    if (color == separator_) return;
    separator_ = std::move(color);
    setNeedsDisplay();
}

void TableViewCell::draw(gfx::ImageContext& ctx, const gfx::Rect&) {
    if (!separator_) return;
    const gfx::Rect b = bounds();
    // One pixel in points: at scale 2 the line is 0.5 high, and in a 44 high cell it starts at
    // 43.5.
    const double line = 1 / ctx.scale();
    ctx.setFillColor(*separator_);
    ctx.fillRect(gfx::Rect(kSeparatorInset, b.height() - line, std::max(0.0, b.width() - kSeparatorInset), line));
}

}  // namespace ui
