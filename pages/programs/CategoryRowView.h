#pragma once

#include "uikit/ComponentView.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

namespace radio {

// One choice of the category picker: its name in a regular and a bold
// label, of which the bold one shows while the row is the choice, and a
// button over the row that VoiceOver names after the category.
class CategoryRowView : public ComponentView {
    UI_VIEW_CLASS(CategoryRowView)
public:
    static std::shared_ptr<CategoryRowView> viewWithTitle(const std::string& title, std::function<void()> selectedBlock);

    void select();
    void deselect();
    bool isSelected() const { return selected_; }
    // The covering button's action.
    void press(ui::Control& sender);

    std::shared_ptr<ui::Label> regularTitle() const { return regularTitle_.lock(); }
    std::shared_ptr<ui::Label> boldTitle() const { return boldTitle_.lock(); }
    std::shared_ptr<ui::Button> btn() const { return btn_.lock(); }

    std::function<void()> selectedBlock;

private:
    std::weak_ptr<ui::Label> regularTitle_;
    std::weak_ptr<ui::Label> boldTitle_;
    std::weak_ptr<ui::Button> btn_;
    bool selected_ = false;
};

}  // namespace radio
