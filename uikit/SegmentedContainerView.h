#pragma once

#include "ui/ScrollView.h"
#include "ui/View.h"
#include "uikit/SegmentedButtonView.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace radio {

// A row of equal-width title segments across a width, with a light line
// along its bottom and a dark marker under the segment of the visible page,
// which the owner slides with its paging scroll view.
class SegmentedContainerView : public ui::View {
    UI_VIEW_CLASS(SegmentedContainerView)
public:
    static constexpr long long kNotFound = std::numeric_limits<long long>::max();

    // A container with a zero origin and no segment selected yet; a tap on
    // a segment selects it and hands its title to the callback.
    static std::shared_ptr<SegmentedContainerView> viewWithTitles(const std::vector<std::string>& titles, float width,
                                                                  std::function<void(const std::string&)> changedSelectionBlock);
    // Builds the row again from nothing. No titles give an empty row: no
    // segments, no line, no marker, no height.
    void setupWithTitles(const std::vector<std::string>& titles, float totalWidth);

    // Selects the segment at the index and unselects the others (all of them
    // for an index past the last); neither the marker nor the callback hear it.
    void selectIndex(std::size_t index);
    // The first selected segment's index, or kNotFound.
    long long selectedIndex() const;
    // The first selected segment's title, or "UNKNOWN".
    std::string selectedTitle() const;
    // The marker's left edge follows the scroll view's horizontal offset,
    // divided by the number of segments.
    void updateMarker(const ui::ScrollView& scrollView);

    const std::vector<std::shared_ptr<SegmentedButtonView>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::View>& marker() const { return marker_; }

    std::function<void(const std::string&)> changedBlock;

private:
    void segmentTapped(SegmentedButtonView& segment, const std::string& title);

    std::vector<std::shared_ptr<SegmentedButtonView>> buttons_;
    std::shared_ptr<ui::View> marker_;
};

}  // namespace radio
