/*
 * Checks the mini player bar at the foot of the app: its labels and layout, the pan and the
 * VoiceOver taps that open the full-screen player, the play/pause icon, the timing values, the
 * system's now-playing entry and the channel artwork. Most tests load a channel, hand the
 * container a notification or call one of its update methods directly, and then read the views.
 * Some results also depend on process-wide state, such as the now-playing centre, the
 * application's foreground state and the VoiceOver setting, so a test sets that state before the
 * step that reads it.
 */
#include "playback/PlayerContainer.h"

#include "playback/PlaybackFixture.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "shell/AccessibilityButton.h"
#include "playback/SystemPlayerManager.h"
#include "playback/TNSStreamingLogger.h"
#include "uikit/YoxLabel.h"

#include "core/LiveElementDO.h"
#include "core/ShortIndexPointDO.h"
#include "core/YoxDateFormatter.h"
#include "core/PlayQueueDO.h"
#include "services/ErrorPayload.h"
#include "services/PlayQueueManager.h"

#include "support/TableRows.h"
#include "support/TestHttpServer.h"

#include "cast/MediaMetadata.h"
#include "gfx/Font.h"
#include "media/MediaItemArtwork.h"
#include "media/NowPlayingInfoCenter.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/PercentDrivenInteractiveTransition.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"

#include <cmath>
#include <limits>

namespace radio {
namespace {

using Center = media::NowPlayingInfoCenter;

class MiniPlayerBarTest : public test::PlaybackFixture {
protected:
    // The fonts are registered before a test measures text, since the label widths and heights in
    // the layout tests depend on the font.
    void SetUp() override {
        PlaybackFixture::SetUp();
        test::registerBundleFonts();
    }
    // A now-playing item as the aggregator posts it.
    static base::Notification playQueue(base::Dictionary item) {
        // The item travels as a parsed PlayQueueDO under "data". The error test puts its payload
        // under the same key, so a receiver has to look at the value to tell the two apart.
        base::Notification n;
        n.userInfo = base::Dictionary{{"data", base::Value(PlayQueueDO::createFromDictionary(base::Value(item)))}};
        return n;
    }
    // Inside this class the name hides the element() that the other tests call with a programme
    // id; here it builds the nested value for "liveElement".
    static base::Value element(base::Dictionary fields) { return base::Value(std::move(fields)); }
    // A logo of this many points' width.
    void logoOfWidth(double width) {
        // The image has two pixels to the point: a width of 45 gives 90 by 48 pixels, drawn as 45
        // by 24 points. Without a width, one pixel at scale 2000 gives 0.0005 points, an image
        // that exists but has practically no width.
        container->channelIcon()->setImage(width > 0 ? gfx::Image::filled(int(width * 2), 48, gfx::Pixel{0, 0, 0, 255}, 2)
                                                     : gfx::Image::filled(1, 1, gfx::Pixel{}, 2000));
    }
    // The four labels are joined in a fixed order, so an expected "||Dagsnytt|" also demands that
    // the other three are empty.
    std::string texts() const {
        return container->title()->text() + "|" + container->subTitle()->text() + "|" +
               container->channelTitle()->text() + "|" + container->titleWideChannelImage()->text();
    }
    // Sets the channel on the container only. The tests that open the full-screen player from the
    // bar set it on the facade as well.
    void loadChannel(const std::string& id = "yox2", const std::string& title = "Yox 2") {
        container->setCurrentChannel(channel(id, title));
    }
    static base::Value nowPlaying() { return Center::defaultCenter()->nowPlayingInfo(); }
    // The sample programme, answered and playing on the local player.
    void startProgramme() {
        // Each wait provides what the next step needs: the answer brings the element, the
        // element's media URL names the item to wait for, and the item's duration becomes known
        // some time later. Callers can then rely on a sounding player with a duration above zero.
        container->updatePlayProgress();
        container->setStartPlaying(true);
        container->playProgramById(kProgramme, 0, false);
        ASSERT_TRUE(waitForAnswer(kProgramme));
        ASSERT_TRUE(facade->currentMediaElementDO());
        ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        advance(1.1);
        ASSERT_TRUE(runUntil([&] { return controller()->currentItemDuration() > 0; }));
        ASSERT_TRUE(localPlays());
    }
};

// ---- What the bar shows for a now-playing item

TEST_F(MiniPlayerBarTest, TheLabelsFollowTheNowPlayingItem) {
    struct Case {
        const char* name;
        double logoWidth;
        base::Dictionary item;
        std::string expected;  // title|subTitle|channelTitle|titleWideChannelImage
        bool wideShown;
    };
    // With a 45-point logo, two known texts fill title and subTitle, while a single one goes to
    // channelTitle alone. In the first row the live element's own programme, Morgenlyd, wins over
    // the item's Dagsnytt; with neither, the channel's title stands in. With the 80-point logo
    // only the programme is shown, and Intervju appears nowhere.
    const Case cases[] = {
        {"a music item with a description", 45,
         {{"programTitle", "Dagsnytt"},
          {"liveElement", element({{"type", "Music"}, {"description", "Hanne Vik"}, {"title", "Lys"},
                                   {"programTitle", "Morgenlyd"}})}},
         "Morgenlyd|Hanne Vik: Lys||", false},
        {"a music item without a description", 45,
         {{"liveElement", element({{"type", "Music"}, {"title", "Lys"}})}},
         "Yox 2|Lys||", false},
        {"a speech element under the item's programme", 45,
         {{"programTitle", "Dagsnytt"}, {"liveElement", element({{"type", "Programme"}, {"title", "Intervju"}})}},
         "Dagsnytt|Intervju||", false},
        {"no live element: the programme alone, as the single line", 45,
         {{"programTitle", "Dagsnytt"}}, "||Dagsnytt|", false},
        {"no programme either: the channel's title", 45, {}, "||Yox 2|", false},
        {"a logo 80 points wide: the programme under the logo", 80,
         {{"programTitle", "Dagsnytt"}, {"liveElement", element({{"type", "Programme"}, {"title", "Intervju"}})}},
         "|||Dagsnytt", true},
    };
    loadChannel();
    // All rows use the same container, so each one also proves that the texts of the row before
    // are cleared. The fourth row, for example, expects the title and subtitle set by the third to
    // be empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logoOfWidth(c.logoWidth);
        container->playerContainerPlayQueueUpdated(playQueue(c.item));
        EXPECT_EQ(texts(), c.expected);
        EXPECT_EQ(!container->titleWideChannelImage()->isHidden(), c.wideShown);
    }
}

TEST_F(MiniPlayerBarTest, AnErrorPayloadKeepsTheLabels) {
    loadChannel();
    container->playerContainerPlayQueueUpdated(playQueue({{"programTitle", "Dagsnytt"}}));
    base::Notification error;
    error.userInfo = base::Dictionary{{"data", ErrorPayload::valueFor(std::make_shared<base::Error>("test", 1, "down"))}};
    container->playerContainerPlayQueueUpdated(error);
    EXPECT_EQ(texts(), "||Dagsnytt|");
}

TEST_F(MiniPlayerBarTest, TheStreamingMeasurementKeyFollowsTheProgrammeOnAir) {
    loadChannel();
    // Posts an item with this programme on air and returns the key that results. An unset key
    // reads "(none)", so a failure shows that state in words.
    auto update = [&](const char* programId) {
        container->playerContainerPlayQueueUpdated(
            playQueue({{"liveElement", element({{"title", "Intervju"}, {"programId", programId}})}}));
        return container->lastChannelProgramID().value_or("(none)");
    };
    EXPECT_EQ(update("DNYT1"), "DNYT1");
    EXPECT_EQ(update("unknown"), "yox2") << "an unknown programme is measured as the channel";
    // The marker is set by hand to imitate a restart in progress. DNYT2 is an ordinary id like
    // DNYT1, which did become the key, so only the marker can hold it back.
    container->setLastChannelProgramID(std::string(PlayerContainer::kTNSSetupMarker));
    EXPECT_EQ(update("DNYT2"), PlayerContainer::kTNSSetupMarker) << "not while the aggregation restarts";
}

TEST_F(MiniPlayerBarTest, InTheBackgroundOnlyTheLabelsChange) {
    loadChannel();
    container->updatePlayProgress();
    auto player = container->controllerForFullScreenWithChannel(container->currentChannel());
    RootViewController::shared()->presentViewController(player, false);
    advance(0.1);
    ui::Application::shared()->enterBackground();
    // The player's queue is compared with what it held before, not with null, because it may
    // already have been given one when it was opened.
    const auto heardBefore = player->playQueue();
    container->playerContainerPlayQueueUpdated(
        playQueue({{"liveElement", element({{"title", "Intervju"}, {"programId", "DNYT1"}})}}));
    EXPECT_EQ(texts(), "Yox 2|Intervju||");
    EXPECT_EQ(player->playQueue(), heardBefore) << "the live player is not told";
    EXPECT_FALSE(container->lastChannelProgramID()) << "the measurement is not restarted";

    // The same item is posted again in the foreground. Now it reaches the live player and the
    // measurement key, so the application state alone makes the difference.
    ui::Application::shared()->enterForeground();
    container->playerContainerPlayQueueUpdated(
        playQueue({{"liveElement", element({{"title", "Intervju"}, {"programId", "DNYT1"}})}}));
    ASSERT_TRUE(player->playQueue());
    EXPECT_EQ(player->playQueue()->liveElement()->title(), "Intervju");
    EXPECT_EQ(container->lastChannelProgramID(), "DNYT1");
}

TEST_F(MiniPlayerBarTest, WhileCastingTheReceiversTextsShow) {
    loadChannel();
    connectCast();
    container->updatePlayProgress();
    auto metadata = std::make_shared<cast::MediaMetadata>();
    metadata->setString(cast::MediaMetadata::kTitleKey, "Yox 2 på Stue");
    metadata->setString(cast::MediaMetadata::kSubtitleKey, "Dagsnytt");
    cast->setLastMediaMetaData(metadata);
    logoOfWidth(45);
    // The posted Intervju shows up in no label, since the receiver's texts win while casting. The
    // subtitle is written to both subTitle and titleWideChannelImage, and the logo's width decides
    // which of the two is visible, so the texts alone do not tell what a listener sees.
    container->playerContainerPlayQueueUpdated(playQueue({{"liveElement", element({{"title", "Intervju"}})}}));
    EXPECT_EQ(texts(), "Yox 2 på Stue|Dagsnytt||Dagsnytt");
    EXPECT_FALSE(container->title()->isHidden());
    EXPECT_TRUE(container->channelTitle()->isHidden());
    // No new item is posted for the wider logo; setting the receiver's texts again is what
    // switches the visible labels.
    logoOfWidth(80);
    container->setCCMetadata();
    EXPECT_TRUE(container->title()->isHidden());
    EXPECT_FALSE(container->titleWideChannelImage()->isHidden());
}

// ---- Layout, with the labels measured by the text layout

TEST_F(MiniPlayerBarTest, TheLayoutPlacesTheLogoAndCentresTheTwoLines) {
    loadChannel("yox_jazz", "Jazz");
    container->setFrame(gfx::Rect(0, 0, 375, 60));
    container->title()->setText("Dagsnytt");
    container->subTitle()->setText("Intervju");
    logoOfWidth(45);
    container->layoutSubviews();
    const auto logo = container->channelIcon()->frame();
    EXPECT_EQ(logo.minX(), 18.0 + 6.0) << "a wide logo, one of the shifted channels";
    EXPECT_EQ(logo.minY(), 25.0);
    EXPECT_FALSE(container->channelIcon()->isHidden());
    EXPECT_TRUE(container->programIcon()->isHidden());

    const auto title = container->title()->frame();
    const auto sub = container->subTitle()->frame();
    // A box of 1000 by 1000 is far larger than the text, so this is its natural size. The check
    // for a width above zero keeps an empty measurement from passing as a match.
    const auto measured = container->title()->sizeThatFits({1000, 1000});
    EXPECT_GT(title.width(), 0.0);
    EXPECT_NEAR(title.width(), measured.width, 0.5) << "the text's own width";
    EXPECT_EQ(title.minX(), PlayerContainer::kLabelsLeft);
    EXPECT_EQ(sub.minX(), PlayerContainer::kLabelsLeft);
    // The two lines touch, and the free height is shared equally above and below them. Lines of 20
    // and 16 points in the 60-point bar leave (60 - 20 - 16) / 2 = 12, so the title would span 12
    // to 32 and the subtitle 32 to 48.
    const double margin = (60 - title.height() - sub.height()) / 2;
    EXPECT_NEAR(title.minY(), margin, 1e-9);
    EXPECT_NEAR(sub.maxY(), 60 - margin, 1e-9);
    const auto channelLine = container->channelTitle()->frame();
    EXPECT_EQ(channelLine.minX(), logo.minX() + 45 + 10);
    EXPECT_EQ(channelLine.maxX(), container->playPauseIcon()->frame().minX() - 10);

    // A line longer than the room ends before the icon, shortened.
    container->subTitle()->setText("Brødrene Fjære og Storbandet fra Nordkapp: Langt mot nord, i opptak fra i fjor");
    container->layoutSubviews();
    // The subtitle may come within 5 points of the icon, whereas the channel line above stops 10
    // points before it.
    EXPECT_EQ(container->subTitle()->frame().maxX(), container->playPauseIcon()->frame().minX() - 5);
    EXPECT_TRUE(container->subTitle()->truncatesOnPurpose());
    // Back to a short text, so that the next step changes only the height the labels ask for.
    container->subTitle()->setText("Intervju");
    container->layoutSubviews();

    // Labels that need 40 points each are held to half the bar.
    container->title()->setFont(gfx::Font::systemFont(30));
    container->subTitle()->setFont(gfx::Font::systemFont(30));
    // The step means something only if a label asks for more than 30 points, half of the 60-point
    // bar. Held to 30 each, the lines leave (60 - 30 - 30) / 2 = 0 points of margin and fill the
    // bar from edge to edge.
    ASSERT_GT(container->title()->sizeThatFits({1000, 1000}).height, 30.0);
    container->layoutSubviews();
    EXPECT_EQ(container->title()->frame().height(), 30.0);
    EXPECT_EQ(container->subTitle()->frame().height(), 30.0);
    EXPECT_EQ(container->title()->frame().minY(), 0.0);
    EXPECT_EQ(container->subTitle()->frame().maxY(), 60.0);
}

TEST_F(MiniPlayerBarTest, ALogoImageWithoutWidthPlacesTheChannelLineAfterTheLogoView) {
    loadChannel("yox2", "Yox 2");
    container->setFrame(gfx::Rect(0, 0, 375, 60));
    // With no image there is no picture width to add to the logo's left edge, so the line has to
    // start from the right edge of the view itself.
    container->channelIcon()->setImage(nullptr);
    container->layoutSubviews();
    const auto logo = container->channelIcon()->frame();
    EXPECT_EQ(container->channelTitle()->frame().minX(), logo.maxX() + 10);
}

TEST_F(MiniPlayerBarTest, ASimpleLogoChannelDrawsItsLogoLeftAligned) {
    loadChannel("yox1", "Yox 1");
    // The picture is 80 by 24 points, but the frame expected for this channel is 45 by 30: it does
    // not follow the picture here, as it does for yox_jazz.
    logoOfWidth(80);
    container->layoutSubviews();
    EXPECT_EQ(container->channelIcon()->frame(), gfx::Rect(24, 25, 45, 30));
    EXPECT_EQ(container->channelIcon()->contentMode(), ui::ContentMode::Left);
}

// ---- The pan that pulls the full-screen player up

TEST_F(MiniPlayerBarTest, APanFinishesOverHalfWayAndCancelsBelow) {
    // The expected values are 1.1 minus the finger's share of the height, held between 0.1 and
    // 0.99. At the top, 1.1 becomes 0.99; at 700 of 667 points, about 0.05 becomes 0.1.
    EXPECT_FLOAT_EQ(PlayerContainer::panProgress(0.8 * 667, 667), 0.3f);
    EXPECT_FLOAT_EQ(PlayerContainer::panProgress(0.3 * 667, 667), 0.8f);
    EXPECT_FLOAT_EQ(PlayerContainer::panProgress(0, 667), 0.99f);
    EXPECT_FLOAT_EQ(PlayerContainer::panProgress(700, 667), 0.1f) << "below the view";

    loadChannel();
    container->updatePlayProgress();
    facade->setCurrentChannel(container->currentChannel());
    // The touches go in through the window and start at the bar's centre, so the bar needs its
    // final frame before that point is taken.
    window->layoutIfNeeded();

    const auto height = RootViewController::shared()->view()->frame().height();
    struct Case {
        double releaseAt;  // share of the root view's height, from its top
        bool opens;
    };
    // The cancelled pan runs first. It has to leave the bar in its place and ready for use,
    // because the second pan starts from the bar's frame again.
    for (const Case c : {Case{0.8, false}, Case{0.3, true}}) {
        SCOPED_TRACE(c.releaseAt);
        // The root view fills the window.
        const gfx::Point start = container->frame().center();
        auto touch = ui::TouchDriver::down(*window, start);
        // A small move of 20 points is enough to begin the pan and create the updater. The long
        // move waits until the player is presented, so that there is a transition for its progress
        // to drive.
        ui::TouchDriver::move(touch, {start.x, start.y - 20}, 0.05);
        ASSERT_TRUE(container->percentUpdater()) << "the pan began";
        advance(0.25);  // the player is presented 0.2 s after the pan began
        ASSERT_TRUE(RootViewController::shared()->presentedViewController());
        ui::TouchDriver::move(touch, {start.x, c.releaseAt * height}, 0.3);
        EXPECT_NEAR(container->percentUpdater()->percentComplete(), 1.1 - c.releaseAt, 1e-6);
        ui::TouchDriver::up(touch, 0.35);
        // The updater is gone as soon as the finger lifts, while the transition still needs time
        // to finish or turn back. That is why the outcome is read a second later.
        EXPECT_FALSE(container->percentUpdater());
        advance(1.0);
        EXPECT_EQ(RootViewController::shared()->presentedViewController() != nullptr, c.opens);
        if (c.opens) {
            RootViewController::shared()->prepareForFullExitFullScreen();
            RootViewController::shared()->dismissViewControllerAnimated(false);
            advance(1.0);
        } else {
            EXPECT_EQ(container->frame().maxY(), height) << "the bar is back from under the cover";
            EXPECT_FALSE(RootViewController::shared()->fullScreenCover());
        }
    }
}

// VoiceOver has no pan: activating either of the bar's elements (its
// double tap lands as a tap on the element) opens the full-screen player,
// and the focus it leaves does not go back to the menu. Without VoiceOver a
// tap on the bar opens nothing; a finger pulls the player up.
TEST_F(MiniPlayerBarTest, VoiceOverOpensTheFullScreenPlayerFromEitherOfTheBarsElements) {
    loadChannel();
    container->updatePlayProgress();
    facade->setCurrentChannel(container->currentChannel());
    container->playerContainerPlayQueueUpdated(playQueue({{"programTitle", "Dagsnytt"}}));
    window->layoutIfNeeded();
    const auto presented = [] { return RootViewController::shared()->presentedViewController(); };
    for (const bool voiceOver : {false, true}) {
        ui::Accessibility::setVoiceOverRunning(voiceOver);
        // The braced list needs one element type, so both views are converted to Button pointers.
        // The same type also allows the comparison in the trace text.
        for (const auto& element : {std::shared_ptr<ui::Button>(container->radioplayerLabel()),
                                    std::shared_ptr<ui::Button>(container->leftAccessibilityButton())}) {
            SCOPED_TRACE(std::string(voiceOver ? "VoiceOver, " : "a finger, ") +
                         (element == container->radioplayerLabel() ? "the label" : "the texts"));
            // The focus starts on the tapped element and the list of posts is emptied, so whatever
            // is found there later was posted because of this tap.
            ui::Accessibility::setFocusedElement(element);
            ui::Accessibility::clearPosted();
            ASSERT_TRUE(ui::TouchDriver::tap(*element));
            advance(0.25);
            if (!voiceOver) {
                EXPECT_FALSE(presented());
                continue;
            }
            ASSERT_TRUE(std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented()));
            // Clearing the focus plays the part of VoiceOver leaving the bar. The second that
            // follows gives a delayed post time to arrive; no post at all is also accepted, as
            // long as none points at the menu button.
            ui::Accessibility::setFocusedElement(nullptr);
            advance(1.0);
            for (const auto& posted : ui::Accessibility::posted())
                EXPECT_NE(posted.element.lock(), RootViewController::shared()->burgerButton())
                    << "the focus stays with the opening player";
            // The player has to be closed before the next element is tapped, or the next round
            // would find this one still presented and pass without opening anything.
            RootViewController::shared()->prepareForFullExitFullScreen();
            RootViewController::shared()->dismissViewControllerAnimated(false);
            advance(1.0);
        }
    }
}

// ---- The play/pause icon

TEST_F(MiniPlayerBarTest, TheIconFollowsPlayAndPauseButNotWhileCasting) {
    loadChannel();
    container->title()->setText("Dagsnytt");
    container->updatePlayProgress();
    const auto playIcon = gfx::Image::named("icon_playFilled_dark.png");

    container->playPauseUpdated(nullptr);
    advance(0.3);
    EXPECT_EQ(container->playPauseIcon()->image(), playIcon);
    // A missing label would pass this check, since it is read as an empty text. The next check
    // rules that out by requiring the programme's name.
    EXPECT_NE(container->playPauseButton()->accessibilityLabel().value_or(""), "Pause");
    EXPECT_NE(container->playPauseButton()->accessibilityLabel().value_or("").find("Dagsnytt"), std::string::npos);

    container->clearPlayerData();
    container->playPauseUpdated(nullptr);
    EXPECT_FALSE(container->playPauseButton()->accessibilityLabel()) << "nothing loaded, nothing to play";

    connectCast();
    container->updatePlayProgress();
    auto status = std::make_shared<cast::MediaStatus>();
    status->playerState = cast::MediaPlayerState::Playing;
    container->updateIconStausFromChromecast(status);
    // The expected icon is asked of the facade with the same status, so this checks that the bar
    // uses the facade's answer, not which picture that is.
    EXPECT_EQ(container->playPauseIcon()->image(), facade->getPlayPauseForPlayer(status, true, true, true));
    const auto castIcon = container->playPauseIcon()->image();
    // This is the local player's own notification. The wait gives a listener time to change the
    // icon, so an unchanged one shows that the notification had no effect while casting.
    base::NotificationCenter::defaultCenter()->post(RadioPlayerController::kPlayPauseNotification);
    advance(0.3);
    EXPECT_EQ(container->playPauseIcon()->image(), castIcon) << "the receiver set it";
}

// What VoiceOver and a finger find on the bar: the texts as one element,
// and a play/pause button only while something is loaded, named after the
// programme the bar shows, whichever line holds it.
TEST_F(MiniPlayerBarTest, TheBarsElementsNameWhatIsLoaded) {
    container->setFrame(gfx::Rect(0, 0, 375, 60));
    const auto texts = container->leftAccessibilityButton();
    const auto button = container->playPauseButton();
    EXPECT_EQ(container->rightAccessibiltyButton(), button) << "the texts hand the focus on to the button";

    // Nothing has been loaded yet, so this layout pass has to produce the empty state by itself:
    // no button to press, no icon and no text element.
    container->layoutSubviews();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(container->playPauseIcon()->isHidden());
    EXPECT_TRUE(texts->accessibilityElementsHidden()) << "an empty bar has nothing to read";

    // Loaded without a play/pause change yet, as on the very first start.
    loadChannel();
    logoOfWidth(45);
    container->playerContainerPlayQueueUpdated(playQueue({{"programTitle", "Dagsnytt"}}));
    // The programme is in the single line and not in the title here. This makes sure of that
    // before the button's label is checked, because the label has to find the name in either
    // place.
    ASSERT_EQ(container->channelTitle()->text(), "Dagsnytt");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(container->playPauseIcon()->isHidden());
    EXPECT_EQ(container->playPauseIcon()->image(), gfx::Image::named("icon_playFilled_dark.png"));
    EXPECT_EQ(button->accessibilityLabel(), "Spill Dagsnytt");
    EXPECT_EQ(texts->accessibilityLabel(), "Dagsnytt");
    EXPECT_FALSE(texts->accessibilityElementsHidden());

    // A live element moves the programme from the single line to the title. The text element then
    // reads both lines, joined by a comma, while the button goes on naming the programme alone.
    container->playerContainerPlayQueueUpdated(
        playQueue({{"programTitle", "Dagsnytt"}, {"liveElement", element({{"type", "Programme"}, {"title", "Intervju"}})}}));
    EXPECT_EQ(texts->accessibilityLabel(), "Dagsnytt, Intervju");
    container->updatePlayProgress();
    container->playPauseUpdated(nullptr);
    EXPECT_EQ(button->accessibilityLabel(), "Spill Dagsnytt");
}

// A logo keeps its proportions: the logo view takes the picture's own size.
TEST_F(MiniPlayerBarTest, ALogoIsDrawnAtItsOwnSize) {
    loadChannel("yox_jazz", "Jazz");
    container->setFrame(gfx::Rect(0, 0, 375, 60));
    // A width of 67 differs from the 45 points used elsewhere, so a fixed frame would show. The
    // image is 67 by 24 points, and the channel line starts at 24 + 67 + 10 = 101.
    logoOfWidth(67);
    container->layoutSubviews();
    EXPECT_EQ(container->channelIcon()->frame(), gfx::Rect(18 + 6, 25, 67, 24));
    EXPECT_EQ(container->channelTitle()->frame().minX(), 18 + 6 + 67 + 10);
}

// ---- The keep-alive tick and the timing values

TEST_F(MiniPlayerBarTest, TheTickCountsOnlyPlayedSecondsOfAChannel) {
    loadChannel();
    container->updatePlayProgress();
    // The nine seconds must include a tick. The entry found below shows that one ran, so a count
    // of 0 means the paused time was left out and not that nothing happened.
    advance(9.0);
    EXPECT_EQ(container->numberOfSecondsChannelPlayed(), 0) << "paused";
    EXPECT_TRUE(nowPlaying().isDictionary()) << "the entry is written at every tick";
}

TEST_F(MiniPlayerBarTest, TheDistanceBehindLiveAddsThePauseToTheChosenOffset) {
    loadChannel();
    container->updatePlayProgress();
    // The offset is negative, in seconds back from live, and the interval is the same distance as
    // a positive number. No pause has been added here, so -300 gives exactly 300.
    container->setFullscreenPlayerOffset(-300);
    EXPECT_EQ(container->intervalBehindLive(), 300.0);
    EXPECT_EQ(container->currentItemDuration(), RuntimeSettings::defaultLiveBufferDuration());
    EXPECT_FALSE(container->isPlayingLive());
    // The limit lies at 15 seconds and is itself outside: 14.9 behind is still live, 15.0 is not.
    container->setFullscreenPlayerOffset(-14.9);
    EXPECT_TRUE(container->isPlayingLive());
    container->setFullscreenPlayerOffset(-15.0);
    EXPECT_FALSE(container->isPlayingLive());
    // Every ordered comparison with NaN is false, so a test for live written as "not 15 or more"
    // would answer true. The checks hold it to false.
    container->setFullscreenPlayerOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(container->intervalBehindLive()));
    EXPECT_FALSE(container->isPlayingLive()) << "not a number is not live";
}

// ---- The system's now-playing entry

TEST_F(MiniPlayerBarTest, TheEntryOfAChannelNamesTheProgrammeTheChannelAndWhatIsOnAir) {
    loadChannel();
    container->updatePlayProgress();
    // The entry is filled beforehand with a foreign key and an old artwork. That shows whether the
    // update writes into the existing entry or replaces it as a whole.
    auto before = base::Value(base::Dictionary{{"kept", "yes"}, {Center::kArtwork, "old artwork"}});
    Center::defaultCenter()->setNowPlayingInfo(before);
    container->title()->setText("");
    container->channelTitle()->setText("Dagsnytt");
    container->subTitle()->setText("");
    container->updateSystemNowPlaying();
    auto info = nowPlaying();
    EXPECT_EQ(info[Center::kTitle].stringValue(), "Dagsnytt") << "the single line stands in for the title";
    EXPECT_EQ(info[Center::kArtist].stringValue(), "Yox 2");
    EXPECT_EQ(info[Center::kAlbumTitle].stringValue(), "");
    EXPECT_EQ(info[Center::kPlaybackRate].doubleValue(), 0.0);
    EXPECT_EQ(info[Center::kElapsedPlaybackTime].doubleValue(), 0.0);
    EXPECT_EQ(info[Center::kPlaybackDuration].doubleValue(), 0.0);
    EXPECT_EQ(info["kept"].stringValue(), "yes") << "keys not written keep their values";
    EXPECT_EQ(info[Center::kArtwork].stringValue(), "old artwork") << "no channel artwork yet";

    // The image is set directly, without a download. The entry has to wrap this same image, so the
    // comparison is by identity and not by pixels.
    auto art = gfx::Image::filled(4, 4, gfx::Pixel{255, 0, 0, 255});
    container->setLastChannelImage(art);
    container->updateSystemNowPlaying();
    auto artwork = nowPlaying()[Center::kArtwork].objectAs<media::MediaItemArtwork>();
    ASSERT_TRUE(artwork);
    EXPECT_EQ(artwork->image(), art);
}

TEST_F(MiniPlayerBarTest, TheEntryOfAProgrammeGivesTheDayThePositionAndTheDuration) {
    startProgramme();
    container->updateSystemNowPlaying();
    auto info = nowPlaying();
    const auto& element = facade->currentMediaElementDO();
    EXPECT_EQ(info[Center::kArtist].stringValue(), element->title().value_or(""));
    // The word expected for the title depends on this date, so it is checked first. If the sample
    // programme changed, the test would stop here and not at a puzzling title.
    ASSERT_EQ(element->episodeNumberOrDate(), "01.12.2026");
    EXPECT_EQ(info[Center::kTitle].stringValue(), "I går") << "the day of the episode, the day before the test's";
    EXPECT_EQ(info[Center::kPlaybackRate].doubleValue(), 1.0);
    EXPECT_EQ(info[Center::kPlaybackDuration].doubleValue(), double(controller()->currentItemDuration()));
    EXPECT_GT(info[Center::kPlaybackDuration].doubleValue(), 0.0);
    // The position is read once for the entry and once more here, and it may move in between, so
    // it gets a tolerance. The duration does not change and is compared exactly.
    EXPECT_NEAR(info[Center::kElapsedPlaybackTime].doubleValue(), controller()->progressFromZeroInSeconds(), 1e-3);

    // The tick's second line is the chapter at the play position.
    advance(PlayerContainer::kKeepAliveInterval);
    // The wait lasts one keep-alive interval, enough for a tick. The index point is read after it,
    // so that the label, the entry's album title and the facade all refer to the same play
    // position.
    const auto point = facade->currentPlayingIndexPoint();
    ASSERT_TRUE(point && point->title());
    EXPECT_EQ(container->subTitle()->text(), *point->title());
    EXPECT_EQ(nowPlaying()[Center::kAlbumTitle].stringValue(), *point->title());
}

TEST_F(MiniPlayerBarTest, TheEntryOfADatedItemIsTitledWithItsDayOrDate) {
    struct Case {
        const char* episodeNumberOrDate;
        const char* title;
    };
    // By the fixture's clock the first two rows are today and yesterday, which become words. An
    // older day gets its weekday in front of the date, and a text that is no date gives an empty
    // title, not the text itself.
    test::forEachRow(
        {
            Case{"02.12.2026", "I dag"},
            Case{"01.12.2026", "I går"},
            Case{"03.02.2017", "Fredag 03.02.2017"},
            Case{"Episode 4", ""},
        },
        [&](const Case& c) {
            // Placing the element on the facade is enough; nothing has to play or be fetched for
            // the entry to be written. Each row replaces the element of the row before.
            facade->setCurrentMediaElementDO(MediaElementDO::createFromDictionary(
                base::Dictionary{{"id", "NEDL1"}, {"title", "Nedlastet"}, {"episodeNumberOrDate", c.episodeNumberOrDate}}));
            container->updatePlayProgress();
            container->updateSystemNowPlaying();
            EXPECT_EQ(nowPlaying()[Center::kTitle].stringValue(), c.title) << c.episodeNumberOrDate;
            EXPECT_EQ(nowPlaying()[Center::kArtist].stringValue(), "Nedlastet") << c.episodeNumberOrDate;
        });
}

// ---- The channel artwork

TEST_F(MiniPlayerBarTest, TheArtworkOfOneURLIsDownloadedOnceAndOnlyTheLastAsked) {
    test::TestHttpServer images;
    // Every picture is a single colour whose red value serves as its mark: 10, 20 or 30 tells
    // later which address an image came from.
    const auto png = [](std::uint8_t red) {
        auto data = gfx::Image::filled(2, 2, gfx::Pixel{red, 0, 0, 255})->pngData();
        return test::TestHttpServer::Answer::text(std::string(data.begin(), data.end()), "image/png");
    };
    images.answer("/a.png", png(10));
    auto slow = png(20);
    // The delay makes the answer for /b.png arrive after the one for /c.png, although it was asked
    // for first.
    slow.delay = 0.3;
    images.answer("/b.png", slow);
    images.answer("/c.png", png(30));

    container->updateChannelImage(images.url("/a.png"));
    // The second call follows before the answer to the first has been handled, so the one request
    // counted below shows that a download under way is not started again.
    container->updateChannelImage(images.url("/a.png"));
    ASSERT_TRUE(runUntil([&] { return container->lastChannelImage() != nullptr; }));
    EXPECT_EQ(images.requestsFor("/a.png").size(), 1u);
    const auto first = container->lastChannelImage();

    // While the next one loads, the one before stays.
    container->updateChannelImage(images.url("/b.png"));
    EXPECT_EQ(container->lastChannelImage(), first);
    container->updateChannelImage(images.url("/c.png"));
    ASSERT_TRUE(runUntil([&] { return container->lastChannelImage() != first; }));
    // The condition is never true, so this waits out the full 0.6 s, twice the delay of /b.png.
    // Its answer has then had time to arrive, and the pixel check shows that it did not replace
    // /c.png.
    runUntil([&] { return false; }, 0.6);
    ASSERT_TRUE(container->lastChannelImage());
    EXPECT_EQ(container->lastChannelImage()->pixelAt(0, 0).r, 30) << "an earlier URL's late answer is dropped";

    container->updateChannelImage(std::nullopt);
    EXPECT_FALSE(container->lastChannelImage()) << "no URL, no artwork";
}

}  // namespace
}  // namespace radio
