/*
 * Drives the tablet's cast helper against a simulated device and reads the outcome from the
 * commands the receiver recorded, the hits the analytics tracker sent and the helper's own state.
 * The fixture brings up a window, the tracker and one device before it sets the helper up, and a
 * test then opens its session with connect(). Loads and seeks are also tried without a session,
 * where they must leave no command behind. Player status reaches the helper from the receiver as
 * the clock moves, or straight from a test through didUpdateMediaStatus().
 */
#include "playback/ChromecastHelper.h"

#include "core/RuntimeSettings.h"
#include "playback/AnalyticsManager.h"

#include "analytics/WebAnalytics.h"
#include "cast/CastButton.h"
#include "cast/CastContext.h"
#include "cast/CastSimulation.h"
#include "cast/CastStyle.h"
#include "cast/ExpandedControlsViewController.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

using cast::CastSimulation;
using cast::MediaPlayerState;

// The tablet shell's sender on a screen of its own, with one device on the
// network and the analytics tracker set up to see the events.
class ChromecastHelperTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // The window needs a root controller and must be on screen before a session plays, because
        // the expanded controls are looked for as the topmost presented controller.
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(ui::ViewController::make());
        window->makeKeyAndVisible();
        AnalyticsManager::setupAnalytics();
        CastSimulation::addDevice("Stue");
        helper = ChromecastHelper::shared();
        helper->setupChromecast();
        context = cast::CastContext::sharedInstance();
    }

    // A session starts on the simulated clock, so a second is let pass before the caller goes on.
    // Nothing is asserted here, since one test uses it for a start that is meant to fail.
    void connect() {
        CastSimulation::connect("Stue");
        advance(1);
    }

    std::shared_ptr<cast::Receiver> receiver() { return CastSimulation::sessionReceiver(); }

    // Flattens each hit to category/action/label, with "-" for a missing label, so that a whole
    // run compares as one ordered list.
    std::vector<std::string> events() {
        std::vector<std::string> out;
        for (const auto& h : analytics::WebAnalytics::shared()->defaultTracker()->sentHits())
            out.push_back(h.category + "/" + h.action + "/" + h.label.value_or("-"));
        return out;
    }

    // Compares addresses, so the controls count as shown only while they are the topmost
    // controller.
    bool controlsShown() {
        return ui::ViewController::topmostPresentedController() ==
               context->defaultExpandedMediaControlsViewController().get();
    }

    void closeControls() {
        context->defaultExpandedMediaControlsViewController()->dismissViewControllerAnimated(false);
        advance(1);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ChromecastHelper> helper;
    std::shared_ptr<cast::CastContext> context;
};

TEST_F(ChromecastHelperTest, TheSetUpChoosesTheTabletsControlsStyleAndPicker) {
    EXPECT_TRUE(context->options().physicalVolumeButtonsWillControlDeviceVolume);
    EXPECT_TRUE(context->useDefaultExpandedMediaControls());
    EXPECT_EQ(context->imagePicker(), helper);
    auto& controls = context->defaultExpandedMediaControlsViewController();
    EXPECT_EQ(controls->buttonType(0), cast::MediaButtonType::None);
    EXPECT_EQ(controls->buttonType(1), cast::MediaButtonType::Rewind30Seconds);
    EXPECT_EQ(controls->buttonType(2), cast::MediaButtonType::Forward30Seconds);
    EXPECT_EQ(controls->buttonType(3), cast::MediaButtonType::MuteToggle);
    const auto& style = cast::CastStyle::sharedInstance()->applied();
    EXPECT_EQ(style.deviceChooserBackgroundColor, gfx::Color::whiteColor());
    EXPECT_EQ(style.introductionOverlayBackgroundColor, gfx::Color(0, 0, 0, 0.9));

    auto button = ChromecastHelper::createChromecastButton();
    EXPECT_EQ(button->frame(), gfx::Rect(0, 0, 40, 40));
    EXPECT_EQ(button->tintColor(), gfx::Color::whiteColor());
    EXPECT_EQ(button->accessibilityLabel(), "chromecast");
    EXPECT_FALSE(ChromecastHelper::isCurrentlyCasting());
    connect();
    EXPECT_TRUE(ChromecastHelper::isCurrentlyCasting());
}

TEST_F(ChromecastHelperTest, SessionEventsAreTrackedUnderTheTabletsScreenName) {
    connect();
    CastSimulation::dropSession();
    connect();
    context->sessionManager()->endSession();
    // The resume adds no entry, but the end of the resumed session does. That is why the expected
    // list has two plain Disconnected entries in a row.
    CastSimulation::resumeSession("Stue");  // recorded by nothing
    advance(1);
    context->sessionManager()->endSession();
    // One failed start gives two entries, first for the session and then for the cast.
    CastSimulation::failNextSessionStart();
    connect();
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "iPad/Chromecast-connect/Connected",
                            "iPad/Chromecast-connect/Disconnected-with-error",
                            "iPad/Chromecast-connect/Connected",
                            "iPad/Chromecast-connect/Disconnected",
                            "iPad/Chromecast-connect/Disconnected",
                            "iPad/Chromecast-connect/Start-session-failed",
                            "iPad/Chromecast-connect/Start-cast-failed",
                        }));
}

TEST_F(ChromecastHelperTest, ALoadAutoplaysWithOrWithoutAPosition) {
    helper->castElementWithId("prog-1", std::nullopt, false);  // no session: nothing to load
    connect();
    helper->castElementWithId("prog-1", std::nullopt, false);
    helper->castElementWithId("prog-2", 754.5, false);
    helper->castElementWithId("yox1", std::nullopt, true);
    // Four casts leave three commands: the one made before the session was dropped and not kept
    // for later.
    const auto& commands = receiver()->commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].contentID, "prog-1");
    // A load without a position carries none at all, which is different from a load at 0.
    EXPECT_EQ(commands[0].position, std::nullopt);
    EXPECT_TRUE(commands[0].autoplay);
    EXPECT_EQ(commands[1].position, 754.5);
    EXPECT_TRUE(commands[1].autoplay);
    advance(1);
    auto media = receiver()->media();
    EXPECT_EQ(media->contentID(), "yox1");
    EXPECT_EQ(receiver()->playerState(), MediaPlayerState::Playing);
    EXPECT_DOUBLE_EQ(receiver()->liveProgress(), 100);  // a live item starts at the live edge
}

TEST_F(ChromecastHelperTest, MediaInformationOfLiveAndOnDemandItems) {
    test::forEachRow({true, false}, [&](bool live) {
        auto media = helper->mediaInformationForChannelWithChannel("yox1", live);
        EXPECT_EQ(media->contentID(), "yox1");
        EXPECT_EQ(media->streamType(), live ? cast::MediaStreamType::Live : cast::MediaStreamType::Buffered);
        EXPECT_EQ(media->contentType(), "application/x-mpegurl");
        // The duration is the default live buffer for both rows; only the stream type follows the
        // flag.
        EXPECT_EQ(media->streamDuration(), RuntimeSettings::defaultLiveBufferDuration());
        EXPECT_TRUE(media->customData().isAbsent());
        ASSERT_NE(media->metadata(), nullptr);
        EXPECT_EQ(media->metadata()->metadataType(), 1);
        EXPECT_EQ(media->metadata()->string(cast::MediaMetadata::kTitleKey), "Yox");
        EXPECT_EQ(media->metadata()->string(cast::MediaMetadata::kSubtitleKey), "Radio");
        EXPECT_TRUE(media->metadata()->images().empty());
    });
}

TEST_F(ChromecastHelperTest, ASeekReachesTheReceiverOnlyForTheItemItHolds) {
    helper->seekInCurrentlyCastingWithId("prog-1", 100);  // no session
    connect();
    helper->seekInCurrentlyCastingWithId("prog-1", 100);  // the receiver holds nothing
    helper->castElementWithId("prog-1", std::nullopt, false);
    advance(1);
    helper->seekInCurrentlyCastingWithId("prog-2", 100);
    // Only the load is recorded. The three seeks so far fell away for want of a session, of an
    // item and of a matching id.
    EXPECT_EQ(receiver()->commands().size(), 1u);
    helper->seekInCurrentlyCastingWithId("prog-1", 100);
    ASSERT_EQ(receiver()->commands().size(), 2u);
    EXPECT_EQ(receiver()->commands()[1].name, "seek");
    EXPECT_EQ(receiver()->commands()[1].position, 100);
}

TEST_F(ChromecastHelperTest, TheExpandedControlsComeAtEachChangeIntoPlaying) {
    connect();
    auto client = context->sessionManager()->currentSession()->remoteMediaClient();
    auto status = [](MediaPlayerState state) {
        auto s = std::make_shared<cast::MediaStatus>();
        s->playerState = state;
        return s;
    };
    std::vector<bool> shown;
    for (auto state : {MediaPlayerState::Paused, MediaPlayerState::Playing, MediaPlayerState::Playing,
                       MediaPlayerState::Paused, MediaPlayerState::Playing}) {
        // The status is handed to the helper directly, so the test decides the sequence and the
        // receiver needs no media. The second Playing in a row must not present anything, or
        // controls the user has just closed would come straight back.
        helper->didUpdateMediaStatus(*client, status(state));
        advance(1);
        shown.push_back(controlsShown());
        if (controlsShown()) closeControls();
        EXPECT_EQ(helper->lastPlayerState(), state);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, false, true}));

    // A new load shows them again once the receiver plays it.
    helper->didUpdateMediaStatus(*client, status(MediaPlayerState::Playing));
    // The load clears the remembered state. Without that, the receiver's Playing would equal the
    // Playing set just above, count as no change and leave the controls hidden.
    helper->castElementWithId("prog-1", std::nullopt, false);
    EXPECT_EQ(helper->lastPlayerState(), std::nullopt);
    advance(2);
    EXPECT_TRUE(controlsShown());
    EXPECT_EQ(helper->lastPlayerState(), MediaPlayerState::Playing);
}

TEST_F(ChromecastHelperTest, AnEndingSessionHandsThePositionAndContentBack) {
    connect();
    context->sessionManager()->endSession();  // no callback set: nothing to hand back
    std::vector<std::pair<double, std::optional<std::string>>> handed;
    helper->setOnChromeCastDisconnect(
        [&](double position, const std::optional<std::string>& id) { handed.emplace_back(position, id); });
    connect();
    // With the callback set, a receiver without media still hands back, as position 0 and no id.
    context->sessionManager()->endSession();  // the receiver holds no media
    CastSimulation::resumeSession("Stue");
    advance(1);
    helper->castElementWithId("prog-1", 100, false);
    // One second for the load to finish and thirty of playing, so an item started at 100 stands at
    // 130 when the session drops. This hand-back also comes from a resumed session and a lost
    // connection, not from a plain end.
    advance(1 + 30);
    CastSimulation::dropSession();
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].first, 0);
    EXPECT_EQ(handed[0].second, std::nullopt);
    EXPECT_DOUBLE_EQ(handed[1].first, 130);
    EXPECT_EQ(handed[1].second, "prog-1");
}

TEST_F(ChromecastHelperTest, ThePackagesViewsShowTheLastImage) {
    cast::MediaMetadata metadata(1);
    EXPECT_EQ(helper->getImageWithHints({}, metadata), std::nullopt);
    // The three images have the same size, so only the order in which they were added can decide.
    // The context gives the same answer because the helper is its image picker.
    for (const char* url : {"http://127.0.0.1/a.png", "http://127.0.0.1/b.png", "http://127.0.0.1/c.png"})
        metadata.addImage({url, 480, 720});
    EXPECT_EQ(helper->getImageWithHints({}, metadata)->url, "http://127.0.0.1/c.png");
    EXPECT_EQ(context->imageFor(metadata, {})->url, "http://127.0.0.1/c.png");
}

}  // namespace
}  // namespace radio
