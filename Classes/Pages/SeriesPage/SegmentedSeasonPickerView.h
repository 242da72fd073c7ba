#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
}

namespace radio {

class SegmentView;

// The strip of season titles on the series page: one segment per season
// side by side in a horizontal scroll view, and a black bar under them
// that slides and stretches with the season pager's progress. A tap on a
// title highlights it and tells the series page, which moves the pager.
class SegmentedSeasonPickerView : public ui::View {
    UI_VIEW_CLASS(SegmentedSeasonPickerView)
public:
    static constexpr double kIndicatorHeight = 2;

    SegmentedSeasonPickerView();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& selectionIndicator() const { return selectionIndicator_; }
    const std::shared_ptr<ui::View>& bottomSeparatorView() const { return bottomSeparatorView_; }
    const std::vector<std::shared_ptr<SegmentView>>& segments() const { return segments_; }
    const std::optional<int>& selectedIndex() const { return selectedIndex_; }

    // In the pager's page order. Every assignment lays the segments out
    // anew, with the bar under the first and none highlighted; the
    // highlighted index is kept for the next setSelectedIndex.
    const std::vector<std::string>& titles() const { return titles_; }
    void setTitles(std::vector<std::string> titles);

    // The pager's horizontal offset over its content width: 0 at the
    // first page, i / n at rest on page i of n. Values that are not finite
    // are let go.
    double selectionIndicatorOffsetProgress() const { return progress_; }
    void setSelectionIndicatorOffsetProgress(double progress);

    // Highlights the segment (an index outside them changes nothing) and
    // scrolls the strip, animated, so that the highlighted one shows.
    void setSelectedIndex(int index);

    // Told the index of a tapped segment, after it is highlighted.
    const std::function<void(int)>& didSelectIndex() const { return didSelectIndex_; }
    void setDidSelectIndex(std::function<void(int)> action) { didSelectIndex_ = std::move(action); }

private:
    void setupView();
    void scrollToKeepSelectionVisible();
    void segmentTapped(int index);

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> selectionIndicator_;
    std::shared_ptr<ui::View> bottomSeparatorView_;
    std::optional<int> selectedIndex_;
    std::vector<std::string> titles_;
    double progress_ = 0;
    std::function<void(int)> didSelectIndex_ = [](int) {};
    std::vector<std::shared_ptr<SegmentView>> segments_;
};

}  // namespace radio
