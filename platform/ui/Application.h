#pragma once

#include "ui/ApplicationDelegate.h"
#include "ui/ApplicationShortcutItem.h"
#include "ui/Event.h"
#include "ui/Responder.h"
#include "ui/Screen.h"
#include "ui/UserActivity.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Window;

enum class ApplicationState { Active, Inactive, Background };

using BackgroundTaskIdentifier = std::uint64_t;
constexpr BackgroundTaskIdentifier kBackgroundTaskInvalid = 0;

// The application object: its delegate and states, background tasks,
// shortcut items, links in and out, remote-control events and a few
// system flags. The system's side (going to the background and back, a
// link from outside, a chosen shortcut) is driven by tests and the console
// host. Nothing leaves the machine: opened links are recorded.
//
// Background tasks: each may run for the launch setting "backgroundTime"
// (180 s unless set) of background time from when it began or the
// application went to the background, whichever is later; then its expiry
// handler runs. A task its handler does not end is ended, with a console
// line, as the system would stop the application.
class Application : public Responder {
public:
    static constexpr const char* kDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
    static constexpr const char* kWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* kWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
    static constexpr const char* kDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";
    static constexpr double kBackgroundTimeRemainingWhileActive = std::numeric_limits<double>::max();
    static constexpr double kDefaultBackgroundTime = 180;

    using DelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;

    static const std::shared_ptr<Application>& shared();
    Application();
    ~Application() override;
    std::string className() const override { return "Application"; }
    const ConnectionTable& connectionTable() const override;

    // The application loop on the real clock: launches a new delegate and
    // runs the main loop until terminate(). Returns the exit code.
    static int main(int argc, char** argv, DelegateFactory makeDelegate);
    template <class Delegate>
    static int main(int argc, char** argv) {
        return main(argc, argv, [] { return std::make_shared<Delegate>(); });
    }

    // Launch: did-finish-launching, then active (did-become-active), then
    // the link, user activity or shortcut item of the options.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    bool isLaunched() const { return launched_; }
    // Readable from any thread.
    ApplicationState applicationState() const { return state_.load(); }

    // The system's side of the life cycle.
    void resignActive();
    void becomeActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    bool isTerminated() const { return terminated_; }

    // Background tasks.
    BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
    BackgroundTaskIdentifier beginBackgroundTask(const std::string& name, std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    // Seconds until the next expiry; the largest double while active.
    double backgroundTimeRemaining() const;
    std::size_t backgroundTaskCount() const { return tasks_.size(); }
    bool isBackgroundTaskRunning(BackgroundTaskIdentifier identifier) const { return tasks_.count(identifier) > 0; }

    // Home-screen shortcut items.
    const std::vector<ApplicationShortcutItem>& shortcutItems() const { return shortcutItems_; }
    void setShortcutItems(std::vector<ApplicationShortcutItem> items) { shortcutItems_ = std::move(items); }
    // The user chose one on the home screen.
    void performShortcutItem(const ApplicationShortcutItem& item, std::function<void(bool)> completion = {});

    // Links out: http, https, the schemes of the info list's URL types and
    // those of the launch setting "openableSchemes" (comma-separated) open.
    bool canOpenURL(const std::string& url) const;
    void openURL(const std::string& url, std::function<void(bool success)> completion = {});
    const std::vector<std::string>& openedURLs() const { return opened_; }
    // A link from outside: the newer delegate callback, else the older one.
    bool openURLFromOutside(const std::string& url, const std::string& sourceApplication = "");
    bool continueUserActivity(const UserActivity& activity);

    // Remote-control events (base::RemoteControlEvents: the media layer's
    // remote commands, the console) arrive while the application receives
    // them; each goes to the first responder (else the topmost screen) and up
    // the chain to the delegate.
    void beginReceivingRemoteControlEvents();
    void endReceivingRemoteControlEvents();
    bool isReceivingRemoteControlEvents() const;
    // Sends one, as the lock screen would; false when the application does
    // not receive them.
    bool sendRemoteControlEvent(EventSubtype subtype);

    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkActivity_ = v; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    StatusBarStyle statusBarStyle() const;

    Window* keyWindow() const;
    std::vector<Window*> windows() const;

    Responder* nextResponder() const override;

private:
    struct Task;
    void setState(ApplicationState s, const char* notification);
    void scheduleExpiry(BackgroundTaskIdentifier id);
    void expire(BackgroundTaskIdentifier id);
    void deliverRemoteControlEvent(EventType type, EventSubtype subtype);

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::atomic<ApplicationState> state_{ApplicationState::Inactive};
    bool launched_ = false;
    bool terminated_ = false;
    double backgroundSince_ = 0;
    std::map<BackgroundTaskIdentifier, std::shared_ptr<Task>> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    std::vector<ApplicationShortcutItem> shortcutItems_;
    std::vector<std::string> opened_;
    bool networkActivity_ = false;
    bool idleTimerDisabled_ = false;
};

}  // namespace ui
