/*
 * Runs the phone's cast sender together with the local player, the bar and the content service,
 * and checks which side plays and from where. A test usually starts something on the device and
 * then connects: a playing channel is handed over at once, while a programme or a paused channel
 * waits for the bar's play. From then on the receiver's reports drive the sender's state and what
 * the bar shows, and at the end of the session the paused device takes over again. Playback runs
 * on the simulated clock but the service answers in real time, so the waits have to cover both.
 */
#include "playback/PlaybackFixture.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/RadioPlayerTimer.h"
#include "uikit/YoxLabel.h"

#include "core/IllustrationDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/RuntimeSettings.h"
#include "core/WebImageDO.h"
#include "services/HistoryManager.h"

#include "cast/CastError.h"
#include "cast/CastStyle.h"
#include "cast/MediaStatus.h"
#include "media/MediaSimulation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

#include <cmath>

namespace radio {
namespace {

using test::PlaybackFixture;

// The phone's cast sender set up as the launch sets it up, with the root
// controller listening to its sessions, against the in-process receiver of
// the device "Stue" and the content service.
class ChromecastPlayerTest : public PlaybackFixture {
protected:
    // Started before the root controller loads, so that the sender exists when that controller
    // begins to listen to its sessions.
    void beforeRootLoads() override { ChromecastPlayer::shared()->startChromecast(); }
    void SetUp() override {
        PlaybackFixture::SetUp();
        cast::CastSimulation::addDevice("Stue");
        container->updatePlayProgress();
        container->setStartPlaying(true);
    }
    // True once the condition holds, moving the clock on by tenths of a
    // second and giving the loopback transfers their turn (a loaded machine
    // answers later in real time).
    bool eventually(const std::function<bool()>& condition) {
        for (int i = 0; i < 60; ++i) {
            if (condition()) return true;
            advance(0.1);
            runUntil(condition, 0.2);
        }
        return condition();
    }
    // The receiver's first status of a live channel has the device load the
    // channel again, without sound, in an item of its own: true once that
    // item has taken the place of the one before.
    bool reloadedSince(const std::shared_ptr<media::PlayerItem>& before) const {
        return controller()->currentPlayerItem() != before;
    }
    std::string liveURL(const std::string& id) { return service->url("/live/" + id + "/master.m3u8"); }
    // Waits in the order the player works: the service's answer, then the item for the stream,
    // then 1.1 s for the sound to start. Whatever full-screen player is open is dismissed at the
    // end, so the test goes on from the bar. A failing ASSERT leaves this helper and not the
    // calling test.
    void playChannelLocally(const std::string& id) {
        container->playChannel(channel(id, "Kanal " + id));
        ASSERT_TRUE(waitForAnswer(id));
        ASSERT_TRUE(waitForItem(liveURL(id)));
        advance(1.1);
        ASSERT_TRUE(localPlays());
        RootViewController::shared()->dismissViewControllerAnimated(false);
        advance(1);
    }
    // The stream's URL comes from the element in the service's answer, so that answer has to be
    // there before the element is read and dereferenced.
    void playProgrammeLocally() {
        container->playProgramById(kProgramme, 0, false);
        ASSERT_TRUE(waitForAnswer(kProgramme));
        ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        advance(1.1);
        ASSERT_TRUE(localPlays());
        RootViewController::shared()->dismissViewControllerAnimated(false);
        advance(1);
    }
    // The user picks the device; the root controller takes the session.
    void connect() {
        ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
        advance(cast::CastSimulation::sessionStartDelay());
        ASSERT_TRUE(cast->isConnectedToCastDevice());
    }
    // Needs a running session, since endSession() must report success. The tenth of a second
    // afterwards lets the hand-back reach the device.
    void disconnect() {
        ASSERT_TRUE(cast::CastContext::sharedInstance()->sessionManager()->endSession());
        advance(0.1);
    }
    // The cast session and play/pause events (not the introduction's).
    static std::vector<std::string> castEvents() {
        std::vector<std::string> out;
        for (const auto& e : events())
            if (e.find("/Chromecast-") != std::string::npos && e.find("/Chromecast-introduction/") == std::string::npos)
                out.push_back(e);
        return out;
    }
    static std::string screen() { return RootViewController::shared()->nameOfVisibleViewcontroller(); }
};

TEST_F(ChromecastPlayerTest, TheLaunchSetsTheSenderUpInLocalModeWithTheEditionsReceiver) {
    auto context = cast::CastContext::sharedInstance();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->options().receiverApplicationID, RuntimeSettings::SELECTED_CHROMECAST_ID());
    EXPECT_TRUE(context->options().physicalVolumeButtonsWillControlDeviceVolume);
    EXPECT_FALSE(context->useDefaultExpandedMediaControls());
    EXPECT_EQ(cast::CastStyle::sharedInstance()->applied().introductionOverlayBackgroundColor,
              gfx::Color::black().withAlpha(0.85));
    // Mode 1 is playback on the device; once a session is up the mode is 2.
    EXPECT_EQ(cast->playbackMode(), 1);
    EXPECT_TRUE(cast->mediaNotLoaded());
    EXPECT_EQ(cast->castImage(), "");
    EXPECT_EQ(cast->deviceName(), "");
    EXPECT_TRUE(cast->castMediaController());

    // The package's expanded controls are the application's full-screen player.
    playChannelLocally("yox1");
    // Nothing may be presented at this point, or the player found below could be the one opened by
    // the local start instead of the one the request brings.
    ASSERT_EQ(RootViewController::shared()->presentedViewController(), nullptr);
    context->requestExpandedMediaControls();
    advance(1);
    EXPECT_TRUE(RootViewController::shared()->isFullscreenPlayerOpen());
}

TEST_F(ChromecastPlayerTest, ALiveChannelGoesToTheReceiverAndComesBack) {
    playChannelLocally("yox1");
    // Held from before the session, so that the silent reload can be told from it later.
    const auto localItem = controller()->currentPlayerItem();
    // The channel that plays on the device goes on on the receiver.
    connect();
    EXPECT_EQ(cast->deviceName(), "Stue");
    EXPECT_FALSE(localPlays()) << "the device is paused";
    EXPECT_FALSE(cast->mediaNotLoaded());
    // Both stay at -1, the value for no offset, because the channel was at the live edge. The
    // position sent to the receiver is then the length of the whole window.
    EXPECT_EQ(cast->castingOffset(), -1);
    EXPECT_EQ(container->channelStartIndex(), -1.0);
    EXPECT_EQ(castEvents().front(), "Frontpage/Chromecast-connect/Connected");
    auto r = receiver();
    ASSERT_TRUE(r->media());
    const auto& media = *r->media();
    EXPECT_EQ(media.contentID(), "yox1");
    EXPECT_EQ(media.streamType(), cast::MediaStreamType::Live);
    EXPECT_EQ(media.contentType(), "application/x-mpegurl");
    const double window = RuntimeSettings::defaultLiveBufferDuration();
    EXPECT_EQ(media.streamDuration(), window);
    const auto element = facade->currentChannelMediaElementDO();
    ASSERT_TRUE(element && media.metadata());
    EXPECT_EQ(media.metadata()->metadataType(), 1);
    EXPECT_EQ(media.metadata()->string(cast::MediaMetadata::kTitleKey), element->title().value_or(""));
    EXPECT_EQ(media.metadata()->string(cast::MediaMetadata::kSubtitleKey), element->seriesTitle().value_or(""));
    // The picture is checked only if the element has a largest image with a URL. It is then
    // expected twice, as two equal entries of 480 by 720.
    if (auto largest = element->images() ? element->images()->largestImage() : nullptr; largest && largest->imageUrl()) {
        const cast::MediaImage image{*largest->imageUrl(), 480, 720};
        EXPECT_EQ(media.metadata()->images(), (std::vector<cast::MediaImage>{image, image}));
    }
    const std::string edge = std::to_string(static_cast<int>(window));
    // The first pause names no item because the receiver holds nothing yet. With a window of 1770
    // s the rest would read "load yox1 1770", "seek yox1 1770" and "play yox1".
    EXPECT_EQ(receiverCommands(), (std::vector<std::string>{"pause", "load yox1 " + edge, "seek yox1 " + edge, "play yox1"}))
        << "at the live edge the whole window, and playing";
    EXPECT_EQ(cast->lastRequestedPosition(), static_cast<int>(window));
    EXPECT_EQ(cast->currentChromecastItem(), "yox1");
    EXPECT_EQ(cast->lastChromecastItemRequested(), "yox1");

    // The commands are recorded at once, but the receiver plays only after its load delay. The
    // extra tenth lets its report reach the sender.
    advance(cast::CastSimulation::loadDelay() + 0.1);
    EXPECT_EQ(r->playerState(), cast::MediaPlayerState::Playing);
    ASSERT_TRUE(eventually([&] { return reloadedSince(localItem); }));
    EXPECT_FALSE(localPlays());
    // While casting, the facade answers for the receiver, so it says playing although the device's
    // own player is silent.
    EXPECT_TRUE(facade->isPlaying()) << "the receiver's state";
    EXPECT_FLOAT_EQ(cast->lastLiveProgress(), 100.0f);
    EXPECT_FALSE(cast->mediaNotLoaded());
    EXPECT_TRUE(cast->hasRemotePlayQueue());
    EXPECT_EQ(cast->lastContentID(), "yox1");
    // 2 is the value for a live item; the on-demand test below sees 1.
    EXPECT_EQ(cast->lastCCType(), 2);
    EXPECT_TRUE(container->isPlayingChannelId(std::string("yox1"))) << "its own channel stays adopted";

    // Paused on the receiver, the place in the window falls back.
    facade->pause();
    EXPECT_EQ(receiverCommands().back(), "pause yox1");
    // The live window moves on while the receiver is paused, so after two status reports the place
    // has dropped below 100 percent. The stream position is worked out from that share: 90 percent
    // of a window of 1770 s would be 1593.
    advance(cast::Receiver::kStatusInterval * 2);
    EXPECT_LT(cast->lastLiveProgress(), 100.0f);
    EXPECT_NEAR(cast->approximateStreamPosition(), cast->lastLiveProgress() / 100.0 * window, 0.01);
    EXPECT_EQ(castEvents().back(), screen() + "/Chromecast-persistent-controls-play/Pause");

    // The session ends: back on the device, paused, no seek for a channel.
    const auto seeksBefore = controller()->AVPlayer()->currentTime().seconds();
    disconnect();
    EXPECT_EQ(cast->playbackMode(), 1);
    EXPECT_EQ(cast->deviceName(), "");
    EXPECT_EQ(cast->castSession(), nullptr);
    EXPECT_EQ(cast->currentChromecastItem(), "");
    EXPECT_EQ(cast->lastContentID(), "");
    EXPECT_TRUE(container->startPlaying());
    EXPECT_FALSE(localPlays());
    EXPECT_NEAR(controller()->AVPlayer()->currentTime().seconds(), seeksBefore, 0.01);
    EXPECT_EQ(castEvents().back(), screen() + "/Chromecast-connect/Disconnected");

    // Play from the bar now sounds on the device.
    container->playPause();
    advance(1.1);
    EXPECT_TRUE(eventually([&] { return localPlays(); }));
}

// The receiver's status made the device reload its channel without sound
// while the session lasted. Whether that reload is done before the session
// ends, still loading when play is tapped, or only begins after the tap, the
// first play from the bar sounds on the device and goes on sounding.
struct LateReload {
    const char* name;
    const char* slowPath;  // the answer held back 1.5 s; nullptr: none
};
// The test framework finds this by argument type, so it must stay in the namespace of LateReload.
// Failure messages then show the case's name and not the bytes of the struct.
void PrintTo(const LateReload& reload, std::ostream* out) { *out << reload.name; }
class ChromecastHandBackTest : public ChromecastPlayerTest, public ::testing::WithParamInterface<LateReload> {};

TEST_P(ChromecastHandBackTest, TheFirstPlayFromTheBarSoundsOnTheDevice) {
    const auto& c = GetParam();
    playChannelLocally("yox1");
    const auto localItem = controller()->currentPlayerItem();
    const auto reloaded = [&] { return reloadedSince(localItem); };
    // Pausing also keeps connect() from handing the channel over, which leaves room to lay the
    // fault between the start of the session and the hand-over.
    container->pause();  // the bar's play hands the channel over
    connect();
    // The fault holds back one answer only. Laid before the local start, it would be used up
    // there, because that start fetches the same paths as the reload.
    if (c.slowPath) layFault(std::string(R"({"delay": 1.5, "times": 1, "path": ")") + c.slowPath + R"("})");
    container->playPause();
    advance(cast::CastSimulation::loadDelay() + 0.1);
    ASSERT_EQ(receiver()->playerState(), cast::MediaPlayerState::Playing);
    // Without a held-back answer the reload must be done before the session ends. With one it must
    // still be open after the end, which the assertion below makes sure of, so each case really
    // tests its own order of events.
    if (!c.slowPath) {
        ASSERT_TRUE(eventually(reloaded));
    }
    disconnect();
    ASSERT_FALSE(localPlays());
    if (c.slowPath) {
        ASSERT_FALSE(reloaded()) << "the held-back answer is still on its way";
    }

    container->playPause();
    EXPECT_TRUE(eventually(reloaded)) << "the reload landed";
    EXPECT_TRUE(eventually([&] { return localPlays(); }));
    // Three more seconds give a reload that lands late the chance to pause the player again; a
    // single check right after the tap could miss it.
    advance(3);
    EXPECT_TRUE(localPlays()) << "the reload did not take the tap back";
}

// The last argument turns each case's name into the name of its test, so the names must be unique
// and made of letters, digits or underscores. The two paths hold back different steps: the
// playlist of the stream, or the element the stream's address is read from.
INSTANTIATE_TEST_SUITE_P(, ChromecastHandBackTest,
                         ::testing::Values(LateReload{"ReloadDoneWhileCasting", nullptr},
                                           LateReload{"StreamStillLoadingAtTheTap", "/live/yox1/master.m3u8"},
                                           LateReload{"ElementAnsweredAfterTheTap", "/mediaelement/yox1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChromecastPlayerTest, AnOnDemandItemGoesToTheReceiverFromWhereItPlayedAndComesBackThere) {
    playProgrammeLocally();
    controller()->seekToLocation(300);
    advance(2);
    container->play();
    // The bar's offset follows the progress ticks, so it can lie a little off the 300 that was
    // sought. The load must carry this value, which is why it is kept and compared closely below.
    const float at = container->playerStartOffset();
    ASSERT_NEAR(at, 300, 1.5);
    connect();
    container->playPause();
    auto r = receiver();
    ASSERT_TRUE(r->media());
    EXPECT_EQ(r->media()->contentID(), kProgramme);
    EXPECT_EQ(r->media()->streamType(), cast::MediaStreamType::Buffered);
    EXPECT_FLOAT_EQ(static_cast<float>(r->media()->streamDuration()),
                    ISO8601DurationHelper::parseISO8601Duration(facade->currentMediaElementDO()->duration()));
    // The hand-over opens with a pause, so the load is the second command.
    ASSERT_GE(r->commands().size(), 2u);
    EXPECT_EQ(r->commands()[1].name, "load");
    EXPECT_NEAR(r->commands()[1].position.value_or(-1), at, 0.001) << "from the last progress tick";
    EXPECT_EQ(cast->lastRequestedPosition(), static_cast<int>(at));
    advance(cast::CastSimulation::loadDelay() + 0.1);
    ASSERT_EQ(r->playerState(), cast::MediaPlayerState::Playing);
    EXPECT_EQ(cast->lastCCType(), 1);
    EXPECT_EQ(container->currentProgramId(), kProgramme);

    // Seeks and skips move the local player first, then the receiver.
    facade->seekToLocation(600);
    EXPECT_EQ(receiverCommands().back(), "seek " + std::string(kProgramme) + " 600");
    // A seek sets this flag and it falls again within about two seconds. By then the item has
    // played on from 600, which gives the 602 expected from the receiver's reports.
    EXPECT_TRUE(cast->locationUpdateSentRecently());
    advance(2.1);
    EXPECT_FALSE(cast->locationUpdateSentRecently());
    EXPECT_NEAR(facade->progressFromZeroInSeconds(), 602, 0.2) << "the receiver's position";
    container->skipBack();
    // Only the leading digits are compared, which fits any second from 580 to 589. The exact one
    // depends on where the last report put the progress before the skip.
    EXPECT_EQ(receiverCommands().back().rfind("seek " + std::string(kProgramme) + " 58", 0), 0u)
        << receiverCommands().back();
    facade->pause();
    EXPECT_EQ(receiverCommands().back(), "pause " + std::string(kProgramme));
    EXPECT_FALSE(localPlays());

    advance(0.1);  // the receiver's reports arrive
    const double receiverAt = r->position();
    // Far from the 300 or so of the hand-over, so the check after the session can tell which of
    // the two positions the device took.
    ASSERT_GT(receiverAt, 560);
    disconnect();
    EXPECT_FALSE(localPlays());
    EXPECT_EQ(controller()->currentPlayerLocation(), static_cast<int>(receiverAt))
        << "paused where the receiver stood, not at the hand-over's " << at;
    EXPECT_TRUE(container->startPlaying());
    container->playPause();
    advance(2);
    EXPECT_TRUE(localPlays());
    EXPECT_NEAR(controller()->AVPlayer()->currentTime().seconds(), receiverAt + 2, 1.0);
}

TEST_F(ChromecastPlayerTest, AHandBackDuringAnOnDemandItemKeepsTheBarAndStartsNothingOfTheLiveSide) {
    // Any request for the live elements of no channel is counted here.
    layFault(R"({"path": "/channels//*", "status": 404, "times": 100})");
    playProgrammeLocally();
    const std::string title = facade->currentMediaElementDO()->title().value_or("");
    ASSERT_FALSE(title.empty());
    connect();
    container->playPause();
    advance(cast::CastSimulation::loadDelay() + 3.1);
    disconnect();
    // Half a minute gives work that comes on a timer the chance to send a request before the count
    // is read.
    advance(30);
    EXPECT_EQ(container->currentProgramId(), kProgramme);
    EXPECT_EQ(container->title()->text(), title) << "the bar keeps the item's title";
    // A fault's times go down with each request it answers, so 100 still standing means that no
    // request matched. The size check makes sure the entry read is the one laid above.
    const auto faults = get("/control/faults").json["faults"];
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0]["times"].integerValue(), 100) << "no live elements asked for without a channel";
}

// The bar's button showed the receiver playing; the device it comes back
// to is paused, and the button says so.
class ChromecastHandBackIconTest : public ChromecastPlayerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChromecastHandBackIconTest, TheBarsButtonShowsTheDevicePaused) {
    const bool channel = GetParam();
    if (channel) {
        playChannelLocally("yox1");
        connect();  // the channel goes on on the receiver
    } else {
        playProgrammeLocally();
        connect();
        container->playPause();  // hands the programme over
    }
    advance(cast::CastSimulation::loadDelay() + 0.1);
    ASSERT_EQ(receiver()->playerState(), cast::MediaPlayerState::Playing);
    // The icon follows the receiver's reports, so one more of them is let in. Seeing the pause
    // icon first makes the play icon further down a real change and not just the picture the bar
    // began with.
    advance(cast::Receiver::kStatusInterval);
    ASSERT_EQ(container->playPauseIcon()->image(), gfx::Image::named("icon_pauseFilled_dark.png"));

    disconnect();
    advance(0.3);
    ASSERT_FALSE(localPlays());
    EXPECT_EQ(container->playPauseIcon()->image(), gfx::Image::named("icon_playFilled_dark.png"));
    // The fallback is the very text that is refused, so a missing label fails the check as well.
    EXPECT_NE(container->playPauseButton()->accessibilityLabel().value_or("Pause"), "Pause");
    container->playPause();
    EXPECT_TRUE(eventually([&] { return localPlays(); })) << "and a tap plays on the device";
}

INSTANTIATE_TEST_SUITE_P(, ChromecastHandBackIconTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Channel" : "Programme"); });

TEST_F(ChromecastPlayerTest, WithoutAStatusOfItsItemTheDeviceTakesTheLastAskedPosition) {
    playProgrammeLocally();
    connect();
    // Sets by hand the state that a hand-over asking for 300 would leave behind, without sending
    // the receiver anything.
    cast->setMediaNotLoaded(false);
    cast->setLastRequestedPosition(300);
    // The receiver plays something else.
    receiver()->load(std::make_shared<const cast::MediaInformation>(std::string("annet"), cast::MediaStreamType::Buffered,
                                                                    "application/x-mpegurl", nullptr, 3000),
                     true, 1000);
    advance(cast::CastSimulation::loadDelay() + 0.1);
    // The sender adopts the strange item and asks the service for its element. That request has to
    // be over before the programme's id is put back, or its late answer could disturb the state
    // being set up.
    ASSERT_TRUE(runUntil([&] { return !requestPending("annet"); }));
    // Now the bar names the programme while the last status belongs to another item, which is the
    // mismatch this test needs.
    container->setCurrentProgramId(std::string(kProgramme));
    disconnect();
    EXPECT_EQ(controller()->currentPlayerLocation(), 300);
}

TEST_F(ChromecastPlayerTest, ASessionStartWhileTheDeviceIsPausedHandsNothingOverUntilTheBarPlays) {
    playChannelLocally("yox1");
    container->pause();
    connect();
    EXPECT_TRUE(cast->mediaNotLoaded());
    EXPECT_TRUE(receiverCommands().empty()) << "nothing played, so nothing is handed over yet";
    container->playPause();
    // The load already carries the live edge. No seek follows it here, unlike the hand-over of a
    // channel that was playing when the session began.
    const std::string edge = std::to_string(static_cast<int>(RuntimeSettings::defaultLiveBufferDuration()));
    EXPECT_EQ(receiverCommands(), (std::vector<std::string>{"pause", "load yox1 " + edge, "play yox1"}))
        << "the bar's play hands the channel over first, and the play request starts it";
}

TEST_F(ChromecastPlayerTest, ACastFromAnOffsetLoadsAfreshThenTheSameItemIsSoughtAndPlayed) {
    playProgrammeLocally();
    container->pause();
    connect();
    // Marking the media as loaded does not turn the next call into a seek: with an offset given,
    // the item is still loaded afresh.
    cast->setMediaNotLoaded(false);
    cast->switchCastToNewTargetWithOffset(120.7f);
    EXPECT_EQ(receiverCommands(), (std::vector<std::string>{"pause", "load " + std::string(kProgramme) + " 120"}))
        << "the hand-over pauses what the receiver holds, then loads";
    // The offset is used up by the load and returns to -1. The command carries whole seconds, 120,
    // while the bar keeps the full 120.7.
    EXPECT_EQ(cast->castingOffset(), -1);
    EXPECT_FLOAT_EQ(container->playerStartOffset(), 120.7f);
    advance(cast::CastSimulation::loadDelay() + 0.1);

    // Handed over again while the receiver holds it: a seek and a play.
    container->setPlayerStartOffset(400);
    cast->switchCastToNewTarget();
    const auto commands = receiverCommands();
    // The first load left its commands in the same list, so only the last three are compared. The
    // pause now names the programme, because the receiver holds it.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 3, commands.end()),
              (std::vector<std::string>{"pause " + std::string(kProgramme), "seek " + std::string(kProgramme) + " 400",
                                        "play " + std::string(kProgramme)}));
    EXPECT_TRUE(cast->locationUpdateSentRecently());

    // Already remote, a plain hand-over does nothing.
    const auto count = receiverCommands().size();
    cast->switchToRemotePlayback();
    EXPECT_EQ(receiverCommands().size(), count);
}

TEST_F(ChromecastPlayerTest, WithNothingLoadedNothingIsCast) {
    EXPECT_TRUE(cast->getCastingInfo().empty());
    EXPECT_EQ(cast->buildMediaInformation(), nullptr);
    connect();
    cast->switchCastToNewTarget();
    // -1 means that no position was ever asked for. Without an element there is no media
    // information to send, yet the session itself stands and the mode is remote.
    EXPECT_EQ(cast->lastRequestedPosition(), -1);
    EXPECT_TRUE(receiverCommands().empty());
    EXPECT_EQ(cast->playbackMode(), 2);
}

TEST_F(ChromecastPlayerTest, AFailedStartIsReportedAndLeavesTheDeviceLocal) {
    // Applies to the next start only, so the later connect() works. This start is made by hand
    // because connect() asserts that the session is up.
    cast::CastSimulation::failNextSessionStart();
    ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
    advance(cast::CastSimulation::sessionStartDelay());
    EXPECT_EQ(cast->playbackMode(), 1);
    EXPECT_EQ(castEvents(), (std::vector<std::string>{"Frontpage/Chromecast-connect/Start-session-failed",
                                                      "Frontpage/Chromecast-connect/Start-cast-failed"}));
    connect();
    // A drop gets a label of its own in the events, but brings playback back to the device just as
    // a plain end does.
    ASSERT_TRUE(cast::CastSimulation::dropSession(cast::CastError::make(cast::CastError::ConnectionLost, "borte")));
    advance(0.1);
    EXPECT_EQ(castEvents().back(), "Frontpage/Chromecast-connect/Disconnected-with-error");
    EXPECT_EQ(cast->playbackMode(), 1);
}

TEST_F(ChromecastPlayerTest, AResumedSessionAdoptsWhatTheReceiverPlays) {
    // A session left with the receiver playing an on-demand programme.
    playProgrammeLocally();
    connect();
    container->playPause();
    advance(cast::CastSimulation::loadDelay() + 0.1);
    disconnect();
    // Without a session there is no receiver to ask. The device on the network keeps its programme
    // all the same, and that is what the resume finds.
    ASSERT_EQ(receiver(), nullptr);
    // Locally a channel now, paused.
    playChannelLocally("yox1");
    controller()->pause();
    // Counted before the resume, so that an event caused by it would show as a difference.
    const auto before = castEvents().size();

    ASSERT_TRUE(cast::CastSimulation::resumeSession("Stue"));
    // True from the request until the session is up, which sets a resume apart from a session the
    // user starts.
    EXPECT_TRUE(cast->willResume());
    advance(cast::CastSimulation::sessionStartDelay());
    EXPECT_FALSE(cast->willResume());
    EXPECT_EQ(cast->deviceName(), "Stue");
    EXPECT_EQ(cast->playbackMode(), 2);
    EXPECT_EQ(castEvents().size(), before) << "a resume is no connect";
    // The session comes up first and the receiver's status a moment later. The bar changes only
    // with that status.
    advance(0.1);
    // The receiver's status is new content: the bar takes its programme.
    EXPECT_EQ(cast->lastContentID(), kProgramme);
    EXPECT_FALSE(container->isPlayingChannel());
    EXPECT_EQ(container->currentProgramId(), kProgramme);
    ASSERT_TRUE(waitForAnswer(kProgramme));
    EXPECT_EQ(facade->currentMediaElementDO()->elementId(), kProgramme);
    EXPECT_FALSE(localPlays());
}

TEST_F(ChromecastPlayerTest, TheReceiversOwnItemsAreAdoptedOnceAndOnlyWithAnId) {
    playProgrammeLocally();
    container->pause();  // nothing of the device's goes to the receiver
    connect();
    auto r = receiver();
    // Loads straight into the receiver, past the phone's sender, the way media started from
    // elsewhere would appear. Starting at 885 of 1770 puts a live item in the middle of its
    // window, hence the 50 percent below.
    auto load = [&](std::optional<std::string> id, std::optional<std::string> title) {
        auto metadata = std::make_shared<cast::MediaMetadata>(1);
        if (title) metadata->setString(cast::MediaMetadata::kTitleKey, *title);
        metadata->addImage({"http://bilde/kanal.png", 480, 720});
        r->load(std::make_shared<const cast::MediaInformation>(id, cast::MediaStreamType::Live, "application/x-mpegurl",
                                                               metadata, 1770),
                true, 885);
        advance(cast::CastSimulation::loadDelay() + 0.1);
    };
    // A live item without a title: a channel with the empty title.
    load(std::string("yox1_ostlandet"), std::nullopt);
    ASSERT_TRUE(container->currentChannel());
    EXPECT_EQ(container->currentChannel()->channelId(), "yox1_ostlandet");
    EXPECT_EQ(container->currentChannel()->title(), "");
    EXPECT_FALSE(container->isPlayingProgram());
    EXPECT_EQ(cast->lastCCType(), 2);
    EXPECT_FLOAT_EQ(cast->lastLiveProgress(), 50.0f);
    // Half of the default live window, not half of the item's own 1770, since the sender applies
    // the percentage to the default.
    EXPECT_NEAR(cast->approximateStreamPosition(), 0.5 * RuntimeSettings::defaultLiveBufferDuration(), 0.5);
    EXPECT_EQ(cast->castImage(), "http://bilde/kanal.png");
    ASSERT_TRUE(cast->lastMediaMetaData());
    ASSERT_TRUE(waitForAnswer("yox1_ostlandet"));
    EXPECT_TRUE(facade->currentChannelMediaElementDO());

    // The same id again adopts nothing new.
    const auto adopted = container->currentChannel();
    // A seek to the end makes the receiver report again with the same id, and the new place reads
    // as 100 percent.
    r->seek(1770);
    advance(0.1);
    EXPECT_EQ(container->currentChannel(), adopted);
    EXPECT_FLOAT_EQ(cast->lastLiveProgress(), 100.0f) << "but its place is read";

    // An item without an id is nobody's to adopt.
    load(std::nullopt, std::string("Uten id"));
    EXPECT_EQ(container->currentChannel(), adopted);
    EXPECT_EQ(cast->lastContentID(), "yox1_ostlandet");
}

TEST_F(ChromecastPlayerTest, WhatTheReceiverPlaysOpensItsOwnKindOfFullScreenPlayer) {
    connect();
    // The receiver brings the item up by itself and the sender then asks the service for its
    // element. That answer must have arrived before a full-screen player is opened, since the
    // player is built from it.
    const auto reportItem = [&](const std::string& id, cast::MediaStreamType type) {
        receiver()->load(std::make_shared<const cast::MediaInformation>(id, type, "application/x-mpegurl", nullptr, 1770),
                         true, 885);
        advance(cast::CastSimulation::loadDelay() + 0.1);
        ASSERT_TRUE(waitForAnswer(id));
        advance(0.1);
    };
    const auto presented = [] { return RootViewController::shared()->presentedViewController(); };
    // Besides dismissing the player, the root controller is told that full screen is over, so each
    // opening below starts from the same state.
    const auto close = [&] {
        RootViewController::shared()->dismissViewControllerAnimated(false);
        RootViewController::shared()->prepareForFullExitFullScreen();
        advance(1);
    };

    // A channel: its element is the facade's element too, and still the
    // live player opens, from the bar and from the cast controls.
    reportItem("yox2", cast::MediaStreamType::Live);
    close();  // the cast introduction that the first device brought
    ASSERT_TRUE(facade->currentMediaElementDO());
    ASSERT_TRUE(facade->currentChannelMediaElementDO());
    // The element alone cannot tell a channel from a programme here, since both getters give the
    // same one. The choice of player has to rest on what the bar is playing.
    ASSERT_EQ(facade->currentMediaElementDO()->elementId(), facade->currentChannelMediaElementDO()->elementId());
    container->openFullPlayer();
    advance(0.3);
    auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented());
    ASSERT_TRUE(live) << "the bar opens the live player";
    ASSERT_TRUE(live->channel() && container->currentChannel());
    EXPECT_EQ(live->channel()->channelId(), container->currentChannel()->channelId());
    close();
    container->openFullscreenPlayerOnSelection();
    advance(0.3);
    EXPECT_TRUE(std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented())) << "the cast controls too";
    close();

    // A programme the receiver turns to opens the on-demand player.
    reportItem(kProgramme, cast::MediaStreamType::Buffered);
    container->openFullPlayer();
    advance(0.3);
    auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(presented());
    ASSERT_TRUE(onDemand);
    EXPECT_EQ(onDemand->mediaElement()->elementId(), kProgramme);
}

TEST_F(ChromecastPlayerTest, TheLivePlaceIsReadAsANumberOrANumericTextAndNothingElse) {
    connect();
    auto& client = *cast->castSession()->remoteMediaClient();
    // The media has no content id, so these reports change the live place and the queue state but
    // give the bar nothing to adopt.
    auto status = [](base::Value custom, std::size_t queue) {
        auto s = std::make_shared<cast::MediaStatus>();
        s->mediaInformation = std::make_shared<const cast::MediaInformation>(
            std::nullopt, cast::MediaStreamType::Live, "application/x-mpegurl", nullptr, 1770, std::move(custom));
        s->queueItemCount = queue;
        return s;
    };
    // The order of the cases matters. The second sets 37.5, and the three after it hold nothing
    // readable (a word, another key, plain text in place of a dictionary), so they must leave that
    // value standing. Moved to the front, they would be compared with another number.
    struct Case {
        base::Value custom;
        float expected;
    } cases[] = {
        {base::Dictionary{{"liveProgress", 42.5}}, 42.5f},
        {base::Dictionary{{"liveProgress", "37.5"}}, 37.5f},
        {base::Dictionary{{"liveProgress", "mye"}}, 37.5f},
        {base::Dictionary{{"annet", 3}}, 37.5f},
        {base::Value("liveProgress"), 37.5f},
    };
    for (const auto& c : cases) {
        cast->didUpdateMediaStatus(client, status(c.custom, 1));
        EXPECT_FLOAT_EQ(cast->lastLiveProgress(), c.expected) << c.custom.description();
        EXPECT_TRUE(cast->hasRemotePlayQueue());
        EXPECT_FALSE(cast->mediaNotLoaded());
    }
    // No status at all: no queue, nothing adopted, the icon still refreshed.
    cast->didUpdateMediaStatus(client, nullptr);
    EXPECT_FALSE(cast->hasRemotePlayQueue());
    EXPECT_TRUE(cast->mediaNotLoaded());
    EXPECT_EQ(cast->lastContentID(), "");
}

TEST_F(ChromecastPlayerTest, AStallRecoveryNeverStartsTheDeviceUnderAPlayingReceiver) {
    playChannelLocally("yox1");
    advance(14);
    media::MediaSimulation::stallPlayingItems(30);
    ASSERT_TRUE(container->playerItemStallError());
    // Taken after the stall and before the session, so the reload that the receiver's status
    // causes can be recognised.
    const auto stalledItem = controller()->currentPlayerItem();
    connect();
    container->playPause();
    advance(cast::CastSimulation::loadDelay() + 0.1);
    ASSERT_TRUE(facade->isPlaying()) << "the receiver plays";
    ASSERT_TRUE(eventually([&] { return reloadedSince(stalledItem); }));
    // The error must still stand here, or the recovery further down would have nothing left to
    // recover.
    ASSERT_TRUE(container->playerItemStallError()) << "the reload alone recovers nothing";
    ASSERT_FALSE(localPlays());
    // Data again; the paused device is moved on (as a seek moves it under
    // the receiver) and the next range change recovers the stall.
    advance(35);
    const auto& player = controller()->AVPlayer();
    player->seekToTime(media::Time::withSeconds(player->currentTime().seconds() + 6, 1000));
    advance(10);
    // The range update sits inside the condition and so runs again in each round until the stall
    // error is gone.
    EXPECT_TRUE(eventually([&] {
        controller()->updateRangeStart();
        return !container->playerItemStallError();
    }));
    // The recovery has happened, and a rate of 0 shows that it did not start the local player
    // while the receiver plays.
    EXPECT_EQ(controller()->AVPlayer()->rate(), 0.0f) << "the phone does not play along";
}

}  // namespace
}  // namespace radio

namespace radio {
namespace {

// An unnamed namespace opened again in the same source file is the same namespace, so the fixture
// defined above can be used here.
TEST_F(ChromecastPlayerTest, TheReceiversPictureReachesTheOpenPlayerOfEitherKind) {
    // The sample pictures are as wide as their file names say.
    const auto shows = [&](auto& player, const std::string& url, int width) {
        return eventually([&] {
            auto image = player.imageView()->image();
            return image && image->pixelWidth() == width && player.castImage() == url;
        });
    };
    // Does not wait for the service: reporting the same id again, with only a new picture, adopts
    // nothing and need not bring a request. The change to the programme below does its own
    // waiting.
    const auto reportItem = [&](const std::string& id, cast::MediaStreamType type, const std::string& picture) {
        auto metadata = std::make_shared<cast::MediaMetadata>(1);
        metadata->setString(cast::MediaMetadata::kTitleKey, "Mottakerens tittel");
        metadata->addImage({picture, 480, 720});
        receiver()->load(std::make_shared<const cast::MediaInformation>(id, type, "application/x-mpegurl", metadata, 1770),
                         true, 885);
        advance(cast::CastSimulation::loadDelay() + 0.1);
    };

    // A live player opened while casting starts with the receiver's
    // picture, and follows it when the receiver changes it.
    playChannelLocally("yox1");
    connect();
    container->playPause();
    advance(cast::CastSimulation::loadDelay() + 0.1);
    const std::string first = service->url("/images/mottaker/150.png");
    const std::string second = service->url("/images/mottaker/300.png");
    reportItem("yox1", cast::MediaStreamType::Live, first);
    EXPECT_EQ(cast->castImage(), first);
    // Built after the first picture was reported, so the player has to start with it. Only the
    // second picture reaches a player that is already open.
    auto live = container->controllerForFullScreenWithChannel(container->currentChannel());
    container->openFullPlayerNonAnimated(live);
    advance(1);
    EXPECT_TRUE(shows(*live, first, 150));
    reportItem("yox1", cast::MediaStreamType::Live, second);
    EXPECT_TRUE(shows(*live, second, 300));
    RootViewController::shared()->dismissViewControllerAnimated(false);
    advance(1);
    // Lets go of the dismissed live player, so that this test does not keep it alive while the
    // on-demand one is checked.
    live.reset();

    // An on-demand player.
    reportItem(kProgramme, cast::MediaStreamType::Buffered, first);
    ASSERT_TRUE(waitForAnswer(kProgramme));
    container->openFullPlayer();
    advance(1);
    auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(
        RootViewController::shared()->presentedViewController());
    ASSERT_TRUE(onDemand);
    EXPECT_TRUE(shows(*onDemand, first, 150));
    reportItem(kProgramme, cast::MediaStreamType::Buffered, second);
    EXPECT_TRUE(shows(*onDemand, second, 300));
}

}  // namespace
}  // namespace radio
