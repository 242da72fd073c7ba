#pragma once

#include "ui/Button.h"
#include "ui/Control.h"
#include "uikit/ComponentView.h"
#include "uikit/YoxLabel.h"

#include <functional>
#include <memory>
#include <string>

namespace radio {

// A titled button from its interface file (the title in capitals) that
// tells its callback when pressed; its row handles the selection. VoiceOver
// names the button by its title.
class ProgramInfoButtonView : public ComponentView {
    UI_VIEW_CLASS(ProgramInfoButtonView)
public:
    static std::shared_ptr<ProgramInfoButtonView> viewWithTitle(const std::string& title,
                                                                std::function<void(ProgramInfoButtonView&)> pressBlock);

    // The button's action; nothing without a callback.
    void press(ui::Control& sender);

    std::shared_ptr<YoxLabelSemiBold> label() const { return label_.lock(); }
    std::shared_ptr<ui::Button> button() const { return button_.lock(); }
    bool isSelected() const { return isSelected_; }
    void setIsSelected(bool selected) { isSelected_ = selected; }

    std::function<void(ProgramInfoButtonView&)> pressBlock;

private:
    std::weak_ptr<YoxLabelSemiBold> label_;
    std::weak_ptr<ui::Button> button_;
    bool isSelected_ = false;
};

}  // namespace radio
