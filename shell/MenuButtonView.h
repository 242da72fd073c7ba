#pragma once

#include "uikit/ComponentView.h"
#include "uikit/YoxLabel.h"

#include "ui/Button.h"

#include <functional>
#include <memory>
#include <string>

namespace radio {

// One item of the side menu: its title over a highlight that shows while it
// is the selected item, under a button that covers the whole item.
class MenuButtonView : public ComponentView {
    UI_VIEW_CLASS(MenuButtonView)
public:
    // A deselected item showing the title (which VoiceOver reads from the
    // button, not the label) that runs the block when pressed.
    static std::shared_ptr<MenuButtonView> viewWithTitle(const std::string& title, std::function<void()> pressBlock);

    // Selected: the highlight shows. Deselected: it is hidden.
    void setEnabled();
    void setDisabled();
    // The button's action: the block, then the item becomes the selected one.
    void press(ui::Control& sender);
    // After the larger-fonts setting changed.
    void redrawTitle();

    std::shared_ptr<ui::View> backgound() const { return backgound_.lock(); }
    std::shared_ptr<YoxLabelBook> title() const { return title_.lock(); }
    std::shared_ptr<ui::Button> btn() const { return btn_.lock(); }

    std::function<void()> pressedBlock;

private:
    std::weak_ptr<ui::View> backgound_;
    std::weak_ptr<YoxLabelBook> title_;
    std::weak_ptr<ui::Button> btn_;
};

}  // namespace radio
