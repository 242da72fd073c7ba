/*
 * Drives the phone and tablet delegates through the application object: launch, background and
 * foreground, remote control, connection changes, links, search-index items and shortcuts. Apart
 * from the tablet and shortcut cases, each test starts with launchPhone, sends in its events and
 * reads the effect from the console log, the analytics hits, the observer counts or the shared
 * player objects. The clock is virtual, so delays are stepped through with advance, while answers
 * of the loopback content service are awaited with runUntil. Where the output of one step matters,
 * the log's length is noted beforehand and just the lines after it are examined.
 */
#include "shell/AppDelegateFixture.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "pages/live/ChannelListViewController.h"
#include "pages/live/FrontPageViewController.h"
#include "pages/programs/ProgramDetailsViewController.h"
#include "shell/AppDelegatePad.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootIpad.h"

#include "core/ProgramDO.h"
#include "services/ChannelListManager.h"
#include "services/ErrorPayload.h"
#include "services/HistoryManagerHelper.h"
#include "services/PlugsManager.h"
#include "services/RecommendedProgramsManager.h"
#include "services/SingleProgramManager.h"

#include "base/Bundle.h"
#include "base/LaunchSettings.h"
#include "cast/CastContext.h"
#include "cast/CastSimulation.h"
#include "cast/MediaInformation.h"
#include "cast/Receiver.h"
#include "playback/ChromecastPlayer.h"
#include "media/Player.h"
#include "media/AudioSession.h"
#include "net/Reachability.h"
#include "ui/Accessibility.h"
#include "ui/Window.h"

#include <cmath>

namespace radio {
namespace {

class AppDelegateTest : public test::AppDelegateFixture {
protected:
    // A connection update as the connection monitor posts it.
    static void post(long connectionClass) {
        // The class is stored before it is posted. The delayed restart check looks at the stored
        // value again, so a notification without the matching value would describe a connection
        // that the manager does not report.
        ConnectionManager::shared()->setCurrentConnection(connectionClass);
        BaseManager::postNotificationWithData(base::Value(connectionClass), ConnectionManager::kToken);
    }
    std::vector<std::string> logSince(std::size_t from) const {
        // The start is limited to the log's length, so a mark beyond the end gives an empty list
        // and not an iterator outside the vector.
        auto tail = base::SystemConsole::tail();
        return std::vector<std::string>(tail.begin() + static_cast<long>(std::min(from, tail.size())), tail.end());
    }
    static bool has(const std::vector<std::string>& lines, const std::string& fragment) {
        // An empty list gives false. A check that a line is absent therefore also passes when
        // nothing was logged at all, which is why several cases pair it with a line that must be
        // present.
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
    }
    static constexpr const char* kProgramme = "SAMT202612011130";
};

TEST_F(AppDelegateTest, ThePhoneLaunchStartsTheSharedObjectsInOrderAndShowsTheRoot) {
    // VoiceOver has to be on before the launch, because the launch itself records the event that
    // is counted below.
    ui::Accessibility::setVoiceOverRunning(true);
    const std::string buffering = PlayerContainer::kBufferingNotification;
    const std::string connection = BaseManager::uniqueKeyFrom(ConnectionManager::kToken);
    // With no observer before the launch, the one found afterwards must come from the launch.
    EXPECT_EQ(observers(buffering), 0u);
    launchPhone();

    // The cast sender, then the banner after the audio session, then the
    // first reachability answer that runs the restart policy.
    const auto cast = logIndex("Using chromecast ID " + RuntimeSettings::SELECTED_CHROMECAST_ID());
    const auto version = logIndex("Version 1.0.0 build 1");
    const auto fonts = logIndex("Using fonts for Norway");
    const auto policy = logIndex("Connection is Wifi with IP: ");
    EXPECT_LT(cast, version);
    // The banner is one block with fixed distances: the configuration stands three lines below the
    // version and the fonts line four. A line logged in between by something else would break
    // these numbers.
    EXPECT_EQ(logIndex("Compiled with app store configuration"), version + 3);
    EXPECT_EQ(fonts, version + 4);
    EXPECT_LT(fonts, policy);
    // logIndex gives the log's length for a missing fragment, so a missing last line would still
    // satisfy the comparison before this one. This check closes the chain: policy must be a real
    // position, and the earlier lines must lie before it.
    EXPECT_LT(policy, base::SystemConsole::tail().size());
    // logLines counts lines and not occurrences, so a longer row of dashes still counts once.
    EXPECT_EQ(logLines(std::string(45, '-')), 4u);

    EXPECT_EQ(base::Bundle::main()->localizedString("rootcontroller.menutitle.settings"), "Innstillinger");
    EXPECT_GE(observers(buffering), 1u) << "the player container is made";
    EXPECT_EQ(observers(connection), 1u) << "the delegate's testConnection";
    EXPECT_TRUE(cast::CastContext::sharedInstance());
    EXPECT_EQ(media::AudioSession::sharedInstance()->category(), media::AudioSession::CategoryPlayback);
    EXPECT_TRUE(media::AudioSession::sharedInstance()->isActive());
    EXPECT_TRUE(app().isReceivingRemoteControlEvents());
    EXPECT_EQ(delegate->window()->rootViewController(), RootViewController::shared());
    EXPECT_EQ(ui::Window::keyWindow(), delegate->window().get());
    EXPECT_TRUE(RootViewController::shared()->readyForDisplay());
    EXPECT_EQ(delegate->stayAliveBackgroundTask(), ui::kBackgroundTaskInvalid) << "in the foreground it ends at once";
    EXPECT_TRUE(delegate->connectionEstablished());

    auto sent = events();
    EXPECT_EQ(count(sent, "App/Voice-over-enabled/-"), 1u);
    EXPECT_EQ(count(sent, "App/User-has-internet-connection/true"), 1u);
    // Every return to the foreground with VoiceOver running records it again.
    app().enterBackground();
    app().enterForeground();
    EXPECT_EQ(count(events(), "App/Voice-over-enabled/-"), 2u);
    EXPECT_EQ(app().openURLFromOutside("yoxradio://frontpage"), true);
}

TEST_F(AppDelegateTest, TheBackgroundPausesTheChannelListAndTheForegroundFetchesThePlugsAgain) {
    launchPhone();
    std::vector<std::string> answers;
    auto plugs = PlugsManager::listen([&](const base::Notification&) { answers.push_back("plugs"); });
    auto recommended =
        RecommendedProgramsManager::listen([&](const base::Notification&) { answers.push_back("recommended"); });
    auto& list = ChannelListManager::shared();
    EXPECT_TRUE(list->automaticUpdateEnabled());
    app().enterBackground();
    EXPECT_FALSE(list->automaticUpdateEnabled());
    EXPECT_EQ(count(events(), "App/Minimized/-"), 1u);
    // A minute passes in the background without an answer for either manager, so the two answers
    // counted below belong to the return to the foreground.
    advance(60);
    EXPECT_TRUE(answers.empty());
    app().enterForeground();
    EXPECT_TRUE(list->automaticUpdateEnabled());
    EXPECT_EQ(count(events(), "App/Front/-"), 1u);
    ASSERT_TRUE(runUntil([&] { return answers.size() == 2; }));
    // The two answers come from separate requests and may arrive in either order, so they are
    // sorted before the comparison.
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{"plugs", "recommended"}));
}

TEST_F(AppDelegateTest, TheTabletLaunchStartsOnlyTheWebViewShell) {
    auto pad = std::make_shared<AppDelegatePad>();
    app().launch(pad);
    advance(0.5);
    ASSERT_TRUE(pad->window());
    EXPECT_TRUE(std::dynamic_pointer_cast<RootIpad>(pad->window()->rootViewController()));
    // Counting observers shows whether the shared objects were started without calling shared() on
    // them here. The constant and the keys can be read without a player container or a connection
    // listener.
    EXPECT_EQ(observers(PlayerContainer::kBufferingNotification), 0u) << "no player container";
    EXPECT_EQ(observers(BaseManager::uniqueKeyFrom(ConnectionManager::kToken)), 0u) << "no connection listener";
    EXPECT_EQ(observers(BaseManager::uniqueKeyFrom(ChannelListManager::kToken)), 0u);
    EXPECT_FALSE(app().isReceivingRemoteControlEvents());
    // The tablet delegate takes neither remote control events nor links, so both calls report
    // false, even for a link that the phone would accept.
    EXPECT_FALSE(app().sendRemoteControlEvent(ui::EventSubtype::RemoteControlPlay));
    EXPECT_FALSE(app().openURLFromOutside("yoxradio://live/yox1"));
    EXPECT_EQ(app().statusBarStyle(), ui::StatusBarStyle::LightContent);
    EXPECT_TRUE(cast::CastContext::sharedInstance());
    EXPECT_EQ(media::AudioSession::sharedInstance()->category(), media::AudioSession::CategoryPlayback);
    EXPECT_EQ(base::Bundle::main()->localizedString("rootcontroller.menutitle.settings"), "Innstillinger");
}

TEST_F(AppDelegateTest, RemoteControlEventsSwitchTheAudioSessionAndThePlayer) {
    launchPhone();
    ASSERT_TRUE(playChannel("yox1"));
    auto& session = media::AudioSession::sharedInstance();
    auto& controller = PlayerContainer::shared()->playerController();
    struct Case {
        ui::EventSubtype subtype;
        const char* line;  // nullptr: none
        bool active;
        double buffer;
        bool plays;
    };
    using S = ui::EventSubtype;
    // The rows run in order on one player, and each starts from the state the row before left.
    // Stop logs nothing because pause has already made the session inactive. The first toggle
    // follows play and so pauses, and the second plays again. The last two events change nothing,
    // so their rows repeat the state of the toggle before them.
    const std::vector<Case> cases = {
        {S::RemoteControlPause, "Setting audio session and buffer inactive", false, 0.0, false},
        {S::RemoteControlStop, nullptr, false, 0.0, false},
        {S::RemoteControlPlay, "Setting audio session and buffer active", true, 900.0, true},
        {S::RemoteControlTogglePlayPause, "Setting audio session and buffer inactive", false, 0.0, false},
        {S::RemoteControlTogglePlayPause, "Setting audio session and buffer active", true, 900.0, true},
        {S::RemoteControlPreviousTrack, nullptr, true, 900.0, true},
        {S::RemoteControlBeginSeekingForward, nullptr, true, 900.0, true},
    };
    for (const auto& c : cases) {
        const auto before = base::SystemConsole::tail().size();
        // The event counts as received even in the rows where it has no effect.
        ASSERT_TRUE(app().sendRemoteControlEvent(c.subtype));
        advance(1.1);
        const auto lines = logSince(before);
        // This looks for the text common to both messages. In a row without a line it rules out
        // the active and the inactive message alike, which the exact check below could not do.
        EXPECT_EQ(has(lines, "Setting audio session and buffer"), c.line != nullptr) << int(c.subtype);
        if (c.line) {
            EXPECT_TRUE(has(lines, c.line)) << c.line;
        }
        EXPECT_EQ(session->isActive(), c.active) << int(c.subtype);
        EXPECT_EQ(session->preferredIOBufferDuration(), c.buffer) << int(c.subtype);
        EXPECT_EQ(controller->isPlaying(), c.plays) << int(c.subtype);
    }
}

TEST_F(AppDelegateTest, TheForegroundLeavesTheStandingPhoneAloneWhileAConnectedReceiverPlays) {
    launchPhone();
    ASSERT_TRUE(playChannel("yox1"));
    auto& player = PlayerContainer::shared()->playerController()->AVPlayer();
    // The phone is paused with its item still loaded. From here on its own player stands at rate
    // 0, and whatever PlayerInterface reports as playing comes from the receiver.
    PlayerContainer::shared()->pause();
    cast::CastSimulation::addDevice("Stue");
    ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
    // The session exists only after this delay, and sessionReceiver() is used right after it, so
    // the load must not be sent earlier.
    advance(cast::CastSimulation::sessionStartDelay());
    ChromecastPlayer::shared()->setRemotePlayback(true);
    cast::CastSimulation::sessionReceiver()->load(
        std::make_shared<cast::MediaInformation>(std::string("yox1"), cast::MediaStreamType::Live,
                                                 "application/x-mpegurl", nullptr, 10750.0),
        true, std::nullopt);
    advance(cast::CastSimulation::loadDelay() + 0.5);
    ASSERT_TRUE(PlayerInterface::shared()->isPlaying()) << "the receiver plays";
    // This is the state the case is about: PlayerInterface says that something plays while the
    // phone's player has rate 0. Taken alone, those two facts look like a stalled phone player
    // that needs its rate forced back to 1.
    ASSERT_EQ(player->rate(), 0.0f);
    app().enterBackground();
    advance(10);
    app().enterForeground();
    EXPECT_EQ(player->rate(), 0.0f) << "the phone does not start under the receiver";
    EXPECT_EQ(logLines("FORCED RATE TO 1"), 0u);
}

TEST_F(AppDelegateTest, BecomingActiveRecordsWhetherTheConnectionIsThirdGenerationOrBetter) {
    launchPhone();
    struct Case {
        net::Reachability::Status status;
        const char* technology;
        const char* label;
    };
    using R = net::Reachability::Status;
    // The technology counts over a cellular connection: Edge gives false, HSDPA and LTE give true.
    // Wi-Fi gives true, and no connection gives false although LTE is still set.
    const std::vector<Case> cases = {
        {R::ReachableViaCellular, "Edge", "false"}, {R::ReachableViaCellular, "HSDPA", "true"},
        {R::ReachableViaCellular, "LTE", "true"},   {R::ReachableViaWiFi, "LTE", "true"},
        {R::NotReachable, "LTE", "false"},
    };
    for (const auto& c : cases) {
        // The technology is set before the status, so that whatever reacts to the new status
        // already sees the technology that belongs to it.
        base::LaunchSettings::set("radioAccessTechnology", c.technology);
        net::Reachability::shared()->setStatus(c.status);
        advance(0.1);
        app().resignActive();
        const auto before = events().size();
        // The connection class is posted again before the event is recorded.
        std::optional<std::size_t> eventsAtPost;
        auto listener = ConnectionManager::listen([&](const base::Notification&) { eventsAtPost = events().size(); });
        app().becomeActive();
        // The listener stores the number of events at the moment of the post. Equal to before
        // means that nothing had been recorded by then. If no post came, the value is still empty,
        // and an empty optional does not equal a number, so that fails as well.
        EXPECT_EQ(eventsAtPost, before);
        auto sent = events();
        ASSERT_GT(sent.size(), before);
        EXPECT_EQ(sent.back(), std::string("App/User-has-internet-connection/") + c.label) << c.technology;
    }
}

TEST_F(AppDelegateTest, TheRestartPolicyActsOnAChangeOfClassByThePlayersState) {
    launchPhone();  // the first answer was Wi-Fi
    auto& container = PlayerContainer::shared();

    auto before = base::SystemConsole::tail().size();
    // The launch has already reported Wi-Fi, so this post brings no change of class and the policy
    // has nothing to decide.
    post(ConnectionManager::WiFi);
    EXPECT_FALSE(has(logSince(before), "Play target")) << "the same class only keeps the task going";
    EXPECT_TRUE(has(logSince(before), "Stay-alive background task started"));

    before = base::SystemConsole::tail().size();
    post(ConnectionManager::Cellular4G);
    auto lines = logSince(before);
    EXPECT_TRUE(has(lines, "  Play target: 0, duration 0, offset 0"));
    EXPECT_TRUE(has(lines, "Connection is 4G with IP: "));
    EXPECT_TRUE(has(lines, "Connection has SAME IP"));
    EXPECT_TRUE(has(lines, "Restart not required") == false) << "nothing is loaded";

    before = base::SystemConsole::tail().size();
    // An unknown class gets its own line and no address: neither the current IP nor the comparison
    // with the earlier one is logged.
    post(ConnectionManager::Unknown);
    lines = logSince(before);
    EXPECT_TRUE(has(lines, "Connection is unknown"));
    EXPECT_FALSE(has(lines, " IP"));

    before = base::SystemConsole::tail().size();
    // The payload is an error where the listeners otherwise get a class. The delegate has to log
    // it and stop there, without starting the background task.
    BaseManager::postNotificationWithData(base::Value(std::make_shared<ErrorPayload>(base::Error::make("net", 7, "no monitor"))), ConnectionManager::kToken);
    lines = logSince(before);
    EXPECT_TRUE(has(lines, "Error: "));
    EXPECT_FALSE(has(lines, "Stay-alive"));

    // A live channel whose stream failed, by how long ago its range moved.
    struct Case {
        bool channel;
        bool timeError;
        double rangeMoved;  // seconds ago
        const char* line;
        bool cleared;
    };
    // With a stream error, a range that moved 120 s ago leads to a restart with play, and one of
    // 301 s is given up and the channel cleared. A programme with the same error is cleared
    // without a line in this table. Without an error nothing is cleared: 250 s still counts as
    // having data, and 400 s pauses the player.
    const std::vector<Case> cases = {
        {true, true, 120, "Restart with play required", false},
        {true, true, 301, "Restart with play no longer required - too long without network", true},
        {false, true, 120, nullptr, true},
        {true, false, 250, "Restart not required - no stream error, buffer has data", false},
        {true, false, 400, "Restart not required - too long without data - player paused", false},
    };
    for (const auto& c : cases) {
        // The policy acts on a change of class, and the previous round ended on Wi-Fi. Going to
        // None first makes the Wi-Fi post below a change again.
        post(ConnectionManager::None);
        if (c.channel) container->setCurrentChannel(channel("yox1"));
        else container->setCurrentProgramId(std::string(kProgramme));
        container->setPlayerItemTimeError(c.timeError);
        container->setLastUpdateStartRangeDate(now().addingTimeInterval(-c.rangeMoved));
        // The remaining buffer lies under a second.
        container->setRestartPlayTarget(static_cast<float>(PlayerInterface::shared()->timeSinceAssetStart() -
                                                           container->intervalBehindLive()) + 0.5f);
        before = base::SystemConsole::tail().size();
        post(ConnectionManager::WiFi);
        lines = logSince(before);
        if (c.line) {
            EXPECT_TRUE(has(lines, c.line)) << c.line << " " << c.rangeMoved;
        }
        // Cleared means that neither a channel nor a programme is left. In the row without an
        // expected line this is the whole check.
        EXPECT_EQ(!container->isPlayingChannel() && !container->isPlayingProgram(), c.cleared) << c.rangeMoved;
        container->clearPlayerData();
        container->setPlayerItemTimeError(false);
        // A restart is requested a second after the decision. With the player data and the error
        // already cleared, this wait lets such a request run out here and not in the middle of the
        // next round.
        advance(1.5);
    }
}

TEST_F(AppDelegateTest, ARestartIsRequestedASecondLaterWhileTheConnectionAndTheErrorStand) {
    launchPhone();
    auto& container = PlayerContainer::shared();
    // The bouncing connection comes first, because that round starts no restart and leaves the
    // player as it was for the second round.
    for (bool connectionHolds : {false, true}) {
        container->setPlayerItemTimeError(false);
        post(ConnectionManager::None);
        container->setCurrentChannel(channel("yox1", "Yox 1"));
        container->setPlayerItemTimeError(true);
        container->setLastUpdateStartRangeDate(now().addingTimeInterval(-120));
        post(ConnectionManager::WiFi);
        // The mark is taken after the post, so the lines of the decision itself are left out and
        // what follows comes from the delayed check.
        auto before = base::SystemConsole::tail().size();
        // The stored class is changed without a notification. The delegate is not told that the
        // connection went away and has to find out when the second has passed.
        if (!connectionHolds) ConnectionManager::shared()->setCurrentConnection(ConnectionManager::None);
        else ConnectionManager::shared()->setCurrentConnection(ConnectionManager::WiFi);
        // 0.9 s and then 0.2 s lie on either side of the one-second delay: at 0.9 nothing may have
        // been requested, and at 1.1 the decision must be in the log.
        advance(0.9);
        EXPECT_FALSE(has(logSince(before), "Requesting restart"));
        advance(0.2);
        auto lines = logSince(before);
        EXPECT_EQ(has(lines, "Requesting restart"), connectionHolds);
        EXPECT_EQ(has(lines, "Waiting for network bouncing"), !connectionHolds);
        // While the connection bounces the error stands and nothing restarts;
        // a restart's own stream answers whenever the loopback service gives
        // them, which may end the restart before this line.
        if (!connectionHolds) {
            EXPECT_FALSE(container->restartInProgress());
            EXPECT_TRUE(container->playerItemTimeError());
        }
        if (connectionHolds) {
            EXPECT_TRUE(has(logSince(before), "Restarting channel"));
            EXPECT_EQ(container->currentChannel()->channelId(), "yox1");
        }
    }
}

TEST_F(AppDelegateTest, TheStayAliveLoopTicksEveryFiveSecondsInTheBackgroundOneLoopAtATime) {
    // The limit is set before the launch and chosen so that two ticks, at 5 s and 10 s, fit into
    // the first task before it runs out at 12 s.
    base::LaunchSettings::set("backgroundTime", "12");
    launchPhone();
    std::vector<double> ticks;
    auto listener = ConnectionManager::listen([&](const base::Notification&) { ticks.push_back(elapsed()); });
    app().enterBackground();
    const double start = elapsed();
    post(ConnectionManager::WiFi);
    // The post above reached the listener too. It is dropped here so that the list holds just the
    // ticks of the loop.
    ticks.clear();
    const auto task = delegate->stayAliveBackgroundTask();
    EXPECT_NE(task, ui::kBackgroundTaskInvalid);
    EXPECT_TRUE(app().isBackgroundTaskRunning(task));
    advance(10);
    EXPECT_EQ(ticks, (std::vector<double>{start + 5, start + 10}));

    // The background time runs out at 12 s: a new task with a new loop.
    advance(30);
    EXPECT_GE(logLines("  ==  Stay-alive background task expired by iOS  =="), 1u);
    EXPECT_FALSE(app().isBackgroundTaskRunning(task));
    EXPECT_NE(delegate->stayAliveBackgroundTask(), ui::kBackgroundTaskInvalid);
    // A count of one shows that the expired task was ended when the new one began, and not left
    // beside it.
    EXPECT_EQ(app().backgroundTaskCount(), 1u);
    // If the old loop went on beside the new one, their ticks would interleave with gaps shorter
    // than 5 s. The small tolerance allows for rounding in the summed times.
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(ticks[i] - ticks[i - 1], 5.0 - 1e-6) << "one loop";

    // Back in the foreground the loop ends after its current wait.
    app().enterForeground();
    const auto afterForeground = ticks.size();
    // The loop may be anywhere in its wait of 5 s when the application returns, so this much time
    // lets it wake, see the foreground and end its task. One more tick may come during it, which
    // is why the count is compared with GE.
    advance(5);
    EXPECT_EQ(delegate->stayAliveBackgroundTask(), ui::kBackgroundTaskInvalid);
    EXPECT_EQ(app().backgroundTaskCount(), 0u);
    const auto ended = ticks.size();
    EXPECT_GE(ended, afterForeground);
    advance(20);
    EXPECT_EQ(ticks.size(), ended);
}

TEST_F(AppDelegateTest, LinkTimeFragmentsAndIdsAreReadStrictly) {
    struct Duration {
        std::optional<std::string> fragment;
        float seconds;
    };
    // The units add up: 1h2m3s is 3600 + 120 + 3 = 3723. In 1h30 the last digits have no unit and
    // are dropped, which leaves 3600. A fragment without t=, an empty one and none at all give 0.
    for (const auto& c : std::vector<Duration>{{"t=1h2m3s", 3723}, {"t=90s", 90}, {"t=2h", 7200}, {"t=1h30", 3600},
                                               {"t=0s", 0}, {"x=5", 0}, {"", 0}, {std::nullopt, 0}})
        EXPECT_EQ(AppDelegatePhone::parseDuration(c.fragment), c.seconds) << c.fragment.value_or("(none)");
    for (const char* ok : {"ABC", "SAMT202612011130", "a-b_9"}) EXPECT_TRUE(AppDelegatePhone::isValidLinkId(ok)) << ok;
    // The percent sign itself is refused, so an escaped slash does not get through by being
    // written as %2F. A letter outside ASCII is refused as well.
    for (const char* bad : {"", "..", "a%2Fb", "a b", "a?b", "ø", "a;b"})
        EXPECT_FALSE(AppDelegatePhone::isValidLinkId(bad)) << bad;

    launchPhone();
    EXPECT_FALSE(app().openURLFromOutside("https://radio.yox.example/live/yox1"));
    EXPECT_FALSE(app().openURLFromOutside("YOXRADIO://live/yox1")) << "the scheme compares exactly";
    // This is the key on which an answer for kProgramme would be awaited, so a count of zero
    // observers means that no listener for it was set up.
    const std::string token = BaseManager::uniqueKeyFrom(SingleProgramManager::tokenForProgramId(kProgramme));
    for (const char* link : {"yoxradio://infopage", "yoxradio://whatever/SAMT202612011130",
                             "yoxradio://infopage/SAMT%2F..%2F", "yoxradio://play/..#t=1s"}) {
        // True means here that the scheme was recognised, not that something opens. A missing id,
        // an unknown host and an invalid id give the same answer and have no further effect.
        EXPECT_TRUE(app().openURLFromOutside(link)) << link;
        EXPECT_EQ(observers(token), 0u) << link;
    }
    EXPECT_FALSE(PlayerContainer::shared()->isPlayingProgram());
}

TEST_F(AppDelegateTest, APlayLinkPlaysFromItsTimeOrSeeksTheLoadedProgramme) {
    launchPhone();
    auto& container = PlayerContainer::shared();
    int bufferings = 0;
    auto observer = base::NotificationCenter::defaultCenter()->observe(
        PlayerContainer::kBufferingNotification, [&](const base::Notification&) { ++bufferings; });
    const std::string id = kProgramme;

    ASSERT_TRUE(app().openURLFromOutside("yoxradio://play/" + id + "#t=1h2m3s"));
    EXPECT_EQ(delegate->deepLinkInfo(), "t=1h2m3s");
    ASSERT_TRUE(runUntil([&] { return container->isPlayingProgramId(id); }));
    // The time in the link is 1 × 3600 + 2 × 60 + 3 = 3723 seconds.
    EXPECT_EQ(container->playerStartOffset(), 3723.0f);
    EXPECT_EQ(bufferings, 1);

    // The loaded programme with a time: a seek, no new request.
    const auto token = BaseManager::uniqueKeyFrom(SingleProgramManager::tokenForProgramId(id));
    ASSERT_TRUE(app().openURLFromOutside("yoxradio://play/" + id + "#t=90s"));
    // A seek posts no buffering notification that could be awaited. The sign that the link was
    // handled is that its listener for the programme's answer is gone.
    ASSERT_TRUE(runUntil([&] { return observers(token) == 0; }));
    advance(0.1);
    EXPECT_EQ(bufferings, 1);

    // At 0 the loaded programme goes to the player again (which resumes it
    // rather than seeking); without a time a programme plays from its
    // start, not from the history.
    ASSERT_TRUE(app().openURLFromOutside("yoxradio://play/" + id + "#t=0s"));
    ASSERT_TRUE(runUntil([&] { return observers(token) == 0; }));
    EXPECT_TRUE(container->isPlayingProgramId(id));
    // The history now holds 600 s for this programme, the player is emptied and the offset is set
    // to -1. The final 0 can then come neither from the history nor from a value left over: the
    // link must have set it.
    HistoryManagerHelper::updateHistoryPlaytimeWithKey(id, 600);
    container->clearPlayerData();
    container->setPlayerStartOffset(-1);
    ASSERT_TRUE(app().openURLFromOutside("yoxradio://play/" + id));
    ASSERT_TRUE(runUntil([&] { return bufferings == 2; }));
    EXPECT_EQ(container->playerStartOffset(), 0.0f);
}

TEST_F(AppDelegateTest, ALiveLinkWaitsForTheChannelListThenPlaysAfterTheCover) {
    launchPhone();
    auto& container = PlayerContainer::shared();
    auto& list = ChannelListManager::shared();
    // An empty value takes away the list that the launch fetched, so the link cannot find its
    // channel yet and has to wait for new data.
    list->setLatestData(base::Value());
    ASSERT_TRUE(app().openURLFromOutside("yoxradio://live/yox2"));
    EXPECT_EQ(delegate->deepLinkInfo(), "yox2");
    EXPECT_FALSE(container->isPlayingChannel());
    ASSERT_TRUE(runUntil([&] { return RootViewController::shared()->fullScreenCover() != nullptr; }))
        << "the cover fades in once the list has come";
    // The cover is there but the channel has not started: it follows once the cover has had its
    // time, which the 0.31 s below step over. Playing earlier would change the player while the
    // cover is still coming in.
    EXPECT_FALSE(container->isPlayingChannel());
    advance(0.31);
    ASSERT_TRUE(container->isPlayingChannel());
    EXPECT_EQ(container->currentChannel()->channelId(), "yox2");

    // A channel the loaded list does not hold: only the full-screen player closes.
    RootViewController::shared()->prepareForFullExitFullScreen();
    ASSERT_TRUE(app().openURLFromOutside("yoxradio://live/nosuchchannel"));
    // The list is loaded this time, so the link is settled without waiting for data. The channel
    // from the first link must still be the current one.
    advance(0.5);
    EXPECT_EQ(container->currentChannel()->channelId(), "yox2");
    EXPECT_FALSE(RootViewController::shared()->fullScreenCover());
}

// Asked for again, the channel that plays at the live edge loads nothing
// new: its player comes over the cover all the same.
TEST_F(AppDelegateTest, ALiveLinkToTheChannelPlayingAtTheLiveEdgeOpensItsPlayer) {
    launchPhone();
    auto& container = PlayerContainer::shared();
    auto& root = RootViewController::shared();
    // The clock moves by steps while the loopback transfers get their turn.
    auto eventually = [&](const std::function<bool()>& condition) {
        // Up to 60 rounds each move the virtual clock by 0.1 s and then give the transfers up to
        // 0.2 s. Neither is enough alone: animations need the clock, and answers need the loop to
        // run. The condition is asked once more at the end, so success in the last round counts.
        for (int i = 0; i < 60 && !condition(); ++i) {
            advance(0.1);
            runUntil(condition, 0.2);
        }
        return condition();
    };
    ASSERT_TRUE(app().openURLFromOutside("yoxradio://live/yox2"));
    ASSERT_TRUE(eventually([&] { return root->isFullscreenPlayerOpen() && PlayerInterface::shared()->isPlaying(); }));
    // The player is closed while the channel plays on, which together with an interval of 0 behind
    // live gives the state in which a second request has nothing to load.
    delegate->closeFullscreenPlayerIfOpen();
    advance(0.5);
    ASSERT_FALSE(root->isFullscreenPlayerOpen());
    ASSERT_EQ(container->intervalBehindLive(), 0.0);
    // Counting starts after the first link, so the buffering of its own load is not included and a
    // single notification from the second link would show.
    int bufferings = 0;
    auto observer = base::NotificationCenter::defaultCenter()->observe(
        PlayerContainer::kBufferingNotification, [&](const base::Notification&) { ++bufferings; });

    ASSERT_TRUE(app().openURLFromOutside("yoxradio://live/yox2"));
    advance(0.31);
    EXPECT_TRUE(eventually([&] { return root->isFullscreenPlayerOpen(); }));
    EXPECT_EQ(bufferings, 0);
    EXPECT_TRUE(PlayerInterface::shared()->isPlaying());
    EXPECT_EQ(container->currentChannel()->channelId(), "yox2");
}

TEST_F(AppDelegateTest, InfoAndProgrammeLinksOpenTheProgrammesPages) {
    launchPhone();
    auto& root = RootViewController::shared();
    ASSERT_TRUE(app().openURLFromOutside(std::string("yoxradio://infopage/") + kProgramme));
    ASSERT_TRUE(runUntil([&] { return root->presentedViewController() != nullptr; }));
    auto details = std::dynamic_pointer_cast<ProgramDetailsViewController>(root->presentedViewController());
    ASSERT_TRUE(details);
    EXPECT_EQ(details->program()->programId(), kProgramme);
    EXPECT_EQ(count(events(), std::string("All-programs/Category-select/") + kProgramme), 1u);
    // The page is given time to finish appearing before it is closed, and the closing gets its own
    // 0.6 s before the check that nothing is presented.
    advance(0.5);
    details->close(nullptr);
    advance(0.6);
    EXPECT_FALSE(root->presentedViewController()) << root->presentedViewController()->className();

    ASSERT_TRUE(app().openURLFromOutside(std::string("yoxradio://programpage/") + kProgramme));
    // The programme page is pushed on the navigation stack, unlike the info page above, which is
    // presented over the root. That is why the stack's size is awaited here.
    ASSERT_TRUE(runUntil([&] { return root->navigationController()->viewControllers().size() == 2; }));
    advance(1);
    auto page = std::dynamic_pointer_cast<SeriesPageViewController>(root->navigationController()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->seriesId().empty());

    // A programme the service does not know: nothing opens.
    ASSERT_TRUE(app().openURLFromOutside("yoxradio://infopage/NOSUCHPROGRAMME"));
    const auto token = BaseManager::uniqueKeyFrom(SingleProgramManager::tokenForProgramId("NOSUCHPROGRAMME"));
    // A page that does not open gives nothing to wait for. The case waits until the listener for
    // the answer is gone and then allows half a second in which a page could still have appeared.
    ASSERT_TRUE(runUntil([&] { return observers(token) == 0; }));
    advance(0.5);
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(AppDelegateTest, ASearchIndexItemOpensItsChannelOnceTheChannelListExists) {
    launchPhone();
    auto& root = RootViewController::shared();
    // The details page is put over the front page without animation, so there is something in the
    // way that must be removed before the channel can be shown.
    root->presentViewController(ui::ViewController::make<ProgramDetailsViewController>(), false);
    advance(0.5);
    ui::UserActivity activity;
    activity.activityType = ui::UserActivity::kSearchableItemActionType;
    activity.userInfo = base::Dictionary{{ui::UserActivity::kSearchableItemActivityIdentifier, "yox1_ostlandet:isDistrict"}};
    // The front page makes its channel list as it loads; the item waits for
    // it, and what stood over the list goes before the channel opens.
    ASSERT_TRUE(root->currentFrontPageViewController()->channelListViewController());
    EXPECT_TRUE(app().continueUserActivity(activity));
    advance(0.5);
    EXPECT_FALSE(std::dynamic_pointer_cast<ProgramDetailsViewController>(root->presentedViewController()))
        << "what stood over the list goes before the channel opens";
}

TEST_F(AppDelegateTest, AShortcutWaitsUntilTheRootIsReadyAndRunsOnce) {
    // The delegate is made by hand and not through launchPhone, because the shortcut has to arrive
    // before the application is launched.
    delegate = std::make_shared<AppDelegatePhone>();
    ui::ApplicationShortcutItem item;
    item.type = RootViewController::kShortcutItemSearch;
    bool completed = false;
    delegate->performActionForShortcutItem(app(), item, [&](bool) { completed = true; });
    // The completion handler is called at once, although the action itself is kept for later. It
    // therefore says nothing about whether the search is showing yet.
    EXPECT_TRUE(completed);
    EXPECT_FALSE(RootViewController::shared()->readyForDisplay());
    EXPECT_FALSE(RootViewController::shared()->navigationController()) << "nothing happened yet";
    app().launch(delegate);
    advance(1);
    EXPECT_TRUE(RootViewController::shared()->isShowingSearch());
    // The search shows with a single controller on the stack, so the stored shortcut did not push
    // a page of its own.
    EXPECT_EQ(RootViewController::shared()->navigationController()->viewControllers().size(), 1u);

    // Another type does nothing; a search-index item of another type neither.
    item.type = "kShortcutItemSomething";
    delegate->performActionForShortcutItem(app(), item, {});
    ui::UserActivity activity;
    activity.activityType = "BrowsingWeb";
    // The answer is true for an activity of a foreign type as well. What shows that it was ignored
    // is that the search is still open afterwards.
    EXPECT_TRUE(delegate->continueUserActivity(app(), activity));
    EXPECT_TRUE(RootViewController::shared()->isShowingSearch());
}

}  // namespace
}  // namespace radio
