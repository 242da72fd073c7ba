#pragma once

#include "ui/ViewController.h"

namespace radio {

// The about screen, a root of the navigation stack chosen from the side menu.
class AboutViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(AboutViewController)
public:
    void refreshContent();
    // Hides the screen's elements from VoiceOver while the flag is set.
    void toggleAccessibility(bool hidden);
};

}  // namespace radio
