#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
}

namespace radio {

class ProgramInfoButtonView;

// The tab bar of the programme details page: one tab per title side by
// side along its bottom, and under the current tab a marker that follows
// the pages' scrolling. A tab tells the selection block its index.
class ProgramInfoButtonContainer : public ui::View {
    UI_VIEW_CLASS(ProgramInfoButtonContainer)
public:
    static constexpr double kMarkerHeight = 5;
    static constexpr double kMarkerLineHeight = 0.5;

    using SelectionChanged = std::function<void(long index)>;
    using ui::View::initWithFrame;

    // A bar without titles has no tabs and no marker.
    static std::shared_ptr<ProgramInfoButtonContainer> initWithFrame(const gfx::Rect& frame,
                                                                     const std::vector<std::string>& titles,
                                                                     SelectionChanged selectionChangedBlock);
    // The marker's left edge at the pages' offset divided by the number of tabs.
    void updateWithScrollView(const ui::ScrollView& scrollView);

    const std::vector<std::shared_ptr<ProgramInfoButtonView>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::View>& selectionMarker() const { return selectionMarker_; }

    SelectionChanged selectionChangedBlock;

private:
    void setupButtonsWithTitles(const std::vector<std::string>& titles);
    void setAppearanceWithTitles(const std::vector<std::string>& titles);

    std::vector<std::shared_ptr<ProgramInfoButtonView>> buttons_;
    std::shared_ptr<ui::View> selectionMarker_;
};

}  // namespace radio
