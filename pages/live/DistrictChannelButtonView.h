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

// One row of the district chooser: the district's name, in the regular
// weight, or in the bold one while the row is the chosen district, over a
// button that takes the tap. VoiceOver reads the row through its button.
class DistrictChannelButtonView : public ComponentView {
    UI_VIEW_CLASS(DistrictChannelButtonView)
public:
    // A deselected row from its interface file showing the name.
    static std::shared_ptr<DistrictChannelButtonView> viewWithLabel(const std::string& text,
                                                                    std::function<void()> channelPressed);

    void select();
    void deselect();
    bool isSelected() const;
    // The button's action: runs channelPressed, when set.
    void pressed(ui::Control& sender);

    std::function<void()> channelPressed;

    std::shared_ptr<ui::Label> label() const { return label_.lock(); }
    std::shared_ptr<ui::Label> boldLabel() const { return boldLabel_.lock(); }
    std::shared_ptr<ui::Button> button() const { return button_.lock(); }

private:
    std::weak_ptr<ui::Label> label_;
    std::weak_ptr<ui::Label> boldLabel_;
    std::weak_ptr<ui::Button> button_;
};

}  // namespace radio
