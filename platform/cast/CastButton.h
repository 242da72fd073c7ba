#pragma once

#include "cast/CastState.h"

#include "base/NotificationCenter.h"
#include "ui/Button.h"

#include <memory>

namespace cast {

// The package's cast button. It shows only while devices are found (and
// is selected while a session is connected); a tap opens the device chooser,
// or, while connected, the session's dialog.
class CastButton : public ui::Button {
    UI_VIEW_CLASS(CastButton)
public:
    CastButton();
    void initWithFrame(const gfx::Rect& frame) override;
    base::ErrorPtr initWithCoder() override;

    CastState shownState() const { return shown_; }
    // What a tap does.
    void showCastDialog();

private:
    void setUp();
    void refresh();
    CastState shown_ = CastState::NoDevicesAvailable;
    base::ObserverToken castStateObserver_;
};

}  // namespace cast
