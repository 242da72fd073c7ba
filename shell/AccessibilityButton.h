#pragma once

#include "ui/Button.h"

namespace radio {

// A VoiceOver element of the mini-player bar. When VoiceOver's focus leaves
// it over the front page, the front page's current page is refreshed and
// the focus goes back to the menu button.
class AccessibilityButton : public ui::Button {
    UI_VIEW_CLASS(AccessibilityButton)
public:
    static constexpr double kFocusLostDelay = 0.05;
    // Where the front page's own scroll view goes back to.
    static constexpr double kFrontPageTopOffset = -64;

    void accessibilityElementDidLoseFocus() override;
};

}  // namespace radio
