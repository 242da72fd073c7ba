#pragma once

#include "gfx/Geometry.h"

#include <memory>

namespace ui {

enum class StatusBarStyle { Default, LightContent, DarkContent };

// The main screen: its bounds and scale (a phone's by default, settable for
// tests and other devices) and the status bar over it.
class Screen {
public:
    static const std::shared_ptr<Screen>& main();

    gfx::Rect bounds() const { return bounds_; }
    void setBounds(const gfx::Rect& b) { bounds_ = b; }
    double scale() const { return scale_; }
    void setScale(double s) { scale_ = s > 0 ? s : 1; }
    // The part of the screen that the status bar and the home indicator cover.
    gfx::EdgeInsets safeAreaInsets() const { return safeArea_; }
    void setSafeAreaInsets(gfx::EdgeInsets e) { safeArea_ = e; }

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle s) { statusBarStyle_ = s; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool h) { statusBarHidden_ = h; }
    double statusBarHeight() const { return statusBarHidden_ ? 0 : 20; }

private:
    gfx::Rect bounds_{0, 0, 375, 667};
    double scale_ = 2;
    gfx::EdgeInsets safeArea_{20, 0, 0, 0};
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
};

}  // namespace ui
