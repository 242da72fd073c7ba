/*
 * Drives the sender side of casting against simulated devices and receivers, from sessions and
 * media commands up to the buttons and controllers built on them. The fixture sets up a shared
 * context and hangs a recorder on its session manager; a test then adds devices, starts a session
 * and moves the clock with advance(). What a receiver reports arrives on the loop, so a test gives
 * a command, lets time run and then looks at the recorder's calls or the client's status. Whole
 * call sequences are compared, so the recorder is cleared once the preparation is over.
 */
#include "cast/CastButton.h"
#include "cast/CastConsoleCommands.h"
#include "cast/CastContext.h"
#include "cast/CastError.h"
#include "cast/CastSimulation.h"
#include "cast/ExpandedControlsViewController.h"
#include "cast/IntroductionOverlayViewController.h"
#include "cast/MiniMediaControlsViewController.h"
#include "cast/UIMediaController.h"

#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/ConsoleHost.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/Screen.h"
#include "support/TableRows.h"

#include <sstream>

namespace {

using namespace cast;

// Writes down every call it hears, in order.
class Recorder : public SessionManagerListener,
                 public RemoteMediaClientListener,
                 public std::enable_shared_from_this<Recorder> {
public:
    // One text for each callback, with an error code, player state or title attached where there
    // is one, so a whole exchange can be compared as a single vector.
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<const MediaStatus>> statuses;

    void willStartSession(SessionManager&, const SessionPtr&) override { calls.push_back("willStart"); }
    // Like a sender, it follows the media of each session it hears of.
    void didStartSession(SessionManager&, const SessionPtr& s) override {
        calls.push_back("didStart");
        // shared_from_this() needs the recorder to be owned by a shared_ptr already, as the
        // fixture's member is. Joining here, inside the start callback, is early enough to hear
        // the receiver's first status.
        s->remoteMediaClient()->addListener(shared_from_this());
    }
    void willResumeSession(SessionManager&, const SessionPtr&) override { calls.push_back("willResume"); }
    void willResumeCastSession(SessionManager&, const SessionPtr&) override { calls.push_back("willResumeCast"); }
    void didResumeSession(SessionManager&, const SessionPtr&) override { calls.push_back("didResume"); }
    void didResumeCastSession(SessionManager&, const SessionPtr& s) override {
        calls.push_back("didResumeCast");
        // The client of a resumed session has to be followed too, or the metadata and status that
        // arrive after the resume would go unheard.
        s->remoteMediaClient()->addListener(shared_from_this());
    }
    void didFailToStartSession(SessionManager&, const SessionPtr&, const base::Error& e) override {
        calls.push_back("didFail " + std::to_string(e.code()));
    }
    void didFailToStartCastSession(SessionManager&, const SessionPtr&, const base::Error& e) override {
        calls.push_back("didFailCast " + std::to_string(e.code()));
    }
    void willEndSession(SessionManager&, const SessionPtr& s) override {
        // Notes whether the client is still connected at this moment. The tests expect "
        // connected", which means a listener can still use the client before the session is gone.
        calls.push_back(std::string("willEnd") + (s->remoteMediaClient()->isConnected() ? " connected" : ""));
    }
    void didEndSession(SessionManager&, const SessionPtr&, const base::ErrorPtr& e) override {
        // A plain "didEnd" stands for an end without an error; a code after it tells why the
        // session was lost.
        calls.push_back("didEnd" + (e ? " " + std::to_string(e->code()) : std::string()));
    }
    void didUpdateMediaStatus(RemoteMediaClient&, const std::shared_ptr<const MediaStatus>& s) override {
        statuses.push_back(s);
        // The status pointer may be null, which is written down as "none" instead of being
        // followed.
        calls.push_back(std::string("status ") + (s ? playerStateName(s->playerState) : "none"));
    }
    void didUpdateMediaMetadata(RemoteMediaClient&, const std::shared_ptr<const MediaMetadata>& m) override {
        calls.push_back("metadata " + (m ? m->string(MediaMetadata::kTitleKey).value_or("") : std::string()));
    }
};

// Builds an item to load. The duration is in seconds; for a live stream the tests treat it as the
// length of the window. The default title is what turns up in the recorder as "metadata Morgen".
std::shared_ptr<const MediaInformation> item(const std::string& id, MediaStreamType type, double duration,
                                             const std::string& title = "Morgen") {
    auto metadata = std::make_shared<MediaMetadata>(1);
    metadata->setString(MediaMetadata::kTitleKey, title);
    return std::make_shared<const MediaInformation>(id, type, "application/x-mpegurl", metadata, duration);
}

class CastSenderTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // The options must be set before sharedInstance() is read on the next line. The recorder
        // joins the manager before there is a device, so it hears a session from its very first
        // call.
        CastContext::setSharedInstanceWithOptions({"5E7A1C02", true});
        context = CastContext::sharedInstance();
        manager = context->sessionManager();
        manager->addListener(recorder);
    }

    // A session with the device "Stue", connected.
    std::shared_ptr<RemoteMediaClient> connect() {
        // Adds the device, asks for a session and moves the clock by exactly the start delay, so
        // that currentSession() is set when the client is fetched. Clearing the calls drops those
        // of the start itself, and a test sees just what follows its own commands.
        CastSimulation::addDevice("Stue");
        EXPECT_TRUE(CastSimulation::connect("Stue"));
        advance(CastSimulation::kDefaultSessionStartDelay);
        recorder->calls.clear();
        return manager->currentSession()->remoteMediaClient();
    }

    // The far end of the current session. Tests read the commands it was sent, or act on it
    // directly as if somebody used the receiver's own remote.
    std::shared_ptr<Receiver> receiver() { return CastSimulation::sessionReceiver(); }

    // Puts up a visible key window with a plain root controller, for tests that add buttons or
    // have controllers presented.
    std::shared_ptr<ui::Window> showWindow() {
        auto window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(ui::ViewController::make());
        window->makeKeyAndVisible();
        return window;
    }

    std::shared_ptr<CastContext> context;
    std::shared_ptr<SessionManager> manager;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(CastSenderTest, TheCastStateFollowsDevicesAndSessions) {
    std::vector<int> posted;
    // Collects the state number carried by each notification, so the test can check the changes in
    // order and also that nothing extra was posted.
    auto token = base::NotificationCenter::defaultCenter()->observe(
        CastContext::kCastStateDidChangeNotification,
        [&](const base::Notification& n) { posted.push_back(static_cast<int>(n.userInfo[CastContext::kCastStateKey].integerValue())); });
    EXPECT_EQ(context->castState(), CastState::NoDevicesAvailable);
    CastSimulation::addDevice("Stue");
    CastSimulation::addDevice("Stue");  // the same device
    EXPECT_EQ(context->discoveryManager()->deviceCount(), 1u);
    CastSimulation::connect("Stue");
    EXPECT_EQ(context->castState(), CastState::Connecting);
    advance(1);
    EXPECT_EQ(context->castState(), CastState::Connected);
    manager->endSession();
    CastSimulation::removeDevice("Stue");
    // The numbers follow the steps: 1 when the device appears, 2 while connecting, 3 once
    // connected, 1 again after the session ends with the device still there, and 0 when the device
    // goes. Adding "Stue" a second time changes no state and posts nothing.
    EXPECT_EQ(posted, (std::vector<int>{1, 2, 3, 1, 0}));
}

TEST_F(CastSenderTest, ASessionStartsAfterTheDelayAndHearsTheReceiverOnTheLoop) {
    CastSimulation::addDevice("Stue");
    EXPECT_TRUE(CastSimulation::connect("Stue"));
    EXPECT_FALSE(CastSimulation::connect("Stue"));  // one session at a time
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willStart"}));
    // 0.9 s stops just short of the start delay and the further 0.1 s reaches it, so the two
    // checks stand on either side of the moment of connecting.
    advance(0.9);
    EXPECT_FALSE(manager->hasConnectedSession());
    advance(0.1);
    ASSERT_TRUE(manager->hasConnectedCastSession());
    EXPECT_EQ(manager->currentSession()->device()->friendlyName(), "Stue");
    auto client = manager->currentSession()->remoteMediaClient();
    // The recorder joined this client already in its start callback. A second entry would write
    // each status down twice.
    client->addListener(recorder);  // once only
    EXPECT_EQ(client->listenerCount(), 1u);
    // The first status came on the loop, after the start: the receiver holds nothing.
    ASSERT_NE(client->mediaStatus(), nullptr);
    EXPECT_EQ(client->mediaStatus()->queueItemCount, 0u);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willStart", "didStart", "status idle"}));
}

TEST_F(CastSenderTest, FailedStartsTellBothListenersWhy) {
    struct Case {
        // Runs after the connect request and before the clock moves, so each failure strikes while
        // the start is still pending.
        std::function<void()> arrange;
        long code;
    } cases[] = {
        {[] { CastSimulation::failNextSessionStart(); }, CastError::SessionStartFailed},
        {[] { CastSimulation::removeDevice("Stue"); }, CastError::DeviceUnavailable},
        {[this] { manager->endSession(); }, CastError::Cancelled},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        // The device is added for each row because the second row takes it away and the third
        // needs it back. Where it is still present, adding it again has no effect.
        CastSimulation::addDevice("Stue");
        recorder->calls.clear();
        CastSimulation::connect("Stue");
        c.arrange();
        advance(1);
        const std::string code = std::to_string(c.code);
        // The general and the cast callback both report the same code, and no "didStart" comes
        // between.
        EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willStart", "didFail " + code, "didFailCast " + code}));
        EXPECT_EQ(manager->currentSession(), nullptr);
    });
    // A receiver application id the devices cannot launch.
    CastSimulation::addDevice("Stue");
    // A manager of its own carries the bad application id, which leaves the one in the fixture's
    // context as it was.
    auto other = std::make_shared<SessionManager>("not-an-app");
    other->addListener(recorder);
    recorder->calls.clear();
    other->startSessionWithDevice(CastSimulation::deviceNamed("Stue"));
    advance(1);
    EXPECT_EQ(recorder->calls.back(), "didFailCast " + std::to_string(CastError::ReceiverApplicationNotFound));
}

TEST_F(CastSenderTest, ALoadPlaysAfterLoadingAndTheClientFollowsThePosition) {
    auto client = connect();
    client->loadMedia(item("prog-1", MediaStreamType::Buffered, 1800), true, 754.5);
    EXPECT_TRUE(recorder->calls.empty());  // nothing is heard inside the command
    // Advancing by zero lets the loop deliver what is due without moving the clock. The metadata
    // arrives before the status that goes with it.
    advance(0);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"metadata Morgen", "status loading"}));
    EXPECT_EQ(client->mediaStatus()->streamPosition, 754.5);
    EXPECT_EQ(client->mediaStatus()->queueItemCount, 1u);
    advance(1);
    EXPECT_EQ(client->mediaStatus()->playerState, MediaPlayerState::Playing);
    advance(2);
    // Two seconds of playing on from 754.5 give 756.5. During the pause that follows, ten seconds
    // must add nothing.
    EXPECT_DOUBLE_EQ(client->approximateStreamPosition(), 756.5);
    client->pause();
    advance(10);
    EXPECT_DOUBLE_EQ(client->approximateStreamPosition(), 756.5);
    // 1790 in an item of 1800 s leaves ten seconds, so the next advance reaches the end exactly.
    client->seekToTimeInterval(1790);
    client->play();
    advance(10);
    // The item ends: idle, finished, no queue.
    EXPECT_EQ(client->mediaStatus()->playerState, MediaPlayerState::Idle);
    EXPECT_EQ(client->mediaStatus()->idleReason, MediaIdleReason::Finished);
    EXPECT_EQ(client->mediaStatus()->queueItemCount, 0u);
    // After the end the position rests at the item's full length and does not fall back to zero.
    EXPECT_EQ(client->approximateStreamPosition(), 1800);
    // A load without position starts an item at its start.
    client->loadMedia(item("prog-2", MediaStreamType::Buffered, 600), false);
    advance(1);
    EXPECT_EQ(client->mediaStatus()->playerState, MediaPlayerState::Paused);
    EXPECT_EQ(client->mediaStatus()->streamPosition, 0);
    // The five commands are load, pause, seek, play and load. The second load, at index 4, was
    // sent with no position at all, which is kept apart from an explicit 0 even though the status
    // above reads 0.
    ASSERT_EQ(receiver()->commands().size(), 5u);
    EXPECT_EQ(receiver()->commands()[0].position, 754.5);
    EXPECT_EQ(receiver()->commands()[4].position, std::nullopt);
}

TEST_F(CastSenderTest, ALiveStreamReportsItsPlaceInTheWindowAsLiveProgress) {
    auto client = connect();
    client->loadMedia(item("yox1", MediaStreamType::Live, 1800), true);
    advance(1);
    // The place is a percentage of the window, 100 being the live edge. It is read afresh on each
    // call because a later status brings new media information.
    auto liveProgress = [&] { return client->mediaStatus()->mediaInformation->customData()["liveProgress"].doubleValue(); };
    // At the live edge, and it stays there while it plays.
    EXPECT_EQ(liveProgress(), 100);
    EXPECT_EQ(client->mediaStatus()->customData["liveProgress"].doubleValue(), 100);
    advance(30);
    EXPECT_EQ(liveProgress(), 100);
    // Paused, the play head falls behind: 180 s of a 1800 s window is 10 %.
    client->pause();
    // At 175 s the play head stood at 1800 - 175 = 1625. Four seconds later the client takes off
    // another 4 by itself and answers 1621. One second on, the head is at 1620, and 1620 / 1800 is
    // 90 %.
    advance(179);
    // The client works it out from the status of 175 s.
    EXPECT_DOUBLE_EQ(client->approximateStreamPosition(), 1621);
    advance(1);
    EXPECT_DOUBLE_EQ(receiver()->liveProgress(), 90);
    EXPECT_DOUBLE_EQ(liveProgress(), 90);
    // 900 of 1800 s is the middle of the window. While it plays, the head and the window move on
    // together, so a minute later the figure is still 50.
    client->seekToTimeInterval(900);
    client->play();
    advance(60);
    EXPECT_EQ(liveProgress(), 50);
}

TEST_F(CastSenderTest, EndingSessionsAndCommandsAfterwards) {
    auto client = connect();
    client->loadMedia(item("prog-1", MediaStreamType::Buffered, 1800), true);
    advance(1);
    manager->endSession();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"metadata Morgen", "status loading", "status playing",
                                                         "willEnd connected", "didEnd"}));
    // The old client is cut off; the receiver goes on playing.
    EXPECT_FALSE(client->isConnected());
    // The receiver is looked up by its device here, as there is no current session left to reach
    // it through.
    auto stue = CastSimulation::receiverOf(*CastSimulation::deviceNamed("Stue"));
    // A command through the cut-off client must have no effect on the receiver, which is checked
    // right below.
    client->pause();
    EXPECT_EQ(stue->playerState(), MediaPlayerState::Playing);

    // The application finds the session again and hears what plays.
    recorder->calls.clear();
    ASSERT_TRUE(CastSimulation::resumeSession("Stue"));
    advance(1);
    // No "status loading" appears: the item was never stopped, so the resumed session learns of it
    // as already playing.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willResume", "willResumeCast", "didResume", "didResumeCast",
                                                         "metadata Morgen", "status playing"}));
    // A lost connection ends it with an error; stopping casting quits the receiver.
    recorder->calls.clear();
    CastSimulation::dropSession();
    // Both calls come from within dropSession(), without the clock being moved.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willEnd connected", "didEnd 3"}));
    CastSimulation::resumeSession("Stue");
    advance(1);
    // Passing true makes the receiver application quit, so there is nothing left to resume. After
    // the plain endSession() above, the same resume succeeded.
    manager->endSessionAndStopCasting(true);
    EXPECT_EQ(stue->applicationID(), "");
    EXPECT_FALSE(CastSimulation::resumeSession("Stue"));
}

TEST_F(CastSenderTest, ADeviceThatVanishesEndsItsSession) {
    connect();
    // The session ends at once, without waiting for the loop, and the state goes straight to
    // having no devices.
    CastSimulation::removeDevice("Stue");
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willEnd connected", "didEnd 1"}));
    EXPECT_EQ(context->castState(), CastState::NoDevicesAvailable);
}

TEST_F(CastSenderTest, TheCastButtonShowsTheStateAndOpensTheChooser) {
    auto window = showWindow();
    auto button = ui::View::make<CastButton>(gfx::Rect(0, 0, 24, 24));
    window->rootViewController()->view()->addSubview(button);
    // With no device around the button hides itself. It has to reappear on its own when devices
    // are added, as nobody tells it to.
    EXPECT_TRUE(button->isHidden());
    CastSimulation::addDevice("Stue");
    CastSimulation::addDevice("Kjøkken");
    EXPECT_FALSE(button->isHidden());
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    auto sheets = ui::AlertController::presentedAlerts();
    // The count is asserted before the first sheet is used, so a chooser that never came up stops
    // the test here.
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->alertTitle(), "Cast to");
    ASSERT_TRUE(sheets[0]->pressAction("Kjøkken"));
    // Two seconds leave room for the sheet to close and for the session's start delay.
    advance(2);
    EXPECT_EQ(manager->currentSession()->device()->friendlyName(), "Kjøkken");
    EXPECT_TRUE(button->isSelected());
    // The same tap now opens a different sheet, one that offers to stop casting, because a session
    // is running.
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    ASSERT_TRUE(ui::AlertController::presentedAlerts().at(0)->pressAction("Stop casting"));
    advance(1);
    EXPECT_EQ(manager->currentSession(), nullptr);
    EXPECT_FALSE(button->isSelected());
}

TEST_F(CastSenderTest, ExpandedControlsAreShownOrAskedForAndCloseWithTheSession) {
    auto window = showWindow();
    auto client = connect();
    client->loadMedia(item("prog-1", MediaStreamType::Buffered, 1800), true);
    advance(1);
    auto& controls = context->defaultExpandedMediaControlsViewController();
    // The button is put into a slot first, so that the tap below can find it on screen by its
    // label.
    controls->setButtonType(MediaButtonType::Forward30Seconds, 2);
    context->requestExpandedMediaControls();
    advance(1);
    EXPECT_EQ(ui::ViewController::topmostPresentedController(), controls.get());
    EXPECT_FALSE(context->presentDefaultExpandedMediaControls());  // shown already
    ASSERT_TRUE(radio::test::tap("Forward 30 seconds"));
    EXPECT_EQ(receiver()->commands().back().name, "seek");
    // Loading took the first second and the wait for the controls played one more, so 30 s forward
    // from 1 gives 31.
    EXPECT_DOUBLE_EQ(*receiver()->commands().back().position, 31);  // 1 s into the item
    manager->endSession();
    advance(1);
    EXPECT_EQ(ui::ViewController::topmostPresentedController(), window->rootViewController().get());

    // An application with its own controls hears the request instead.
    int requests = 0;
    auto token = base::NotificationCenter::defaultCenter()->observe(
        CastContext::kExpandedMediaControlsRequestedNotification, [&](const base::Notification&) { ++requests; });
    // With the default controls switched off, a request posts a notification and presents nothing.
    // It is posted inside the call, so no advance is needed.
    context->setUseDefaultExpandedMediaControls(false);
    context->requestExpandedMediaControls();
    EXPECT_EQ(requests, 1);
}

TEST_F(CastSenderTest, TheIntroductionOverlayShowsOnceWithACastButtonOnScreen) {
    auto window = showWindow();
    // The conditions are tried one after the other. A refused attempt must not use up the single
    // showing, or the call with a device and a button in place would fail.
    EXPECT_FALSE(context->presentCastInstructionsViewControllerOnce());  // no devices
    CastSimulation::addDevice("Stue");
    EXPECT_FALSE(context->presentCastInstructionsViewControllerOnce());  // no button
    window->rootViewController()->view()->addSubview(ui::View::make<CastButton>(gfx::Rect(0, 0, 24, 24)));
    EXPECT_TRUE(context->presentCastInstructionsViewControllerOnce());
    advance(1);
    EXPECT_TRUE(radio::test::isOnScreen(IntroductionOverlayViewController::kText));
    ASSERT_TRUE(radio::test::tap("Got it"));
    advance(1);
    EXPECT_FALSE(radio::test::isOnScreen(IntroductionOverlayViewController::kText));
    // Device and button are still there, so this refusal comes from the overlay having been shown,
    // which is also kept in the user defaults.
    EXPECT_FALSE(context->presentCastInstructionsViewControllerOnce());
    EXPECT_TRUE(base::UserDefaults::standard()->boolForKey(CastContext::kIntroductionShownKey));
}

TEST_F(CastSenderTest, MiniControlsAreActiveWhileTheReceiverHoldsMedia) {
    // Created before any session exists, so it has to pick up a client that appears later.
    auto mini = context->createMiniMediaControlsViewController();
    std::vector<bool> changes;
    mini->on_active_change = [&](bool active) { changes.push_back(active); };
    auto client = connect();
    client->loadMedia(item("prog-1", MediaStreamType::Buffered, 1800), true);
    advance(1);
    EXPECT_TRUE(mini->active());
    manager->endSession();
    // Connecting to an empty receiver reports no change. Loading media gives true, the end of the
    // session false, and nothing is reported twice.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(CastSenderTest, AMediaControllerKnowsTheReceiversLastPlayerState) {
    auto controller = UIMediaController::make();
    EXPECT_EQ(controller->lastKnownPlayerState(), MediaPlayerState::Unknown);
    auto client = connect();
    EXPECT_EQ(controller->lastKnownPlayerState(), MediaPlayerState::Idle);
    client->loadMedia(item("yox1", MediaStreamType::Live, 1800), true);
    advance(1);
    EXPECT_EQ(controller->lastKnownPlayerState(), MediaPlayerState::Playing);
    // The pause does not go through the client, so the controller can learn of it from the
    // receiver's status alone. Advancing by zero delivers that status.
    receiver()->pause();  // from the receiver's own remote
    advance(0);
    EXPECT_EQ(controller->lastKnownPlayerState(), MediaPlayerState::Paused);
    manager->endSession();
    // The state is forgotten with the session, although the receiver itself stays paused. That is
    // why the controller made after the resume below reads Paused.
    EXPECT_EQ(controller->lastKnownPlayerState(), MediaPlayerState::Unknown);
    // One made while a session runs follows it at once.
    CastSimulation::resumeSession("Stue");
    advance(1);
    EXPECT_EQ(UIMediaController::make()->lastKnownPlayerState(), MediaPlayerState::Paused);
}

TEST_F(CastSenderTest, TheConsoleDrivesDevicesSessionsAndTheReceiver) {
    std::ostringstream out;
    ui::ConsoleHost host(out);
    CastConsoleCommands::install(host);
    // Empties the stream before each line, so the text returned belongs to that command alone.
    auto run = [&](const std::string& line) {
        out.str("");
        host.execute(line);
        return out.str();
    };
    EXPECT_NE(run("cast connect").find("Cannot connect: no device"), std::string::npos);
    run("cast device Stue");
    run("cast connect");
    // The console's own wait takes the place of advance() here and lets the session start.
    host.wait(1);
    EXPECT_TRUE(manager->hasConnectedSession());
    run("cast receiver load yox1 live Morgen");
    host.wait(2);
    run("cast receiver pause");
    EXPECT_EQ(receiver()->playerState(), MediaPlayerState::Paused);
    // The bare command prints the current situation, which names the connected device.
    EXPECT_NE(run("cast").find("Session with \"Stue\""), std::string::npos);
    run("cast drop");
    EXPECT_EQ(manager->currentSession(), nullptr);
    EXPECT_NE(run("cast receiver pause").find("No session"), std::string::npos);
    EXPECT_NE(run("cast sideways").find("Usage: cast"), std::string::npos);
}

}  // namespace
