/*
 * Lays out equally wide tabs over a marker that slides in step with a scroll view. initWithFrame
 * stores the selection block and then builds the marker and the tabs from the titles. A press
 * reads the block through the bar at that moment, so a block assigned later takes effect.
 * updateWithScrollView needs both the marker and the tabs, and does nothing on a bar built without
 * titles.
 */
#include "pages/programs/ProgramInfoButtonContainer.h"

#include "uikit/HexColor.h"
#include "uikit/ProgramInfoButtonView.h"

#include "ui/Layer.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ProgramInfoButtonContainer, ui::View)

std::shared_ptr<ProgramInfoButtonContainer> ProgramInfoButtonContainer::initWithFrame(
    const gfx::Rect& frame, const std::vector<std::string>& titles, SelectionChanged selectionChangedBlock) {
    auto bar = ui::View::make<ProgramInfoButtonContainer>(frame);
    bar->selectionChangedBlock = std::move(selectionChangedBlock);
    bar->setupButtonsWithTitles(titles);
    bar->setAppearanceWithTitles(titles);
    return bar;
}

void ProgramInfoButtonContainer::setupButtonsWithTitles(const std::vector<std::string>& titles) {
    // Without tabs there is nothing to mark, and nothing to divide by.
    if (titles.empty()) return;
    const gfx::Rect b = bounds();
    const double w = b.width() / double(titles.size());
    selectionMarker_ = ui::View::make(gfx::Rect(0, b.height() - kMarkerHeight, w, kMarkerHeight));
    selectionMarker_->setBackgroundColor(HexColor::colorWithRGBA(0x000000FF));
    selectionMarker_->setUserInteractionEnabled(false);
    auto line = ui::Layer::make();
    // With heights of 5 and 0.5 the line starts at y = 4.5, flush with the marker's lower edge.
    line->setFrame(gfx::Rect(0, kMarkerHeight - kMarkerLineHeight, w, kMarkerLineHeight));
    line->setBackgroundColor(HexColor::colorWithRGBA(0xFFFFFF33));
    selectionMarker_->layer()->addSublayer(line);
    // Added before the tabs, so the marker lies beneath them.
    addSubview(selectionMarker_);
    // The bar keeps its tabs alive, so a shared pointer in their blocks would form a cycle and the
    // bar would never be freed.
    std::weak_ptr<ProgramInfoButtonContainer> weak = std::static_pointer_cast<ProgramInfoButtonContainer>(sharedFromThis());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto tab = ProgramInfoButtonView::viewWithTitle(titles[i], [weak, i](ProgramInfoButtonView&) {
            auto self = weak.lock();
            if (self && self->selectionChangedBlock) self->selectionChangedBlock(long(i));
        });
        const double h = tab->frame().height();
        tab->setFrame(gfx::Rect(double(i) * w, b.height() - h, w, h));
        addSubview(tab);
        buttons_.push_back(tab);
    }
}

void ProgramInfoButtonContainer::setAppearanceWithTitles(const std::vector<std::string>&) {
    setBackgroundColor(HexColor::colorWithRGBA(0x00000020));
}

void ProgramInfoButtonContainer::updateWithScrollView(const ui::ScrollView& scrollView) {
    if (!selectionMarker_ || buttons_.empty()) return;
    const auto f = selectionMarker_->frame();
    // With 3 tabs and pages as wide as a 375-point bar, offset 375 gives x = 125, the left edge of
    // the second tab.
    selectionMarker_->setFrame({scrollView.contentOffset().x / double(buttons_.size()), f.y(), f.width(), f.height()});
}

}  // namespace radio
