#pragma once

#include "ui/ViewController.h"

namespace radio {

// The all-programmes screen, a root of the navigation stack chosen from the
// side menu.
class AllProgramsTableViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(AllProgramsTableViewController)
public:
    // The list keeps what it shows; nothing to fetch again.
    void refreshContent();
    // Hides the screen's elements from VoiceOver while the flag is set.
    void toggleAccessibility(bool hidden);
};

}  // namespace radio
