#pragma once

#include "cast/CastState.h"

#include "ui/Button.h"

#include <cstdint>
#include <memory>

namespace cast {

// The package's cast button. It shows only while devices are found (and
// is selected while a session is connected); a tap opens the device chooser,
// or, while connected, the session's dialog.
class CastButton : public ui::Button {
    UI_VIEW_CLASS(CastButton)
public:
    CastButton();
    ~CastButton() override;
    void initWithFrame(const gfx::Rect& frame) override;
    base::ErrorPtr initWithCoder() override;

    CastState shownState() const { return shown_; }
    // What a tap does.
    void showCastDialog();

private:
    void setUp();
    void refresh();
    CastState shown_ = CastState::NoDevicesAvailable;
    std::uintptr_t observer_ = 0;
};

}  // namespace cast
