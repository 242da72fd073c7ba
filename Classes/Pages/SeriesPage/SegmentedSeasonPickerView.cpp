/*
 * Lays season titles side by side and keeps two separate states over them: the bar, placed from
 * the pager's progress, and the highlight, set by index. Moving one does not move the other, so
 * the owner drives both. Setting titles rebuilds the segments and puts the bar back at the start;
 * until then there are no segments, and neither bar nor highlight has anything to follow. A tap
 * goes through the same highlighting as a call from outside and then tells the owner.
 */
#include "Classes/Pages/SeriesPage/SegmentedSeasonPickerView.h"

#include "Classes/Pages/SeriesPage/SegmentView.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/ScrollView.h"
#include "uikit/HexColor.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(SegmentedSeasonPickerView, ui::View)

SegmentedSeasonPickerView::SegmentedSeasonPickerView()
    : scrollView_(ui::View::make<ui::ScrollView>()),
      selectionIndicator_(ui::View::make()),
      bottomSeparatorView_(ui::View::make()) {}

void SegmentedSeasonPickerView::initWithFrame(const gfx::Rect& frame) {
    // Comes first, because setupView reads the bounds it establishes.
    ui::View::initWithFrame(frame);
    setupView();
}

base::ErrorPtr SegmentedSeasonPickerView::initWithCoder() {
    return base::Error::make("SegmentedSeasonPickerView", 1, "init(coder:) has not been implemented");
}

void SegmentedSeasonPickerView::setupView() {
    setBackgroundColor(gfx::Color::whiteColor());
    bottomSeparatorView_->setBackgroundColor(HexColor::initWithHexString("#EBEBEB").withAlpha(0.8));
    bottomSeparatorView_->setHidden(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    const double height = bounds().height();
    selectionIndicator_->setBackgroundColor(gfx::Color::black());
    // No width until there are titles to stand under.
    selectionIndicator_->setFrame(gfx::Rect(0, height - kIndicatorHeight, 0, kIndicatorHeight));

    // Added before the scroll view, so the separator lies behind the strip and its bar.
    addSubview(bottomSeparatorView_);
    addSubview(scrollView_);
    scrollView_->addSubview(selectionIndicator_);

    // The strip stands where the constraints will keep it from the start,
    // so that it scrolls correctly before the first layout.
    scrollView_->setFrame(bounds());
    scrollView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    bottomSeparatorView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::LayoutConstraint::activate({
        scrollView_->widthAnchor().constraintEqualTo(widthAnchor()),
        scrollView_->heightAnchor().constraintEqualTo(heightAnchor()),
        scrollView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        scrollView_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        bottomSeparatorView_->widthAnchor().constraintEqualTo(widthAnchor()),
        bottomSeparatorView_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        bottomSeparatorView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        bottomSeparatorView_->heightAnchor().constraintEqualToConstant(2),
    });
}

void SegmentedSeasonPickerView::setTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    for (const auto& segment : segments_) segment->removeFromSuperview();
    bottomSeparatorView_->setHidden(titles_.size() < 2);

    std::vector<std::shared_ptr<SegmentView>> made;
    const double height = bounds().height();
    // This view holds the segments and they hold the tap handlers; a strong pointer there would be
    // a cycle.
    std::weak_ptr<SegmentedSeasonPickerView> weak = std::static_pointer_cast<SegmentedSeasonPickerView>(sharedFromThis());
    double x = 0;
    for (std::size_t k = 0; k < titles_.size(); ++k) {
        auto segment = SegmentView::initWithTitle(titles_[k]);
        // x is the sum of the widths so far: widths 100, 80 and 120 start at 0, 100 and 180.
        segment->setFrame(gfx::Rect(x, 0, segment->frame().width(), height));
        scrollView_->addSubview(segment);
        made.push_back(segment);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        const int index = int(k);
        tap->addTarget(this, [weak, index](ui::GestureRecognizer& recognizer) {
            if (recognizer.state() != ui::GestureState::Recognized) return;
            if (auto self = weak.lock()) self->segmentTapped(index);
        });
        segment->addGestureRecognizer(tap);
        x += segment->frame().width();
    }
    // Always at least a point wider than the picker, so the strip always
    // scrolls and bounces.
    scrollView_->setContentSize({std::max(x, bounds().width() + 1), height});
    segments_ = std::move(made);
    // Has to follow the assignment of segments_, whose frames it reads.
    setSelectionIndicatorOffsetProgress(0);
}

void SegmentedSeasonPickerView::setSelectionIndicatorOffsetProgress(double p) {
    if (!std::isfinite(p)) return;
    progress_ = p;
    const int n = int(segments_.size());
    if (n == 0) return;
    const double step = 1.0 / n;
    // The progress within the segment it has reached, and that segment, from
    // one division: at rest on a page the remainder can come out a hair under
    // a whole step, and the segment must then be the next one, never the one
    // before. The quotient the remainder was taken with says which that is.
    const double remainder = std::fmod(p, step);
    // With 4 segments, p = 0.375 gives step 0.25, remainder 0.125, f = 0.5 and quotient 1: halfway
    // from segment 1 to 2. If segment 1 starts at 100 and is 80 wide, and the next is 120 wide,
    // the bar starts at 140 and is 100 wide.
    double f = remainder / step;
    double quotient = std::round((p - remainder) / step);
    // Within a thousandth of a step counts as arrived. With 5 segments, p = 0.6 leaves a remainder
    // just under 0.2 and quotient 2, which becomes segment 3 with f = 0.
    if (1 - f < 0.001) {
        f = 0;
        quotient += 1;
    }
    // Progress can run past either end. With 4 segments, p = -0.125 gives f = -0.5 at segment 0,
    // so the bar slides out to the left; p = 1 gives quotient 4, held at 3. Clamping before the
    // cast keeps huge values within int.
    const int i = int(std::clamp(quotient, 0.0, double(n - 1)));
    const gfx::Rect segment = segments_[std::size_t(i)]->frame();
    // The last segment has no neighbour to stretch towards and keeps its own width.
    const double width =
        i < n - 1 ? segment.width() + f * (segments_[std::size_t(i) + 1]->frame().width() - segment.width()) : segment.width();
    const double height = bounds().height();
    selectionIndicator_->setFrame(gfx::Rect(segment.x() + f * segment.width(), height - kIndicatorHeight, width, kIndicatorHeight));
}

void SegmentedSeasonPickerView::setSelectedIndex(int index) {
    if (index >= 0 && std::size_t(index) < segments_.size()) {
        // The old index may come from a longer list of titles, so it is checked too. Clearing it
        // before setting the new one leaves a repeated index highlighted.
        if (selectedIndex_ && *selectedIndex_ >= 0 && std::size_t(*selectedIndex_) < segments_.size())
            segments_[std::size_t(*selectedIndex_)]->setSelectedWithSelected(false);
        segments_[std::size_t(index)]->setSelectedWithSelected(true);
        selectedIndex_ = index;
    }
    // Runs for a refused index as well, bringing the current highlight back into view.
    scrollToKeepSelectionVisible();
}

void SegmentedSeasonPickerView::scrollToKeepSelectionVisible() {
    if (!selectedIndex_ || *selectedIndex_ < 0 || std::size_t(*selectedIndex_) >= segments_.size()) return;
    const gfx::Rect segment = segments_[std::size_t(*selectedIndex_)]->frame();
    const double offset = scrollView_->contentOffset().x;
    const double width = scrollView_->bounds().width();
    // Scrolls only as far as needed: in a strip 300 wide at offset 0, a segment from 280 to 380
    // moves the offset to 80.
    if (segment.x() < offset)
        scrollView_->setContentOffset({segment.x(), 0}, true);
    else if (offset + width < segment.maxX())
        scrollView_->setContentOffset({segment.maxX() - width, 0}, true);
}

void SegmentedSeasonPickerView::segmentTapped(int index) {
    // setSelectedIndex does not call the action, so the owner may call it again from there without
    // a loop.
    setSelectedIndex(index);
    if (auto action = didSelectIndex_) action(index);
}

}  // namespace radio
