#pragma once

#include "ui/ApplicationDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Window;
}

namespace radio {

// The delegate of the tablet edition: it starts only the web-view shell
// (language, fonts, the tablet cast sender, the window, the audio session,
// the trackers and crash reporting). It makes no player container and no
// data managers, takes no remote-control events and serves no links.
class AppDelegatePad : public ui::ApplicationDelegate {
public:
    std::string className() const override { return "AppDelegatePad"; }

    bool didFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions& options) override;
    void willResignActive(ui::Application& application) override;
    void didEnterBackground(ui::Application& application) override;
    void willEnterForeground(ui::Application& application) override;
    void willTerminate(ui::Application& application) override;
    std::optional<bool> handleOpenURL(ui::Application&, const std::string&) override { return false; }

    void forceLocalization();

    const std::shared_ptr<ui::Window>& window() const { return window_; }

private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace radio
