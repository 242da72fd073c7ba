#pragma once

#include "ui/ViewController.h"

#include <memory>

namespace ui {
class View;
}

namespace radio {

// The one root controller of the phone interface: the screens, the
// full-screen players presented over them, the full-screen cover that
// stands while a player opens, and the mini-player bar at the bottom.
class RootViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(RootViewController)
public:
    static const std::shared_ptr<RootViewController>& shared();

    // Removes the full-screen cover, without animation, and puts the
    // mini-player bar back at the bottom of the root view, fully opaque.
    void prepareForFullExitFullScreen();
    // A full-screen live or on-demand player is the visible controller (one
    // presented over the root counts as visible).
    bool isFullscreenPlayerOpen() const;
    // Lays the open full-screen player out again; nothing when none is open.
    void updateOpenFullscreenPlayer();

    // The cover over the screen while a full-screen player opens; none
    // when no player is opening.
    const std::shared_ptr<ui::View>& fullScreenCover() const { return fullScreenCover_; }

private:
    std::shared_ptr<ui::ViewController> visibleViewController() const;

    std::shared_ptr<ui::View> fullScreenCover_;
};

}  // namespace radio
