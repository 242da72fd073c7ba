/*
 * Takes the application through launch, background, foreground and termination, and sends it
 * links, shortcuts, activities and remote-control events. A recording delegate writes a log line
 * for each callback, and the fixture's notification observers write into the same log, so one
 * comparison checks the order between callbacks and notifications. The life-cycle lines also hold
 * the state at the moment of the call, which shows whether the state changes before or after it.
 * Launch comes first in each test, because it hands the delegate to the application.
 */
#include "ui/Application.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include "base/LaunchSettings.h"
#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"
#include "media/RemoteCommandCenter.h"
#include "support/RadioTest.h"

#include <thread>

namespace ui {
namespace {

using Log = std::vector<std::string>;

// The delegate logs before it answers, so a refused link shows up in the log as well as an
// accepted one.
class RecordingDelegate : public ApplicationDelegate {
public:
    Log log;
    std::shared_ptr<Window> window;
    std::string className() const override { return "RecordingDelegate"; }
    bool didFinishLaunchingWithOptions(Application& app, const LaunchOptions&) override {
        log.push_back("launch " + state(app));
        // The window is kept in a member because the remote-control test later adds a text field
        // to its root view, and the responder chain needs that field to sit in a real window.
        window = Window::makeWithScreenBounds();
        window->setRootViewController(ViewController::make());
        window->makeKeyAndVisible();
        return true;
    }
    void willResignActive(Application& app) override { log.push_back("resign " + state(app)); }
    void didEnterBackground(Application& app) override { log.push_back("background " + state(app)); }
    void willEnterForeground(Application& app) override { log.push_back("foreground " + state(app)); }
    void didBecomeActive(Application& app) override { log.push_back("active " + state(app)); }
    void willTerminate(Application&) override { log.push_back("terminate"); }
    std::optional<bool> openURL(Application&, const std::string& url, const std::string&) override {
        log.push_back("open " + url);
        return url.rfind("yoxradio:", 0) == 0;
    }
    bool continueUserActivity(Application&, const UserActivity& a) override {
        log.push_back("continue " + a.userInfo[UserActivity::kSearchableItemActivityIdentifier].stringValue());
        return true;
    }
    void performActionForShortcutItem(Application&, const ApplicationShortcutItem& item, std::function<void(bool)> done) override {
        log.push_back("shortcut " + item.type);
        // Answered before returning, which lets the test read the result straight after
        // performShortcutItem.
        done(true);
    }
    void remoteControlReceivedWithEvent(const Event& e) override { log.push_back("remote " + std::to_string(int(e.subtype))); }

    // The switch names each state and has no default, so a compiler that warns about unhandled
    // enumerators will point here when a state is added. The last return serves a value outside
    // the three.
    static std::string state(Application& app) {
        switch (app.applicationState()) {
        case ApplicationState::Active: return "(active)";
        case ApplicationState::Inactive: return "(inactive)";
        case ApplicationState::Background: return "(background)";
        }
        return "";
    }
};

class ApplicationTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        delegate = std::make_shared<RecordingDelegate>();
        // Registered before any test launches the application, since launch itself already posts
        // that the application became active.
        for (auto* name : {Application::kDidBecomeActiveNotification, Application::kWillResignActiveNotification,
                           Application::kDidEnterBackgroundNotification, Application::kWillEnterForegroundNotification})
            base::NotificationCenter::defaultCenter()->addObserver(this, name, [this](const base::Notification& n) {
                // Drops the 13 characters of "UIApplication":
                // "UIApplicationDidBecomeActiveNotification" is logged as "posted
                // DidBecomeActiveNotification".
                delegate->log.push_back("posted " + n.name.substr(std::string("UIApplication").size()));
            });
    }
    void TearDown() override {
        // The center is shared and its blocks hold a pointer to this fixture, so they must be gone
        // before the fixture is.
        base::NotificationCenter::defaultCenter()->removeObserver(this);
        RadioTest::TearDown();
    }
    Application& app() { return *Application::shared(); }
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(ApplicationTest, LifeCycleInThePlatformsOrder) {
    LaunchOptions options;
    // A link given at launch reaches the delegate last, once the application is active and the
    // notification has been posted.
    options.url = "yoxradio://live/yox1";
    EXPECT_TRUE(app().launch(delegate, options));
    EXPECT_EQ(delegate->log, (Log{"launch (inactive)", "active (active)", "posted DidBecomeActiveNotification",
                                  "open yoxradio://live/yox1"}));
    delegate->log.clear();
    // From the active state this passes through resigning first. The callbacks named "will" see
    // the state being left and the "did" ones the state reached, and each notification follows its
    // callback.
    app().enterBackground();
    EXPECT_EQ(app().applicationState(), ApplicationState::Background);
    app().enterForeground();
    EXPECT_EQ(delegate->log, (Log{"resign (active)", "posted WillResignActiveNotification", "background (background)",
                                  "posted DidEnterBackgroundNotification", "foreground (background)",
                                  "posted WillEnterForegroundNotification", "active (active)",
                                  "posted DidBecomeActiveNotification"}));
    // Another thread may read the state.
    ApplicationState seen = ApplicationState::Inactive;
    // The join makes the write to seen visible here, so the variable itself needs no lock.
    std::thread([&] { seen = Application::shared()->applicationState(); }).join();
    EXPECT_EQ(seen, ApplicationState::Active);
    delegate->log.clear();
    // Ending an active application calls willTerminate alone, without resigning or entering the
    // background first.
    app().terminate();
    EXPECT_EQ(delegate->log, Log{"terminate"});
}

TEST_F(ApplicationTest, BackgroundTasksExpireAfterTheirBackgroundTime) {
    base::LaunchSettings::set("backgroundTime", "30");
    app().launch(delegate);
    EXPECT_EQ(app().backgroundTimeRemaining(), Application::kBackgroundTimeRemainingWhileActive);
    Log log;
    // Declared apart from the call because the handler needs its own task's identifier, which
    // exists only after beginBackgroundTask returns. Capturing it by reference works as the
    // handler runs much later.
    BackgroundTaskIdentifier first = kBackgroundTaskInvalid;
    first = app().beginBackgroundTask([&] {
        // The clock stands at 100 when the application enters the background. With 30 seconds
        // allowed the handler runs at 130, and the task begun inside it gets a full 30 seconds of
        // its own, expiring at 160.
        log.push_back("expired " + std::to_string(elapsed()));
        // Starting a new task from the expiry handler, then ending the old one.
        auto next = app().beginBackgroundTask([&] { log.push_back("second expired " + std::to_string(elapsed())); });
        EXPECT_NE(next, first);
        app().endBackgroundTask(first);
    });
    EXPECT_NE(first, kBackgroundTaskInvalid);
    advance(100);
    EXPECT_TRUE(log.empty()) << "no expiry while active";

    app().enterBackground();
    advance(10);
    EXPECT_DOUBLE_EQ(app().backgroundTimeRemaining(), 20);
    advance(20);
    ASSERT_EQ(log.size(), 1u);
    // Both sides go through to_string, so they are compared at six decimals.
    EXPECT_EQ(log[0], "expired " + std::to_string(130.0));
    EXPECT_FALSE(app().isBackgroundTaskRunning(first));
    EXPECT_EQ(app().backgroundTaskCount(), 1u);
    advance(30);
    ASSERT_EQ(log.size(), 2u) << "a task the handler leaves running is ended for it";
    // This handler logs but does not end its task. The application does so, leaving a console line
    // and a count of zero.
    EXPECT_EQ(log[1], "second expired " + std::to_string(160.0));
    EXPECT_TRUE(base::SystemConsole::contains("was not ended by its expiration handler"));
    EXPECT_EQ(app().backgroundTaskCount(), 0u);

    auto task = app().beginBackgroundTask([&] { log.push_back("never"); });
    // No time passes between beginning the task and returning to the foreground, so its handler
    // has no chance to run before then.
    app().enterForeground();
    advance(100);
    EXPECT_EQ(log.size(), 2u) << "the foreground stops the clock of background time";
    app().endBackgroundTask(task);
    app().endBackgroundTask(kBackgroundTaskInvalid);  // harmless
}

TEST_F(ApplicationTest, LinksShortcutsActivitiesAndRemoteControlEvents) {
    // The spaces around the first name must be trimmed for "yoxradio" to match. Web links can be
    // opened without being listed.
    base::LaunchSettings::set("openableSchemes", " yoxradio ,other-app");
    app().launch(delegate);
    delegate->log.clear();
    EXPECT_TRUE(app().canOpenURL("https://radio.yox.example/"));
    EXPECT_TRUE(app().canOpenURL("http://radio.yox.example/"));
    EXPECT_TRUE(app().canOpenURL("yoxradio://live/yox1"));
    EXPECT_TRUE(app().canOpenURL("other-app://x"));
    EXPECT_FALSE(app().canOpenURL("unlisted://home"));
    EXPECT_FALSE(app().canOpenURL("not a link"));
    bool opened = false;
    app().openURL("yoxradio://frontpage", [&](bool ok) { opened = ok; });
    app().openURL("unlisted://home");
    // Runs the work that is due now, by which time the completion must have arrived. The unlisted
    // link leaves no record.
    advance(0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(app().openedURLs(), std::vector<std::string>{"yoxradio://frontpage"}) << "recorded, nothing leaves";

    // A link from outside goes to the delegate whether or not its scheme is listed, and the result
    // is the delegate's answer, here false.
    EXPECT_FALSE(app().openURLFromOutside("other://x"));
    ApplicationShortcutItem item{"kShortcutItemSearch", "Search", std::nullopt, ShortcutIcon::Search, {}};
    app().setShortcutItems({item});
    EXPECT_EQ(app().shortcutItems().size(), 1u);
    bool handled = false;
    app().performShortcutItem(item, [&](bool ok) { handled = ok; });
    EXPECT_TRUE(handled);
    // The identifier travels in userInfo under the key that the delegate reads back.
    UserActivity activity{
        UserActivity::kSearchableItemActionType,
        base::Value(base::Dictionary{{UserActivity::kSearchableItemActivityIdentifier, "yox1_ostlandet:isDistrict"}}),
        ""};
    EXPECT_TRUE(app().continueUserActivity(activity));
    EXPECT_EQ(delegate->log,
              (Log{"open other://x", "shortcut kShortcutItemSearch", "continue yox1_ostlandet:isDistrict"}));

    // Remote-control events reach the delegate through the responder chain,
    // from the first responder up, once the application receives them.
    delegate->log.clear();
    // Before the application has asked for these events the call returns false and the delegate
    // hears nothing, which is why the log below begins with the second attempt.
    EXPECT_FALSE(app().sendRemoteControlEvent(EventSubtype::RemoteControlPlay));
    app().beginReceivingRemoteControlEvents();
    EXPECT_TRUE(app().sendRemoteControlEvent(EventSubtype::RemoteControlPlay));
    auto field = View::make<TextField>(gfx::Rect(0, 0, 100, 30));
    delegate->window->rootViewController()->view()->addSubview(field);
    // The events now start at the text field and must pass up through its views, controller and
    // window to the delegate.
    field->becomeFirstResponder();
    app().sendRemoteControlEvent(EventSubtype::RemoteControlTogglePlayPause);
    media::RemoteCommandCenter::shared()->send(base::RemoteControlEvent::NextTrack);  // as the media layer sends them
    EXPECT_EQ(delegate->log, (Log{"remote 100", "remote 103", "remote 104"}));
    app().endReceivingRemoteControlEvents();
    // Once the application stops receiving, the media layer learns from the false result that
    // nobody took the command.
    EXPECT_FALSE(media::RemoteCommandCenter::shared()->send(base::RemoteControlEvent::Play));
}

}  // namespace
}  // namespace ui
