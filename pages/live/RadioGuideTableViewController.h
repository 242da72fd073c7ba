#pragma once

#include "ui/ViewController.h"

namespace radio {

// The radio guide of a channel and day, pushed on the navigation stack
// without a navigation bar.
class RadioGuideTableViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(RadioGuideTableViewController)
};

}  // namespace radio
