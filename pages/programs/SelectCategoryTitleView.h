#pragma once

#include "uikit/ComponentView.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

namespace radio {

// The all-programmes list's title in the navigation bar: the chosen
// category's name centred on the screen, a chevron beside it and a button
// over the whole view that opens the category picker.
class SelectCategoryTitleView : public ComponentView {
    UI_VIEW_CLASS(SelectCategoryTitleView)
public:
    static constexpr double kAdjustDelay = 0.1;
    static constexpr double kToggleInset = 75.0;
    // The view's width: the bar's room between the menu and cast buttons.
    static constexpr double kBarButtonsRoom = 120.0;
    static constexpr const char* kIdentifier = "categoryTitle";
    static constexpr const char* kAccessibilityKey = "selectcategorytitleview.accessibilitybutton.accessibility";

    static std::shared_ptr<SelectCategoryTitleView> viewWithPressedBlock(std::function<void()> pressedBlock);

    // Hides the view, shows the title and names the button after it; the
    // view is placed and shown again 0.1 s later.
    void setTitleTo(const std::string& title);
    // The title centred on the screen, the chevron at its place; shows the view.
    void adjustFrame();
    // The covering button's action.
    void press(ui::Control& sender);
    static double pageWidth();

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::ImageView> toggleIcon() const { return toggleIcon_.lock(); }
    std::shared_ptr<ui::Button> accessibilityButtonLabel() const { return accessibilityButtonLabel_.lock(); }

    std::function<void()> pressedBlock;

private:
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::ImageView> toggleIcon_;
    std::weak_ptr<ui::Button> accessibilityButtonLabel_;
};

}  // namespace radio
