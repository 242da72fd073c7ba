/*
 * Checks the full-screen on-demand player from outside: its clock, scrub bar, chapter list,
 * images, gestures and layout, and what it leaves running when it goes. The first fixture feeds a
 * local playlist into the shared player container, presents the player over the root, and lets
 * time pass with advance() so that ticks and retries run before labels are read. load() comes
 * before open() where a test needs a duration from the start; the scrub bar tests turn that order
 * round to watch the waiting. The second fixture resizes the shared main screen before each player
 * is made and loads the view without presenting it.
 */
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "pages/players/FullPlayerIndexPointsViewController.h"
#include "pages/players/OnDemandScrubBarView.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/PodcastPlaybackObject.h"
#include "playback/RadioPlayerController.h"
#include "services/LiveElementsPollingManager.h"

#include "core/ChannelDO.h"
#include "core/MediaElementDO.h"
#include "core/YoxDateFormatter.h"
#include "downloads/OfflineMediaObject.h"

#include "base/FileSystem.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "shell/RootFixture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScreenDriver.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/VolumeView.h"
#include "uikit/YoxLabel.h"

#include <cmath>
#include <fstream>

namespace radio {
namespace {

// The on-demand player over the root on a 375 x 667 phone, for a programme
// with three chapters played from a local playlist on the real local player.
class FullscreenPlayerOnDemandViewControllerTest : public test::RootFixture {
protected:
    // The base set-up runs before the shared objects are fetched. The chapters start at 0, 600 and
    // 3000 seconds, and the element says one hour whatever length load() later plays, so a test
    // can tell the item's duration from the element's.
    void SetUp() override {
        RootFixture::SetUp();
        container = PlayerContainer::shared();
        facade = PlayerInterface::shared();
        element = MediaElementDO::createFromDictionary(base::Dictionary{
            {"id", "p1"},
            {"title", "Morgenprat"},
            {"duration", "PT1H"},
            {"shortIndexPoints",
             base::Array{base::Dictionary{{"title", "Innledning"}, {"startPoint", "PT0S"}},
                         base::Dictionary{{"title", "Intervjuet"}, {"startPoint", "PT10M"}},
                         base::Dictionary{{"title", "Avslutning"}, {"startPoint", "PT50M"}}}}});
    }
    // The programme on the local player, paused at its start.
    void load(int seconds) {
        // The length is part of the name, so playlists of different lengths never overwrite one
        // another within a test.
        const std::string path = base::FileSystem::join(home(), "programme" + std::to_string(seconds) + ".m3u8");
        // One segment entry carries the whole length, which is where the item's duration comes
        // from. The stream is a temporary, closed at the end of this statement, so the playlist is
        // complete on disk before the player is given its address.
        std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" << seconds
                            << "\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:" << seconds << ",\nseg0.mp3\n#EXT-X-ENDLIST\n";
        const auto& controller = container->playerController();
        // Remembered so that the wait below ends on a new item and not on one that was already
        // there.
        auto before = controller->currentPlayerItem();
        controller->setURL(*net::URL::fileURLWithPath(path), 0, false, {}, true, {});
        // A failed ASSERT in a helper returns from the helper only; the calling test runs on.
        ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }, 10));
        // The same id as the element's, so the container's current programme and the one on screen
        // agree.
        container->setCurrentProgramId(std::string("p1"));
        ASSERT_EQ(facade->currentItemDuration(), seconds);
    }
    // Keeps the fixture's own reference in player, which elapsed() needs, and gives the unanimated
    // presentation a second to settle. Tests that must act between loading the view and presenting
    // it do these steps by hand instead.
    void open(std::shared_ptr<FullscreenPlayerOnDemandViewController> made) {
        player = std::move(made);
        root().presentViewController(player, false);
        advance(1);
    }
    // Moves the playback, gives the seek a tenth of a second, then has the controller refresh its
    // range start. The labels change only with the player's own tick, so callers advance about
    // another half second before reading them.
    void seekTo(float seconds) {
        container->playerController()->seekToLocation(seconds);
        advance(0.1);
        container->playerController()->updateRangeStart();
    }
    std::string elapsed() const { return player->timeAtPlayhead()->text(); }
    std::size_t events(const std::string& name) const {
        // Held in one local so that both iterators below come from the same container.
        const auto all = analytics();
        return std::count(all.begin(), all.end(), name);
    }

    std::shared_ptr<PlayerContainer> container;
    std::shared_ptr<PlayerInterface> facade;
    std::shared_ptr<MediaElementDO> element;
    // A strong reference: as long as it is set the screen stays alive even after being dismissed,
    // so tests about its end must reset it.
    std::shared_ptr<FullscreenPlayerOnDemandViewController> player;
};

TEST_F(FullscreenPlayerOnDemandViewControllerTest, TheClockShowsTheElapsedTimeTheLengthAndTheChapter) {
    load(3600);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, true));
    EXPECT_FALSE(player->displayDelayed()) << "appearing lays the scrub area out";
    EXPECT_EQ(player->titleLabel()->text(), "Morgenprat");
    // The leading blank belongs to the text: a single-digit first part is padded, as in " 1:00:00"
    // and " 0:00", while "10:00" has none.
    EXPECT_EQ(player->length()->text(), " 1:00:00");
    ASSERT_TRUE(player->scrubScrollView());
    EXPECT_EQ(player->waveformWidth(), 720) << "720 points an hour";

    seekTo(600);
    advance(0.45);
    EXPECT_EQ(elapsed(), "10:00");
    EXPECT_EQ(player->subtitle()->text(), "Innledning") << "the chapter at 10 minutes counts only after 600 s";
    // ":00" becomes " minutter" and the length's colons blanks, as the
    // screen reader's text is written.
    EXPECT_EQ(player->timeAtPlayhead()->accessibilityLabel(), std::optional<std::string>("10 minutter av  1 00 00"));
    // 700 seconds is 11:40, past the second chapter's start at 600 and short of the third's at
    // 3000.
    seekTo(700);
    advance(0.45);
    EXPECT_EQ(elapsed(), "11:40");
    EXPECT_EQ(player->subtitle()->text(), "Intervjuet");
    EXPECT_FALSE(player->timeAtPlayhead()->isHidden());

    // Dragging: the ratio is held to the item, the next tick leaves the
    // dragged text alone and hides it, the one after shows the position.
    for (auto [ratio, text] : {std::pair{1.3f, " 1:00:00"}, std::pair{-0.2f, " 0:00"}, std::pair{0.5f, "30:00"}}) {
        // With a 3600 second item, 1.3 is held to 1 and gives the full hour, -0.2 is held to 0,
        // and 0.5 gives 1800 seconds, "30:00". The order matters: 0.5 comes last, so "30:00" is
        // the text the next tick has to leave alone.
        player->setProgressText(ratio);
        EXPECT_EQ(elapsed(), text);
    }
    // The dragged 1800 seconds and the played 700 both lie between 600 and 3000, so the chapter is
    // the same for either position.
    EXPECT_EQ(player->subtitle()->text(), "Intervjuet");
    advance(0.45);
    EXPECT_EQ(elapsed(), "30:00");
    EXPECT_TRUE(player->timeAtPlayhead()->isHidden());
    advance(0.45);
    // Back at 700 seconds: setting the progress text changed the label without seeking.
    EXPECT_EQ(elapsed(), "11:40");
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, AShortProgrammeStartsWithoutElapsedTimeAndAShortWaveform) {
    load(90);
    // Built by hand and not with open(), because "old" has to be put in the label after the view
    // is loaded and before it appears. Only then does the empty text below prove that appearing
    // clears it.
    player = FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false);
    player->loadViewIfNeeded();
    player->timeAtPlayhead()->setText("old");
    root().presentViewController(player, false);
    EXPECT_EQ(elapsed(), "") << "under an hour the label starts empty";
    // 720 points an hour times 90 / 3600 is 18. The element still says one hour, so the width
    // follows the loaded item.
    EXPECT_EQ(player->waveformWidth(), 18);
    advance(0.5);
    EXPECT_EQ(elapsed(), " 0:00");

    // At the item's end the button offers play again.
    seekTo(90);
    advance(0.45);
    EXPECT_EQ(player->playPauseButton()->accessibilityLabel(), std::optional<std::string>("Spill"));
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, TheScrubBarIsBuiltOnceTheDurationIsKnown) {
    // Opened before load(), so the player appears while no duration can be had.
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    EXPECT_FALSE(player->scrubScrollView()) << "no duration yet";
    // Many layouts while waiting still leave one retry at a time.
    for (int i = 0; i < 5; ++i) player->updateDisplayElements();
    // Nothing asks for a layout after this, so the bar checked below has to come from the player's
    // own retry.
    load(3600);
    advance(0.1);
    ASSERT_TRUE(player->scrubScrollView());
    // The accessor hands out a more general type; the cast checks that the real on-demand bar was
    // built.
    EXPECT_TRUE(std::dynamic_pointer_cast<OnDemandScrubBarView>(player->scrubScrollView()));
    EXPECT_EQ(player->scrubScrollView()->superview(), player->view().get());
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, TheScrubBarStopsWaitingForADurationAfterTenSeconds) {
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    EXPECT_TRUE(player->isWaitingForDuration());
    // open() has already let one second pass, so this reaches about 9.5 seconds, just inside the
    // limit, and the next step about 11, just past it.
    advance(8.5);
    EXPECT_TRUE(player->isWaitingForDuration());
    advance(1.5);
    EXPECT_FALSE(player->isWaitingForDuration()) << "the waiting ended";
    // The retries are over by now, so a duration arriving late needs the explicit layout call
    // below to get its bar.
    load(3600);
    player->updateDisplayElements();  // as the container does once the duration is known
    EXPECT_TRUE(player->scrubScrollView());
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, EachPlayerKeepsItsOwnWaveformWidth) {
    load(3600);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    auto first = player;
    auto second = FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false);
    // Loading the view is enough to work out the width; the second player is never presented, so
    // the first stays on screen throughout.
    second->loadViewIfNeeded();
    EXPECT_EQ(second->waveformWidth(), 720);
    // Drops the test's reference while the first player is still presented, so that anything the
    // second's end touched would show in the first's width.
    second.reset();
    EXPECT_EQ(first->waveformWidth(), 720) << "the second's end resets nothing of the first";
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, LeavingTheScreenByAnyRoadStopsItsClock) {
    load(3600);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    ASSERT_TRUE(player->ticker() && player->ticker()->isValid());
    // Dismissed without its close button.
    root().dismissViewControllerAnimated(false);
    advance(1);
    EXPECT_FALSE(player->ticker());
    // Taken before the fixture's reference is dropped. It expires only when no other owner is
    // left, be it the root, a timer or a pending callback.
    std::weak_ptr<FullscreenPlayerOnDemandViewController> gone = player;
    player.reset();
    advance(5);
    EXPECT_TRUE(gone.expired()) << "no timer holds the screen";

    // The second road, the player's own close button. Here the fixture keeps its reference, so the
    // closing state can be read after the tap, and the ticker must be gone at once, before any
    // time passes.
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    player->closeButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isClosing());
    EXPECT_FALSE(player->ticker());
    advance(1);
    EXPECT_FALSE(root().presentedViewController());
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, ItsEndStopsTheLiveFollowingOnlyWhenNoChannelIsLoaded) {
    const auto& poller = LiveElementsPollingManager::shared();
    for (bool channel : {true, false}) {
        SCOPED_TRACE(channel);
        container->setCurrentChannel(channel ? ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}})
                                             : nullptr);
        // Switched on again in each pass, so that updates found off afterwards were stopped by
        // this player's end and not left over from before.
        poller->resumeUpdates();
        open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
        root().dismissViewControllerAnimated(false);
        advance(1);
        // The check follows the release directly: with a channel loaded the polling must still be
        // on, without one it must be off.
        player.reset();
        EXPECT_EQ(poller->automaticUpdateEnabled(), channel);
    }
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, EachKindOfItemTakesItsImageFromItsOwnPlace) {
    // A downloaded item's cover is read from its file, without the network.
    const std::string cover = base::FileSystem::join(home(), "cover.png");
    const auto png = gfx::Image::filled(40, 40, gfx::Pixel{200, 10, 10, 255})->pngData();
    // The temporary stream closes with the statement, so the whole picture is on disk before the
    // player looks for it.
    std::ofstream(cover, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    auto offline = std::make_shared<OfflineMediaObject>();
    offline->setMediaElement(element);
    offline->setFullImagePath(cover);
    open(FullscreenPlayerOnDemandViewController::initWithOfflineMediaObject(offline, false));
    // The player takes the element out of the downloaded object, the same instance and not a copy.
    EXPECT_EQ(player->mediaElement(), element);
    advance(1);
    ASSERT_TRUE(player->imageView()->image());
    // 40 pixels is the width of the cover made above, which tells it from some other picture.
    EXPECT_EQ(player->imageView()->image()->pixelWidth(), 40);
    // The root has to be free again before the next player is presented over it.
    root().dismissViewControllerAnimated(false);
    advance(1);

    // A podcast's image is an address: a path in its place is never read.
    auto episode = std::make_shared<PodcastPlaybackObject>("e1", "http://127.0.0.1:9/e1.mp3", "Episoden", cover);
    open(FullscreenPlayerOnDemandViewController::initWithPodcast(episode, false));
    advance(1);
    EXPECT_FALSE(player->imageView()->image());
    EXPECT_TRUE(player->openPlayListButton()->isHidden()) << "a podcast has no list page";
    EXPECT_TRUE(player->helptext()->isHidden()) << "nor a page of chapters to swipe up to";
    ASSERT_TRUE(player->pagingScrollView());
    // One page and a single point, against the two full pages that a programme with chapters gets.
    EXPECT_EQ(player->pagingScrollView()->contentSize().height, player->pagingScrollView()->frame().height() + 1);
    // Nor is the receiver's.
    player->setImagesFromCast(cover);
    EXPECT_FALSE(player->imageView()->image());
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, TheHelpTextShowsUntilTheListIsFirstOpened) {
    load(3600);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    EXPECT_FALSE(player->helptext()->isHidden());
    // The route button takes its placeholder's place.
    ASSERT_TRUE(player->airplayButton());
    // The route button is a volume view with its slider turned off. It lies exactly over the
    // placeholder, which keeps its frame but is made invisible.
    EXPECT_FALSE(player->airplayButton()->showsVolumeSlider());
    EXPECT_EQ(player->airplayButton()->frame(), player->airplayPosition()->frame());
    EXPECT_EQ(player->airplayPosition()->alpha(), 0);
    // Measured while the help text still shows; the second player's button is compared with it.
    const double listTop = player->openPlayListButton()->frame().minY();
    player->openPlayList(*player->openPlayListButton());
    // Opening the list stores the key at once. The next player is a new object, so what hides its
    // help text has to come from stored state and not from the first player.
    EXPECT_FALSE(base::UserDefaults::standard()->objectForKey("HELPTEXT_FULLSCREEN_HIDDEN").isAbsent());
    root().dismissViewControllerAnimated(false);
    advance(1);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    EXPECT_TRUE(player->helptext()->isHidden());
    // Without the help text the list button stands 7 points lower.
    EXPECT_EQ(player->openPlayListButton()->frame().minY(), listTop + 7);
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, TheListButtonOpensAndClosesTheListAndTheSwipeReshapesThePage) {
    load(3600);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    auto paging = player->pagingScrollView();
    ASSERT_TRUE(paging && player->indexPointsVC());
    // The paging view's height is the unit for what follows: the player is page one, the chapter
    // list begins at this offset, and the content is two of them tall.
    const double page = paging->frame().height();
    EXPECT_EQ(player->programDetails()->frame().minY(), page);
    EXPECT_EQ(paging->contentSize().height, 2 * page);
    // The picture darkens as the list comes, under the compact player's texts.
    auto dimming = player->imageView()->subviews().at(0);
    // Fully clear while the list is closed; it reaches 0.6 when the list is fully open and returns
    // to 0 on closing.
    EXPECT_EQ(dimming->alpha(), 0);

    player->openPlayList(*player->openPlayListButton());
    advance(1);
    EXPECT_EQ(paging->contentOffset().y, page);
    // The panel updates itself only while its page shows: true here, false again after the list is
    // closed.
    EXPECT_TRUE(player->indexPointsVC()->performUpdates());
    EXPECT_EQ(player->imageView()->frame().height(), 250);
    EXPECT_NEAR(dimming->alpha(), 0.6, 1e-6);
    EXPECT_EQ(player->scrubScrollCenterY(), 155);
    // Lays the bar out around the centre just checked: 155 less half of a 40 point bar gives the
    // top at 135.
    player->updateDisplayElements();
    EXPECT_EQ(player->scrubScrollView()->frame().minY(), 135);
    EXPECT_EQ(events("Odm-player/Playlist-open/p1"), 1u);

    // Layouts keep the panel; another element gets a new one, which takes
    // the page as it stands.
    auto panel = player->indexPointsVC();
    player->updateDisplayElements();
    advance(0.2);
    EXPECT_EQ(player->indexPointsVC(), panel);
    // The same contents and id in a different object: that alone is enough for the panel to be
    // replaced.
    player->setMediaElement(MediaElementDO::createFromDictionary(element->toDictionary()));
    advance(0.2);
    EXPECT_NE(player->indexPointsVC(), panel);
    EXPECT_TRUE(player->indexPointsVC()->performUpdates());
    EXPECT_EQ(player->programDetails()->superview(), paging.get());
    EXPECT_EQ(player->programDetails()->frame().minY(), page);
    // Counts the tables left in the paging view. Exactly one means that the old panel's table was
    // taken out when the new one came in.
    std::size_t tables = 0;
    for (const auto& v : paging->subviews()) tables += std::dynamic_pointer_cast<ui::TableView>(v) ? 1 : 0;
    EXPECT_EQ(tables, 1u);

    // The same call as before now closes the list, as it acts on the page's present state.
    player->openPlayList(*player->openPlayListButton());
    advance(1);
    EXPECT_EQ(paging->contentOffset().y, 0);
    EXPECT_FALSE(player->indexPointsVC()->performUpdates());
    EXPECT_EQ(events("Odm-player/Playlist-closed/p1"), 1u);
    EXPECT_EQ(dimming->alpha(), 0);

    // A fifth of the way the date and the cast text are gone.
    paging->setContentOffset({0, page / 5});
    // The fade may run past zero on the way down the page, so the check is at most zero, not
    // equality.
    EXPECT_LE(player->datetime()->alpha(), 0);
    EXPECT_LE(player->castingTo()->alpha(), 0);
}

// On the list page the list button's top stands inside the play/pause
// button's; its icon shows under it. A tap on play/pause only plays or
// pauses, a tap on the icon only closes the list.
TEST_F(FullscreenPlayerOnDemandViewControllerTest, OnTheListPagePlayPauseAndTheListButtonEachTakeTheirOwnTaps) {
    load(3600);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    auto paging = player->pagingScrollView();
    ASSERT_TRUE(paging);
    EXPECT_EQ(ui::ScreenDriver::tap("playList"), "");
    advance(1);
    const double page = paging->frame().height();
    ASSERT_EQ(paging->contentOffset().y, page);
    // Read only after the list is open, since the button moves with the page.
    const auto play = player->playPauseButton()->frame();
    const auto list = player->openPlayListButton();
    // The ground for the whole test: if the two frames did not overlap, the taps below would prove
    // nothing about which button takes them.
    ASSERT_TRUE(play.intersects(list->frame()));
    // The icon sits inside the button, so its bounds are converted to the player's view before
    // they are compared with the play button's frame.
    EXPECT_GE(list->imageView()->convertRect(list->imageView()->bounds(), player->view().get()).minY(), play.maxY());
    EXPECT_LE(list->frame().maxY(), paging->frame().minY()) << "the icon stands above the list";

    // Only a change from this value is checked, so the test holds whether playback was running or
    // paused at this point.
    const bool playing = container->playerController()->isPlaying();
    EXPECT_EQ(ui::ScreenDriver::tap("playPause"), "");
    advance(1);
    EXPECT_EQ(paging->contentOffset().y, page);
    EXPECT_NE(container->playerController()->isPlaying(), playing);
    EXPECT_FALSE(list->isHighlighted());

    EXPECT_EQ(ui::ScreenDriver::tap("playList"), "");
    advance(1);
    EXPECT_EQ(paging->contentOffset().y, 0);
    // Still the opposite of the first state: the tap on the icon closed the list without toggling
    // playback a second time.
    EXPECT_NE(container->playerController()->isPlaying(), playing);
    EXPECT_FALSE(player->playPauseButton()->isHighlighted());
}

TEST_F(FullscreenPlayerOnDemandViewControllerTest, PullingDownGrowsTheImageAndReleasingFarEnoughCloses) {
    load(3600);
    open(FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false));
    auto paging = player->pagingScrollView();
    // The resting height and position, against which the pulled page is measured.
    const double image = player->imageView()->frame().height();
    const double play = player->playPauseButton()->frame().minY();
    // A pull of 150 points splits up: the picture grows by 50 and the play button moves down by
    // 100. The close button's scale fits 1 + pull / 300, giving 1.5 here and 2.0 at 300.
    paging->setContentOffset({0, -150});
    EXPECT_EQ(player->imageView()->frame().height(), image + 50);
    EXPECT_EQ(player->playPauseButton()->frame().minY(), play + 100);
    EXPECT_DOUBLE_EQ(player->closeButton()->transform().a, 1.5);
    paging->setContentOffset({0, -300});
    EXPECT_DOUBLE_EQ(player->closeButton()->transform().a, 2.0) << "the close button grows on";
    // Back to rest, so that the drag below starts from the top of the page.
    paging->setContentOffset({0, 0});

    // A finger pulling the page well down and letting go closes it.
    double lowest = 0;
    // The handler already in place is copied into the capture before the assignment replaces it,
    // and is still called for each scroll, so the page keeps reacting as usual. The wrapper only
    // notes the lowest offset, because the offset left after the release no longer tells how far
    // the pull went.
    paging->did_scroll = [&, inner = paging->did_scroll](ui::ScrollView& s) {
        lowest = std::min(lowest, s.contentOffset().y);
        inner(s);
    };
    ASSERT_TRUE(test::drag("image", 0, 250));
    EXPECT_LT(lowest, -80);
    advance(1);
    EXPECT_TRUE(player->isClosing());
    EXPECT_FALSE(root().presentedViewController());
}

}  // namespace
}  // namespace radio

namespace radio {
namespace {

// The screen's size picks the shifts of the texts and the skip buttons' spread.
class OnDemandPlayerScreenSizeTest : public test::RootFixture {
protected:
    // The main screen is shared by the whole process. Its bounds go back to 375 x 667 before the
    // base tears down, so that later tests lay out on the size they expect.
    void TearDown() override {
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, 667));
        RootFixture::TearDown();
    }
};

TEST_F(OnDemandPlayerScreenSizeTest, TheHeightShiftsTheTextsAndTheWidthSpreadsTheSkips) {
    // The first two fields are the screen; upper is the expected shift of the title, lower that of
    // the clock row, and skip the distance of each skip button from the middle.
    struct Case {
        double width, height, upper, lower, skip;
    };
    // The sizes sit on both sides of the limits: width 321 spreads the skips by 40 and 322 by 50,
    // height 700 shifts the texts by 80 and 150 and 701 by 120 and 220. In the first case the
    // title stands at 197 + 80 = 277 and the length at 269 + 150 = 419, with the skip buttons
    // centred at 160.5 plus and minus 40.
    for (const Case& c : {Case{321, 700, 80, 150, 40}, Case{322, 701, 120, 220, 50}, Case{375, 600, 40, 80, 50},
                          Case{375, 500, 0, 0, 50}}) {
        SCOPED_TRACE(c.height);
        // Set before the player is made, as its layout is taken from the screen's size.
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, c.width, c.height));
        auto player = FullscreenPlayerOnDemandViewController::initWithMediaElement(
            MediaElementDO::createFromDictionary(base::Dictionary{{"id", "p1"}}), false);
        player->loadViewIfNeeded();
        // Where the interface file puts them, moved by the shifts.
        EXPECT_EQ(player->titleLabel()->frame().minY(), 197 + c.upper);
        EXPECT_EQ(player->length()->frame().minY(), 269 + c.lower);
        advance(0.5);
        EXPECT_EQ(player->forward15Seconds()->center().x, c.width / 2 + c.skip);
        EXPECT_EQ(player->back15Seconds()->center().x, c.width / 2 - c.skip);
    }
}

// On each phone the picture keeps its proportions with the reflection right
// under it, the texts stand one under the other above the clock, the clock
// over the scrub bar, and the controls in a row under it, clear of one
// another, above the help text and the chapter button.
TEST_F(OnDemandPlayerScreenSizeTest, OnEachPhoneThePartsStandOnRowsOfTheirOwn) {
    for (const gfx::Size phone : {gfx::Size{320, 568}, gfx::Size{375, 667}, gfx::Size{390, 844}}) {
        SCOPED_TRACE(phone.height);
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, phone.width, phone.height));
        auto player = FullscreenPlayerOnDemandViewController::initWithMediaElement(
            MediaElementDO::createFromDictionary(base::Dictionary{{"id", "p1"}}), false);
        player->loadViewIfNeeded();
        advance(3);
        player->view()->layoutIfNeeded();
        // The parts need not share a parent, so each one's bounds are converted to the player's
        // view; only then can their edges be compared.
        auto frame = [&](const std::shared_ptr<ui::View>& v) { return v->convertRect(v->bounds(), player->view().get()); };

        const auto image = frame(player->imageView());
        // A 16 by 9 picture across the full width, rounded to whole points: 320 gives 180, 375
        // gives 210.9 and so 211, 390 gives 219.4 and so 219.
        EXPECT_EQ(image, gfx::Rect(0, 0, phone.width, std::round(phone.width * 9 / 16)));
        EXPECT_EQ(frame(player->reflectedImageView()).minY(), image.maxY());
        EXPECT_LE(frame(player->titleLabel()).maxY(), frame(player->datetime()).minY());
        EXPECT_LE(frame(player->datetime()).maxY(), frame(player->subtitle()).minY());
        const auto elapsed = frame(player->timeAtPlayhead()), length = frame(player->length());
        EXPECT_LE(frame(player->subtitle()).maxY(), elapsed.minY());
        EXPECT_EQ(elapsed.minY(), length.minY());
        EXPECT_LE(elapsed.maxX(), frame(player->divider()).minX());
        EXPECT_GE(length.minX(), frame(player->divider()).maxX());
        // 20 is half the scrub bar's height, so the clock must end above the bar's top edge, and
        // the controls below must begin under its bottom edge.
        EXPECT_LE(elapsed.maxY(), player->scrubScrollCenterY() - 20);

        const auto back = frame(player->back15Seconds()), play = frame(player->playPauseButton()),
                   forward = frame(player->forward15Seconds());
        for (const auto& control : {back, play, forward}) {
            EXPECT_GE(control.minY(), player->scrubScrollCenterY() + 20);
            EXPECT_LE(control.maxY(), frame(player->helptext()).minY());
            // Equal middles, not equal tops, so buttons of different heights still count as one
            // row.
            EXPECT_EQ(control.midY(), play.midY());
        }
        EXPECT_FALSE(back.intersects(play));
        EXPECT_FALSE(play.intersects(forward));
        EXPECT_GE(std::min(back.width(), back.height()), 44);
        const auto list = player->openPlayListButton();
        // Measured to the icon and not to the button's frame, which may reach higher than what is
        // seen; the frame's lower edge must still lie on the screen.
        EXPECT_LE(frame(player->helptext()).maxY(), frame(list->imageView()).minY());
        EXPECT_LE(frame(list).maxY(), phone.height);
    }
}

}  // namespace
}  // namespace radio
