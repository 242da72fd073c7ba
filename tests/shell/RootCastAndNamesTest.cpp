/*
 * Drives the shared root controller through simulated cast sessions, changes of the navigation
 * stack and shortcut updates, then reads the outcome from recorded analytics, presented
 * controllers, the console and the application's shortcut list. The fixtures build on one base
 * that puts the root on a window before each test. Casting needs its context in place before the
 * root's view is built, so the cast fixture hooks in ahead of that. Delayed work is brought about
 * by advancing time between an act and its check.
 */
#include "shell/RootFixture.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/ChannelDO.h"
#include "core/RuntimeSettings.h"
#include "core/SystemLogVC.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "pages/programs/AllProgramsTableViewController.h"
#include "pages/programs/SearchViewController.h"
#include "shell/AboutViewController.h"
#include "shell/SettingsViewController.h"

#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "cast/CastButton.h"
#include "cast/CastContext.h"
#include "cast/CastError.h"
#include "cast/CastSimulation.h"
#include "cast/IntroductionOverlayViewController.h"
#include "ui/Application.h"

namespace radio {
namespace {

class RootCastTest : public test::RootFixture {
protected:
    // SetUp calls this before it creates the window, so the root finds the context when its view
    // loads and can attach to the session and discovery managers.
    void beforeRootLoads() override { cast::CastContext::setSharedInstanceWithOptions({"5E7A1C02", true}); }
    // Returns with the session started, because it advances by the simulation's whole start delay.
    // A failed assertion in here leaves only this helper, and the calling test goes on.
    void connect() {
        cast::CastSimulation::addDevice("Stue");
        ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
        advance(cast::CastSimulation::kDefaultSessionStartDelay);
    }
    static std::string category() { return root().nameOfVisibleViewcontroller(); }
};

TEST_F(RootCastTest, TheRootListensToTheSharedCastContext) {
    auto context = cast::CastContext::sharedInstance();
    // Identity is what counts: a listener on some other manager would miss the sessions that the
    // tests below start.
    EXPECT_EQ(root().sessionManager(), context->sessionManager());
    EXPECT_EQ(root().castDiscovery().get(), context->discoveryManager().get());
}

TEST_F(RootCastTest, ASessionStartTakesOverFromTheFullScreenPlayerOfAChannel) {
    PlayerContainer::shared()->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}}));
    // Any value other than -1 will do, so that the reset checked below is visible.
    PlayerContainer::shared()->setChannelStartIndex(1200);
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    root().presentViewController(ui::ViewController::make<FullscreenPlayerChannelViewController>(), false);
    advance(0.5);
    // The player's cast button would show the introduction once; it was seen before.
    base::UserDefaults::standard()->setBool(true, cast::CastContext::kIntroductionShownKey);
    // Analytics only grow during a test, so the count taken here lets analyticsAfter() leave out
    // what the setup and the player recorded.
    auto before = analytics().size();
    connect();
    // The category comes from the screen visible at that moment. Had the player been dismissed
    // before the event was recorded, it would read "Frontpage".
    EXPECT_EQ(analyticsAfter(before), (std::vector<std::string>{"Player/Chromecast-connect/Connected"}))
        << "named while the player was still open";
    EXPECT_EQ(root().fullScreenCover(), nullptr);
    EXPECT_EQ(PlayerContainer::shared()->alpha(), 1.0);
    EXPECT_EQ(PlayerContainer::shared()->channelStartIndex(), -1.0);
    // The cover goes at once, but the dismissal takes time, hence the wait before looking at the
    // presented controller.
    advance(1);
    EXPECT_EQ(root().presentedViewController(), nullptr) << "the player is dismissed";
}

TEST_F(RootCastTest, ASessionStartWithNothingOpenLeavesTheScreenAlone) {
    // A plain controller stands for anything presented that is not a full-screen player; a session
    // start must not dismiss it.
    auto sheet = ui::ViewController::make();
    root().presentViewController(sheet, false);
    advance(0.5);
    connect();
    EXPECT_EQ(root().presentedViewController(), sheet);
    EXPECT_EQ(analytics().back(), "Frontpage/Chromecast-connect/Connected") << "the stack's root names the screen";
}

TEST_F(RootCastTest, EndsAndFailuresAreReportedWithTheirOwnLabels) {
    connect();
    auto before = analytics().size();
    // Cleared so that the lines found below can only come from the two endings that follow.
    base::SystemConsole::clear();
    ASSERT_TRUE(cast::CastSimulation::dropSession(cast::CastError::make(cast::CastError::ConnectionLost, "Tilkoblingen brøt")));
    advance(0.1);
    EXPECT_TRUE(base::SystemConsole::contains("The Casting session has ended with an error: Tilkoblingen brøt"));
    // The drop ended the first session, so a new one is needed before an ordinary ending can be
    // tested. This is the "Connected" in the middle of the expected list.
    connect();
    root().sessionManager()->endSession();
    advance(1);
    // The full stop matters: it tells this line from the earlier "has ended with an error".
    EXPECT_TRUE(base::SystemConsole::contains("The Casting session has ended."));

    // Arms a failure for the next start only. Connecting still returns true, since the failure
    // arrives later, while time advances.
    cast::CastSimulation::failNextSessionStart();
    ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
    advance(1);
    // The first connect lies before the count and is not listed. The single failed start accounts
    // for the last two entries.
    EXPECT_EQ(analyticsAfter(before), (std::vector<std::string>{
                                          "Frontpage/Chromecast-connect/Disconnected-with-error",
                                          "Frontpage/Chromecast-connect/Connected",
                                          "Frontpage/Chromecast-connect/Disconnected",
                                          "Frontpage/Chromecast-connect/Start-session-failed",
                                          "Frontpage/Chromecast-connect/Start-cast-failed",
                                      }));
}

TEST_F(RootCastTest, AResumedSessionIsTakenWithoutAConnectEvent) {
    connect();
    root().sessionManager()->endSession();
    advance(1);
    // Taken after the ending was reported, so that only the resume could add anything.
    auto before = analytics().size();
    // Works on the device that connect() added; ending the session did not remove it from the
    // simulation.
    ASSERT_TRUE(cast::CastSimulation::resumeSession("Stue"));
    advance(1);
    EXPECT_TRUE(root().sessionManager()->hasConnectedSession());
    EXPECT_TRUE(analyticsAfter(before).empty());
}

TEST_F(RootCastTest, TheIntroductionShowsOnceWhenDevicesAreFound) {
    auto before = analytics().size();
    cast::CastSimulation::addDevice("Stue");
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<cast::IntroductionOverlayViewController>(
        ui::ViewController::topmostPresentedController()->sharedFromThis()));
    EXPECT_EQ(analyticsAfter(before), (std::vector<std::string>{"Frontpage/Chromecast-introduction/Displayed"}));
    root().dismissViewControllerAnimated(false);
    advance(1);
    // A second device and a newly pushed screen are two fresh occasions for the introduction, and
    // neither may bring it back.
    cast::CastSimulation::addDevice("Kjøkken");
    nav().pushViewController(ui::ViewController::make(), false);
    advance(1);
    EXPECT_EQ(analyticsAfter(before).size(), 1u) << "once ever";
}

TEST_F(RootCastTest, CastButtonsForBarsAndHeaders) {
    auto button = root().getCastButtonBase();
    EXPECT_EQ(button->frame(), gfx::Rect(6, 6, 24, 24));
    EXPECT_EQ(button->tintColor(), gfx::Color::black());
    EXPECT_EQ(button->accessibilityLabel(), std::optional<std::string>("chromecast"));
    // The offset is measured from the right edge: x becomes 375 - 50 = 325 and y becomes 28, while
    // the 24 by 24 size is kept.
    root().setCastButton(button, gfx::Color::whiteColor(), {50, 28});
    EXPECT_EQ(button->tintColor(), gfx::Color::whiteColor());
    EXPECT_EQ(button->frame(), gfx::Rect(375 - 50, 28, 24, 24)) << "50 points from the screen's right edge";
}

class ScreenNameTest : public test::RootFixture {};

TEST_F(ScreenNameTest, TheStackRootNamesTheScreenThroughTheTable) {
    // The name is looked up by the controller's class or, for the plain controllers made from a
    // string, by that interface file name. A name the table doesn't know comes back as it is.
    struct Case {
        std::shared_ptr<ui::ViewController> root;
        std::string name;
    } cases[] = {
        {ui::ViewController::make<FrontPageViewController>(), "Frontpage"},
        {ui::ViewController::make<AllProgramsTableViewController>(), "All Programs"},
        {ui::ViewController::make<SettingsViewController>(), "Settings"},
        {ui::ViewController::make<AboutViewController>(), "About app"},
        {SearchViewController::initWithOverlay(nullptr), "Search"},
        {ui::ViewController::make<SystemLogVC>(), "SystemLogVC"},  // not in the table: unchanged
        {ui::ViewController::make(std::string("RadioGuideTableViewController")), "Radio guide"},
        {ui::ViewController::make(std::string("SeriesViewController")), "Series page"},
        {ui::ViewController::make(std::string("SelectAPIVC")), "Debug settings"},
        {ui::ViewController::make(), "iPad"},  // no interface file
    };
    for (auto& c : cases) {
        // Replacing the whole stack makes this controller its root, and the root is what the name
        // is taken from.
        nav().setViewControllers({c.root}, false);
        advance(1);
        EXPECT_EQ(root().nameOfVisibleViewcontroller(), c.name) << c.root->className();
    }

    nav().setViewControllers({ui::ViewController::make<FrontPageViewController>()}, false);
    advance(1);
    nav().pushViewController(ui::ViewController::make<RadioGuideTableViewController>(), false);
    advance(1);
    EXPECT_EQ(root().nameOfVisibleViewcontroller(), "Frontpage") << "the root, not the top";
    // A presented full-screen player goes before the stack's root when the screen is named.
    root().presentViewController(ui::ViewController::make<FullscreenPlayerOnDemandViewController>(), false);
    advance(1);
    EXPECT_EQ(root().nameOfVisibleViewcontroller(), "Player");

    // Without a stack (the tablet, where the root's view is never built).
    auto tabletRoot = ui::ViewController::make<RootViewController>(std::string("RootViewController"));
    // This instance is separate from the shared root and sits in no navigation controller. Asking
    // for its name must not load its view, which the next line checks.
    EXPECT_EQ(tabletRoot->nameOfVisibleViewcontroller(), "iPad");
    EXPECT_FALSE(tabletRoot->isViewLoaded());
}

class ShortcutItemsTest : public test::RootFixture {};

TEST_F(ShortcutItemsTest, TheSecondItemFollowsTheLastPlayedChannel) {
    // The items are already there from the root's start; the test has not asked for an update yet.
    auto items = ui::Application::shared()->shortcutItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, "kShortcutItemSearch");
    EXPECT_EQ(items[0].localizedTitle, "Søk");
    EXPECT_EQ(items[0].icon, ui::ShortcutIcon::Search);
    EXPECT_EQ(items[1].type, "kShortcutItemLatest");
    EXPECT_EQ(items[1].localizedTitle, "Lytt til " + RuntimeSettings::defaultFreshInstallChannelName())
        << "nothing played yet";
    EXPECT_EQ(items[1].icon, ui::ShortcutIcon::Play);
    EXPECT_EQ(items[1].localizedSubtitle, std::nullopt);

    // Storing the channel alone changes nothing on the home screen; the list is rebuilt by
    // updateShortcutItems().
    base::UserDefaults::standard()->setObject(base::Value("Yox Jazz"), RootViewController::kLastPlayedChannelKey);
    root().updateShortcutItems();
    EXPECT_EQ(ui::Application::shared()->shortcutItems()[1].localizedTitle, "Lytt til Yox Jazz");
    base::UserDefaults::standard()->setObject(base::Value(""), RootViewController::kLastPlayedChannelKey);
    root().updateShortcutItems();
    EXPECT_EQ(ui::Application::shared()->shortcutItems()[1].localizedTitle,
              "Lytt til " + RuntimeSettings::defaultFreshInstallChannelName());

    // Systems before 9.0 have no shortcut items: nothing changes.
    base::LaunchSettings::set("systemVersion", "8.4");
    // Emptied first, so that an update which still wrote items would show.
    ui::Application::shared()->setShortcutItems({});
    root().updateShortcutItems();
    EXPECT_TRUE(ui::Application::shared()->shortcutItems().empty());
}

}  // namespace
}  // namespace radio
