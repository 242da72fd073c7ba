#pragma once

#include "ui/ViewController.h"

namespace radio {

// The district-channel chooser, presented over the root controller before
// a channel with district variants first plays.
class SelectDistrictChannelViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SelectDistrictChannelViewController)
};

}  // namespace radio
