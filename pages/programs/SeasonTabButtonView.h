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

// One season's tab in the older seasons list's tab strip: its title, and a
// button over it that tells the strip. Whether it is selected changes
// nothing drawn; the strip's indicator marks the selected season.
class SeasonTabButtonView : public ComponentView {
    UI_VIEW_CLASS(SeasonTabButtonView)
public:
    using PressBlock = std::function<void(SeasonTabButtonView& tab)>;
    using ReleaseBlock = std::function<void()>;

    static std::shared_ptr<SeasonTabButtonView> viewWithTitle(const std::string& title, PressBlock pressBlock,
                                                              ReleaseBlock releaseBlock);

    void select() { isSelected_ = true; }
    void deselect() { isSelected_ = false; }
    bool selected() const { return isSelected_; }
    // The button's action: tells the press callback, when there is one.
    void press(ui::Control& sender);

    std::shared_ptr<ui::Label> label() const { return label_.lock(); }
    std::shared_ptr<ui::Button> btn() const { return btn_.lock(); }
    const PressBlock& pressBlock() const { return pressBlock_; }
    // Kept for whoever lets go of the tab; nothing calls it.
    const ReleaseBlock& releaseBlock() const { return releaseBlock_; }

private:
    std::weak_ptr<ui::Label> label_;
    std::weak_ptr<ui::Button> btn_;
    PressBlock pressBlock_;
    ReleaseBlock releaseBlock_;
    bool isSelected_ = false;
};

}  // namespace radio
