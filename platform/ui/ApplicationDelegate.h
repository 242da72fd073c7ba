#pragma once

#include "ui/ApplicationShortcutItem.h"
#include "ui/Responder.h"
#include "ui/UserActivity.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

class Application;

// What the application was launched for, besides a plain start.
struct LaunchOptions {
    std::optional<std::string> url;
    std::optional<std::string> sourceApplication;
    std::optional<ApplicationShortcutItem> shortcutItem;
    std::optional<UserActivity> userActivity;
};

// The application's delegate: the life-cycle callbacks, the ways in from
// outside (links, user activities, shortcut items) and, as the end of the
// responder chain, remote-control events. Every callback has a default
// that does nothing; the link callbacks answer none when not handled, so
// that the application can fall back to the older one.
class ApplicationDelegate : public Responder {
public:
    std::string className() const override { return "ApplicationDelegate"; }
    const ConnectionTable& connectionTable() const override;

    virtual bool didFinishLaunchingWithOptions(Application& application, const LaunchOptions& options) { return true; }
    virtual void willResignActive(Application& application) {}
    virtual void didEnterBackground(Application& application) {}
    virtual void willEnterForeground(Application& application) {}
    virtual void didBecomeActive(Application& application) {}
    virtual void willTerminate(Application& application) {}
    // The newer link callback; none means not implemented.
    virtual std::optional<bool> openURL(Application& application, const std::string& url,
                                        const std::string& sourceApplication) {
        return std::nullopt;
    }
    // The older one, asked when the newer one is not implemented.
    virtual std::optional<bool> handleOpenURL(Application& application, const std::string& url) { return std::nullopt; }
    virtual bool continueUserActivity(Application& application, const UserActivity& activity) { return false; }
    virtual void performActionForShortcutItem(Application& application, const ApplicationShortcutItem& item,
                                              std::function<void(bool succeeded)> completion) {
        if (completion) completion(false);
    }
};

}  // namespace ui
