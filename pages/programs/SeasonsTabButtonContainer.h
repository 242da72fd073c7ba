#pragma once

#include "ui/ScrollView.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace radio {

class SeasonTabButtonView;

// The older seasons list's strip of season tabs, 95 points each, side by
// side in a horizontal scroll view, over a selection indicator as wide as a
// tab. A tap on a tab tells the page, which selects it; the indicator
// follows the season pages as they scroll.
class SeasonsTabButtonContainer : public ui::ScrollView {
    UI_VIEW_CLASS(SeasonsTabButtonContainer)
public:
    using SelectionChangedBlock = std::function<void(std::size_t index)>;
    static constexpr double kTabWidth = 95;
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    using ui::ScrollView::initWithFrame;
    static std::shared_ptr<SeasonsTabButtonContainer> initWithFrame(const gfx::Rect& frame,
                                                                    const std::vector<std::string>& titles,
                                                                    SelectionChangedBlock selectionChangedBlock);

    void setAppearanceWithTitles(const std::vector<std::string>& titles);
    void setupButtonsWithTitles(const std::vector<std::string>& titles);
    // New tabs for new titles (the earlier indicator stays under the new one).
    void updateTitles(const std::vector<std::string>& titles);
    // The first selected tab; kNotFound when none is.
    std::size_t selectedIndex() const;
    // Selects the tab alone and scrolls it to the strip's left edge; an index
    // beyond the tabs leaves every tab deselected.
    void selectIndex(std::size_t index);
    // The indicator at the pages' share of their content; while a finger
    // drags the pages, the strip scrolls along so that it keeps to the
    // strip's left edge.
    void updateWithScrollView(const ui::ScrollView& pages);
    // The offset, held within the content; without and with animation.
    void setOffset(float x);
    void setOffsetAnimated(float x);

    const std::vector<std::shared_ptr<SeasonTabButtonView>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::View>& selectionIndicator() const { return selectionIndicator_; }
    const SelectionChangedBlock& selectionChangedBlock() const { return selectionChangedBlock_; }

private:
    std::vector<std::shared_ptr<SeasonTabButtonView>> buttons_;
    SelectionChangedBlock selectionChangedBlock_;
    std::shared_ptr<ui::View> selectionIndicator_;
};

}  // namespace radio
