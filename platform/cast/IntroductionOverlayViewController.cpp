/*
 * Builds the overlay in loadView: a root view as large as the main screen, a centred text and a
 * button that dismisses the controller. The frames are worked out there from the screen's bounds.
 */
#include "cast/IntroductionOverlayViewController.h"

#include "cast/CastStyle.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace cast {

UI_DEFINE_CONTROLLER_CLASS(IntroductionOverlayViewController, ui::ViewController)

void IntroductionOverlayViewController::loadView() {
    const gfx::Rect b = ui::Screen::main()->bounds();
    auto root = ui::View::make(b);
    auto color = CastStyle::sharedInstance()->applied().introductionOverlayBackgroundColor;
    root->setBackgroundColor(color ? *color : gfx::Color(0, 0, 0, 0.7));
    auto text = ui::View::make<ui::Label>(gfx::Rect(24, b.height() * 0.4, b.width() - 48, 60));
    // Zero lifts the limit on lines, so the text can wrap within the label.
    text->setNumberOfLines(0);
    text->setTextAlignment(gfx::TextAlignment::Center);
    text->setTextColor(gfx::Color::whiteColor());
    text->setFont(gfx::Font::systemFont(20));
    text->setText(kText);
    root->addSubview(text);
    auto ok = ui::Button::withType(ui::ButtonType::System);
    // On a screen 320 wide the button starts at 100, which centres its width of 120; its top lies
    // 20 below the label's bottom edge.
    ok->setFrame(gfx::Rect(b.width() / 2 - 60, b.height() * 0.4 + 80, 120, 44));
    ok->setTitle(std::string("Got it"));
    // Held weakly so that the button's action does not keep the controller alive.
    std::weak_ptr<Object> weakSelf = weak_from_this();
    ok->addTarget(this, [weakSelf](ui::Control&) {
        if (auto self = std::dynamic_pointer_cast<ui::ViewController>(weakSelf.lock()))
            self->dismissViewControllerAnimated(true);
    }, ui::ControlEvent::TouchUpInside);
    root->addSubview(ok);
    setView(root);
}

}  // namespace cast
