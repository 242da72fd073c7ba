/*
 * Lays out titled segments side by side and keeps track of the selected one. A tap goes from the
 * segment's callback to segmentTapped, which selects the segment and then hands its title to
 * changedBlock. The marker is separate from the selection: updateMarker moves it with the scroll
 * offset. A rebuild replaces the buttons and the marker, so an owner that wants a segment selected
 * calls selectIndex afterwards.
 */
#include "uikit/SegmentedContainerView.h"

#include "uikit/HexColor.h"
#include "uikit/YxColors.h"

#include <algorithm>

namespace radio {

UI_DEFINE_VIEW_CLASS(SegmentedContainerView, ui::View)

std::shared_ptr<SegmentedContainerView> SegmentedContainerView::viewWithTitles(
    const std::vector<std::string>& titles, float width, std::function<void(const std::string&)> changedSelectionBlock) {
    auto container = ui::View::make<SegmentedContainerView>(gfx::Rect{});
    container->setupWithTitles(titles, width);
    container->changedBlock = std::move(changedSelectionBlock);
    return container;
}

void SegmentedContainerView::setupWithTitles(const std::vector<std::string>& titles, float totalWidth) {
    // The loop runs over a copy, since each removal changes the subview list it was taken from.
    for (auto& s : std::vector<std::shared_ptr<ui::View>>(subviews())) s->removeFromSuperview();
    buttons_.clear();
    marker_.reset();
    setBackgroundColor(YxColors::yx_pampasColor());
    const gfx::Rect f = frame();
    if (titles.empty()) {
        setFrame(gfx::Rect(f.x(), f.y(), totalWidth, 0));
        return;
    }
    // The empty case has returned above, so the divisor is at least 1. A width of 320 with 4
    // titles gives 80, and segments at 0, 80, 160 and 240.
    const float segmentWidth = totalWidth / float(titles.size());
    setFrame(gfx::Rect(f.x(), f.y(), totalWidth, f.height()));

    // The container owns the segments and they hold these callbacks, so a strong pointer here
    // would keep the container alive in a cycle.
    std::weak_ptr<SegmentedContainerView> weakSelf =
        std::static_pointer_cast<SegmentedContainerView>(sharedFromThis());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::string title = titles[i];
        auto segment = SegmentedButtonView::viewWithTtitle(title, [weakSelf, title](SegmentedButtonView& tapped) {
            if (auto self = weakSelf.lock()) self->segmentTapped(tapped, title);
        });
        const gfx::Rect sf = segment->frame();
        segment->setFrame(gfx::Rect(segmentWidth * float(i), 0, segmentWidth, sf.height()));
        addSubview(segment);
        buttons_.push_back(segment);
    }

    const double height = buttons_.back()->frame().height();
    setFrame(gfx::Rect(f.x(), f.y(), totalWidth, height));

    auto line = ui::View::make(gfx::Rect(0, height - 2.0, totalWidth, 2.0));
    line->setBackgroundColor(HexColor::initWithHexString("#D5D5D5"));
    line->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin);
    addSubview(line);

    // Added last, the marker lies over the line: it takes the bottom 5 points, the line the bottom
    // 2.
    marker_ = ui::View::make(gfx::Rect(0, height - 5.0, segmentWidth, 5.0));
    marker_->setBackgroundColor(HexColor::initWithHexString("#171A1B"));
    addSubview(marker_);
}

void SegmentedContainerView::segmentTapped(SegmentedButtonView& segment, const std::string& title) {
    if (!changedBlock) return;
    auto it = std::find_if(buttons_.begin(), buttons_.end(), [&](const auto& b) { return b.get() == &segment; });
    // Selecting first lets the callback read the new selection from the container.
    selectIndex(std::size_t(it - buttons_.begin()));
    // The owner may rebuild the row from its callback: keep the callback alive.
    auto block = changedBlock;
    block(title);
}

void SegmentedContainerView::selectIndex(std::size_t index) {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (i == index)
            buttons_[i]->select();
        else
            buttons_[i]->unselect();
    }
}

long long SegmentedContainerView::selectedIndex() const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->selected()) return (long long)i;
    return kNotFound;
}

std::string SegmentedContainerView::selectedTitle() const {
    for (const auto& b : buttons_)
        if (b->selected()) return b->title();
    return "UNKNOWN";
}

// With 4 segments and pages 320 wide, as wide as the row, an offset of 320 puts the marker at 80,
// the second segment's left edge; halfway there, 160 gives 40.
void SegmentedContainerView::updateMarker(const ui::ScrollView& scrollView) {
    if (!marker_ || buttons_.empty()) return;
    const gfx::Rect m = marker_->frame();
    marker_->setFrame(gfx::Rect(scrollView.contentOffset().x / double(buttons_.size()), m.y(), m.width(), m.height()));
}

}  // namespace radio
