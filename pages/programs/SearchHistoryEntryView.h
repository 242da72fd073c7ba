#pragma once

#include "uikit/ComponentView.h"

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

namespace radio {

// One recent search in the panel: the query, and a button over the whole
// entry that searches for it again.
class SearchHistoryEntryView : public ComponentView {
    UI_VIEW_CLASS(SearchHistoryEntryView)
public:
    static constexpr const char* kAccessibilityKey = "searchhistory.previoussearches.accessibility";
    static constexpr double kHighlightAlpha = 0.03;

    static std::shared_ptr<SearchHistoryEntryView> viewWithTitle(const std::string& query,
                                                                 std::function<void()> pressBlock);
    // An image of the rectangle's size filled with the colour.
    static gfx::ImagePtr imageWithColor(const gfx::Color& color, const gfx::Rect& rect);

    // The button's action: runs the block, when there is one.
    void press(ui::Control& sender);

    std::shared_ptr<ui::Label> title() const { return title_.lock(); }
    std::shared_ptr<ui::Button> button() const { return button_.lock(); }

    std::function<void()> pressedBlock;

private:
    std::weak_ptr<ui::Label> title_;
    std::weak_ptr<ui::Button> button_;
};

}  // namespace radio
