#pragma once

#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "rx/Disposable.h"
#include "ui/Application.h"
#include "ui/ApplicationDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Window;
}

namespace radio {

// The delegate of the native application (the phone interface, also on
// tablets of the second edition). It starts the shared objects in a fixed
// order, follows the application through background, foreground and
// activation, takes the lock screen's and headphones' remote-control
// events, answers every connection update with the restart policy of a
// live stream that lost its data, keeps the process alive in the
// background, and serves the ways in from outside: links of the
// application's own scheme, chosen search-index items and home-screen
// shortcuts. Main thread.
class AppDelegatePhone : public ui::ApplicationDelegate {
public:
    // Added to the edition's live buffer: a longer pause reloads a channel
    // at the live edge on the return to the foreground.
    static constexpr float kLongPauseSlack = 900;
    static constexpr double kActiveIOBufferDuration = 900.0;
    static constexpr float kForegroundRate = 1.0f;
    // A live range that has not moved for longer than this counts as lost.
    static constexpr double kLostRangeSeconds = 300;
    // The least remaining buffer that counts as data, and the delay of a restart.
    static constexpr double kLeastBuffer = 1.0;
    static constexpr double kRestartDelay = 1.0;
    static constexpr double kStayAliveTick = 5.0;
    static constexpr const char* kNoAddress = "0.0.0.0";
    static constexpr const char* kLinkScheme = "yoxradio";
    // Between the cover fading in and the channel being asked to play.
    static constexpr double kPlayChannelDelay = 0.3;

    ~AppDelegatePhone() override;
    std::string className() const override { return "AppDelegatePhone"; }

    // ---- Launch and life cycle
    bool didFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions& options) override;
    void willResignActive(ui::Application& application) override;
    void didEnterBackground(ui::Application& application) override;
    void willEnterForeground(ui::Application& application) override;
    void didBecomeActive(ui::Application& application) override;
    void willTerminate(ui::Application& application) override;
    void remoteControlReceivedWithEvent(const ui::Event& event) override;
    // The older link callback takes every link and does nothing; links are
    // served by openURL.
    std::optional<bool> handleOpenURL(ui::Application&, const std::string&) override { return true; }

    void forceLocalization();
    static void setupAudioSession();
    void setAudioSessionAndBufferActive(bool active);
    void showStartupLog();
    // Closes an open full-screen player at once and removes the cover.
    void closeFullscreenPlayerIfOpen();

    // ---- Connection updates and the stay-alive task
    void testConnection(const base::Notification& notification);
    void restartWithConnection(float target);
    void restartChannel();
    // Starts the stay-alive task and its 5.0 s loop when none runs.
    void extendBackgroundRunningTime();

    // ---- Links, search-index items and shortcuts
    std::optional<bool> openURL(ui::Application& application, const std::string& url,
                                const std::string& sourceApplication) override;
    bool continueUserActivity(ui::Application& application, const ui::UserActivity& activity) override;
    void performActionForShortcutItem(ui::Application& application, const ui::ApplicationShortcutItem& item,
                                      std::function<void(bool succeeded)> completion) override;
    void showFrontpage();
    void showInfoPage(const std::string& programId);
    void showProgramPage(const std::string& programId);
    void playProgram(const std::string& programId, const std::optional<std::string>& fromTimeOffset);
    void playChannel(const std::string& channelId);
    void gotProgramForInfo(const base::Notification& notification);
    void gotProgramForProgramPage(const base::Notification& notification);
    void gotProgramForPlay(const base::Notification& notification);
    void channelListReceived(const base::Notification& notification);
    // Seconds of a link's time fragment ("t=1h2m3s"); 0 without one.
    static float parseDuration(const std::optional<std::string>& fragment);
    // An id a link may carry: letters, digits, "-" and "_", at least one.
    static bool isValidLinkId(const std::string& id);

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    ui::BackgroundTaskIdentifier stayAliveBackgroundTask() const { return stayAliveBackgroundTask_; }
    bool connectionEstablished() const { return connectionEstablished_; }
    float playTarget() const { return playTarget_; }
    const std::optional<std::string>& deepLinkInfo() const { return deepLinkInfo_; }

private:
    std::weak_ptr<AppDelegatePhone> weakSelf();
    void startStayAliveLoop();
    void stayAliveTick(std::uint64_t generation);
    void endStayAliveTask();
    void stayAliveExpired();
    void dispatchLink(const std::string& url);
    void fetchProgram(const std::string& programId, void (AppDelegatePhone::*answer)(const base::Notification&));
    void playFoundChannel(const std::string& channelId);
    void runShortcut(const std::string& type);

    std::shared_ptr<ui::Window> window_;
    ui::BackgroundTaskIdentifier stayAliveBackgroundTask_ = ui::kBackgroundTaskInvalid;
    bool connectionEstablished_ = false;
    float playTarget_ = 0;
    std::optional<std::string> deepLinkInfo_;

    base::ObserverToken connectionListener_;
    base::ObserverToken channelListListener_;
    // Only the newest stay-alive loop runs: a tick of an older one ends it.
    std::uint64_t stayAliveGeneration_ = 0;
    std::shared_ptr<base::Timer> stayAliveTimer_;
    rx::Disposable readyForDisplaySubscription_;
};

}  // namespace radio
