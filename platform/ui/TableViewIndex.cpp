/*
 * Shows a column of short titles and reports which one a finger is on. setTitles makes one label
 * per title in the same order, layoutSubviews stacks them, and touches are matched against those
 * frames, so the reported index is also the title's position.
 */
#include "ui/TableViewIndex.h"

#include "ui/Label.h"
#include "ui/Touch.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(TableViewIndex, View)

void TableViewIndex::setTitles(const std::vector<std::string>& titles) {
    // Unchanged titles keep their labels, so repeating the call costs little.
    if (titles == titles_) return;
    titles_ = titles;
    for (auto& l : labels_) l->removeFromSuperview();
    labels_.clear();
    for (auto& t : titles_) {
        auto l = View::make<Label>();
        l->setText(t);
        l->setFont(gfx::Font::boldSystemFont(kFontSize));
        l->setTextColor(titleColor_.value_or(tintColor()));
        l->setTextAlignment(gfx::TextAlignment::Center);
        l->setAccessibilityIdentifier("index " + t);
        l->setIsAccessibilityElement(false);
        labels_.push_back(l);
        addSubview(l);
    }
    setNeedsLayout();
}

void TableViewIndex::setTitleColor(std::optional<gfx::Color> color) {
    titleColor_ = std::move(color);
    for (auto& l : labels_) l->setTextColor(titleColor_.value_or(tintColor()));
}

void TableViewIndex::layoutSubviews() {
    View::layoutSubviews();
    if (labels_.empty()) return;
    const gfx::Rect b = bounds();
    // Rows are at most 16 high and shrink to fit: 10 titles in a height of 400 form a centred
    // block from 120 to 280, while 40 titles get 10 each.
    const double h = std::min(16.0, b.height() / double(labels_.size()));
    const double top = (b.height() - h * double(labels_.size())) / 2;
    for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i]->setFrame(gfx::Rect(0, top + h * double(i), b.width(), h));
}

void TableViewIndex::touchesBegan(const std::vector<std::shared_ptr<Touch>>& t) { touchAt(t); }
void TableViewIndex::touchesMoved(const std::vector<std::shared_ptr<Touch>>& t) { touchAt(t); }

void TableViewIndex::touchAt(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (touches.empty() || labels_.empty() || !on_touch) return;
    const gfx::Point p = touches.front()->locationInView(this);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const gfx::Rect f = labels_[i]->frame();
        // Only the height counts. The lower edge is excluded, so a point on a shared border
        // belongs to the title below; outside the block nothing is reported.
        if (p.y >= f.minY() && p.y < f.maxY()) {
            on_touch(i);
            return;
        }
    }
}

}  // namespace ui
