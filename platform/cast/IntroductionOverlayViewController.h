#pragma once

#include "ui/ViewController.h"

namespace cast {

// The one-time introduction of casting, over the whole screen; "Got it"
// closes it.
class IntroductionOverlayViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(IntroductionOverlayViewController)
public:
    static constexpr const char* kText = "Touch to cast media to your TV and speakers";

    void loadView() override;
};

}  // namespace cast
