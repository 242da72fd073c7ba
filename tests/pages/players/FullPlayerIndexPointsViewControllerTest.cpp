/*
 * Checks the panel that lists a programme's chapters: its rows, the mark on the playing chapter,
 * what a tap does locally and while casting, and how a drag holds back automatic scrolling. make
 * builds the panel for a MediaElementDO and puts its table on the root's view, while the play
 * position comes from the shared players that SetUp fills with the same programme. The mark is
 * refreshed by a timed loop that setPerformUpdates switches on and off, so time has to pass
 * through advance before a change can be read. A tap reaches the press block first and the player
 * or receiver after it.
 */
#include "pages/players/FullPlayerIndexPointsViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "core/MediaElementDO.h"
#include "core/ShortIndexPointDO.h"

#include "base/FileSystem.h"
#include "cast/CastContext.h"
#include "cast/CastSimulation.h"
#include "cast/Receiver.h"
#include "cast/UIMediaController.h"
#include "shell/RootFixture.h"
#include "shell/SettingsViewController.h"
#include "uikit/YoxAppearanceHelper.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <fstream>

namespace radio {
namespace {

// The index-point panel's table on a page of the root's view, for a
// two-hour programme on the local player.
class FullPlayerIndexPointsViewControllerTest : public test::RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        // The three start points are 0, 600 and 3723 s, the last being 3600 + 2 * 60 + 3. The
        // tests seek around these numbers.
        element = MediaElementDO::createFromDictionary(base::Dictionary{
            {"id", "p1"},
            {"duration", "PT2H"},
            {"shortIndexPoints",
             base::Array{base::Dictionary{{"title", "Innledning"}, {"startPoint", "PT0S"}},
                         base::Dictionary{{"title", "Intervjuet"}, {"startPoint", "PT10M"}},
                         base::Dictionary{{"title", "Avslutning"}, {"startPoint", "PT1H2M3S"}}}}});
        const std::string path = base::FileSystem::join(home(), "programme.m3u8");
        // The playlist declares one segment of 7200 s, matching the two hours of the programme, so
        // every chapter start lies inside the item.
        std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:7200\n#EXT-X-MEDIA-SEQUENCE:0\n"
                               "#EXTINF:7200,\nseg0.mp3\n#EXT-X-ENDLIST\n";
        const auto& container = PlayerContainer::shared();
        const auto& controller = container->playerController();
        auto before = controller->currentPlayerItem();
        controller->setURL(*net::URL::fileURLWithPath(path), 0, false, {}, true, {});
        // The item is replaced some time after setURL, and a seek made before that would not
        // concern this programme.
        ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }, 10));
        // The container and the interface are both told of the programme, under the same id as the
        // element shown in the panel.
        container->setCurrentProgramId(std::string("p1"));
        PlayerInterface::shared()->setCurrentMediaElementDO(element);
    }
    // May be called again within a test; the new panel then replaces the old one in the fixture. A
    // null element is allowed and gives an empty table.
    void make(std::shared_ptr<MediaElementDO> shown) {
        panel = FullPlayerIndexPointsViewController::initWithPressBlock(
            [this](const std::shared_ptr<ShortIndexPointDO>& point, const std::shared_ptr<MediaElementDO>&) {
                // The play position is recorded along with the title, which lets a test tell
                // whether the block ran before or after the seek.
                presses.push_back(point->title().value_or("") + " at " +
                                  std::to_string(PlayerContainer::shared()->playerController()->currentPlayerLocation()));
            },
            std::move(shown));
        panel->tableView()->setFrame(gfx::Rect(0, 0, 375, 667));
        root().view()->addSubview(panel->tableView());
        // Lays the rows out at once, so that cells can be read without letting time pass.
        panel->tableView()->layoutIfNeeded();
    }
    void seekTo(float seconds) {
        PlayerContainer::shared()->playerController()->seekToLocation(seconds);
        advance(0.1);
        PlayerContainer::shared()->playerController()->updateRangeStart();
    }
    std::shared_ptr<ui::TableViewCell> cell(long row) {
        return panel->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    }
    // Tag 1 is the title and tag 2 the start offset. The other tags used below are 3 and 4 for the
    // lines above and below, 5 for the marker image and 10 for the highlight.
    std::string text(long row, long tag) { return dynamic_cast<ui::Label*>(cell(row)->viewWithTag(tag))->text(); }

    std::shared_ptr<MediaElementDO> element;
    std::shared_ptr<FullPlayerIndexPointsViewController> panel;
    std::vector<std::string> presses;
};

TEST_F(FullPlayerIndexPointsViewControllerTest, TheRowsShowTheChaptersWithTheirOffsetsAndTheTimeline) {
    make(element);
    ASSERT_EQ(panel->tableView()->numberOfRowsInSection(0), 3);
    // Offsets under an hour are written as minutes and seconds, and the hour appears once it is
    // needed: 3723 s reads 1:02:03.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Innledning", "00:00"}, {"Intervjuet", "10:00"}, {"Avslutning", "1:02:03"}};
    for (long row = 0; row < 3; ++row) {
        EXPECT_EQ(text(row, 1), expected[row].first);
        EXPECT_EQ(text(row, 2), expected[row].second);
        EXPECT_EQ(cell(row)->viewWithTag(3)->isHidden(), row == 0) << "no line above the first";
        EXPECT_EQ(cell(row)->viewWithTag(4)->isHidden(), row == 2) << "no line below the last";
        EXPECT_GE(cell(row)->frame().height(), 70);
    }
    // The status is in Norwegian and counts from 1. All three rows are in view at once in the
    // 667-point table.
    EXPECT_EQ(panel->accessibilityScrollStatusForScrollView(), "rader 1 til 3 av 3");

    make(nullptr);
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 0);
}

// With larger fonts a new row's title is measured in the larger font it is
// drawn in, once on the screen: a long one wraps whole, and the offset fits.
TEST_F(FullPlayerIndexPointsViewControllerTest, WithLargerFontsALongTitleWrapsWholeOnItsRow) {
    test::registerBundleFonts();
    YoxAppearanceHelper::applyAppearance();
    // The setting is switched on before the panel is made, so the row is built with the larger
    // fonts from the start.
    SettingsViewController::setAccesibilityEnabled(true);
    make(MediaElementDO::createFromDictionary(base::Dictionary{
        {"id", "p1"},
        {"duration", "PT2H"},
        {"shortIndexPoints",
         base::Array{base::Dictionary{{"title", "Drømmen om et lite småbruk ved havet"}, {"startPoint", "PT0S"}}}}}));
    ASSERT_EQ(text(0, 1), "Drømmen om et lite småbruk ved havet");
    for (long tag : {1, 2}) {
        SCOPED_TRACE(tag);
        auto* label = dynamic_cast<ui::Label*>(cell(0)->viewWithTag(tag));
        ASSERT_TRUE(label);
        const auto shown = label->shown();
        EXPECT_FALSE(shown.truncated);
        ASSERT_FALSE(shown.lineFrames.empty());
        // The bottom of the last line has to lie inside the label, with one point allowed for
        // rounding.
        EXPECT_LE(shown.lineFrames.back().maxY(), label->bounds().height() + 1);
        // The short offset may stay on one line; the title is the one that has to wrap.
        if (tag == 1) {
            EXPECT_GE(shown.lineCount, 2);
        }
    }
}

TEST_F(FullPlayerIndexPointsViewControllerTest, TheMarkFollowsThePlayHeadWhileThePageShows) {
    make(element);
    seekTo(600);
    PlayerInterface::shared()->play();
    advance(2);
    // Updates are switched on after the seek and the start of playback, and the wait that follows
    // gives the loop time to pick up the chapter.
    panel->setPerformUpdates(true);
    advance(2);
    ASSERT_TRUE(panel->currentIndexPoint());
    EXPECT_EQ(panel->currentIndexPoint()->title(), std::optional<std::string>("Innledning")) << "600 s is still the first";
    // A chapter counts as playing once the position is past its start, not on it: 600 leaves the
    // first chapter marked and 601 moves the mark to the second.
    seekTo(601);
    advance(2);
    EXPECT_EQ(panel->currentIndexPoint()->title(), std::optional<std::string>("Intervjuet"));
    EXPECT_FALSE(cell(1)->viewWithTag(10)->isHidden()) << "the playing chapter is highlighted";
    EXPECT_TRUE(cell(0)->viewWithTag(10)->isHidden());
    auto marker = [&](long row) { return dynamic_cast<ui::ImageView*>(cell(row)->viewWithTag(5))->image(); };
    EXPECT_EQ(marker(1), gfx::Image::named("icon_play_dark_.png"));
    EXPECT_EQ(marker(0), gfx::Image::named("icon_play_chapter_.png"));
    // Guards the comparison above, which would also hold if both the marker and the named image
    // were null.
    EXPECT_TRUE(marker(0));

    // Not shown: the mark stays where it was.
    panel->setPerformUpdates(false);
    // 3800 is past the last chapter's start at 3723, so a panel still updating would move the mark
    // to Avslutning.
    seekTo(3800);
    advance(2);
    EXPECT_EQ(panel->currentIndexPoint()->title(), std::optional<std::string>("Intervjuet"));

    // Off the screen the loop ends for good.
    panel->tableView()->removeFromSuperview();
    advance(2);
    // The position is still in the last chapter and updates are on again, so an unchanged mark
    // shows that putting the table back does not restart the loop.
    root().view()->addSubview(panel->tableView());
    panel->setPerformUpdates(true);
    advance(4);
    EXPECT_EQ(panel->currentIndexPoint()->title(), std::optional<std::string>("Intervjuet"));
}

TEST_F(FullPlayerIndexPointsViewControllerTest, ATapCallsThePressBlockFirstAndThenSeeksToTheChapter) {
    make(element);
    seekTo(30);
    // Calls the table's selection handler directly, without a touch.
    panel->tableView()->did_select_row(*panel->tableView(), ui::IndexPath::forRow(2, 0));
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], "Avslutning at 30") << "the block hears the tap before the seek";
    advance(0.1);
    // The start PT1H2M3S in seconds, reached by the seek that follows the block.
    EXPECT_EQ(PlayerContainer::shared()->playerController()->currentPlayerLocation(), 3723);
}

TEST_F(FullPlayerIndexPointsViewControllerTest, WhileCastingATapLoadsTheItemOnTheReceiverAtTheChapter) {
    cast::CastOptions options;
    options.receiverApplicationID = "5EC1D0A7";
    // The steps build on one another: the context comes before the device, the device before the
    // connection, and the session is there to use after its start delay has passed.
    cast::CastContext::setSharedInstanceWithOptions(options);
    const auto& sender = ChromecastPlayer::shared();
    sender->setCastMediaController(cast::UIMediaController::make());
    cast::CastSimulation::addDevice("Stue");
    ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
    advance(cast::CastSimulation::sessionStartDelay());
    sender->setRemotePlayback(true);
    sender->setMediaNotLoaded(false);
    // The receiver holds the programme already, from its start.
    PlayerContainer::shared()->setPlayerStartOffset(0);
    // Sends the current programme to the receiver, which has it once the load delay has passed.
    // The assertions below make sure of that, as the test is about a tap on a programme already
    // held there.
    sender->switchCastToNewTarget();
    advance(cast::CastSimulation::loadDelay() + 0.1);
    auto receiver = cast::CastSimulation::sessionReceiver();
    ASSERT_TRUE(receiver && receiver->media());
    ASSERT_EQ(sender->currentChromecastItem(), "p1");

    make(element);
    panel->tableView()->did_select_row(*panel->tableView(), ui::IndexPath::forRow(2, 0));
    // Read straight after the tap with no time passing, so the command has to be sent within the
    // selection handler itself.
    const auto& last = receiver->commands().back();
    EXPECT_EQ(last.name, "load") << "loaded at the chapter, not sought in what it holds";
    EXPECT_EQ(last.contentID, std::optional<std::string>("p1"));
    EXPECT_EQ(last.position, std::optional<double>(3723));
    // Both stored start positions move to the chapter together with the load.
    EXPECT_EQ(PlayerContainer::shared()->channelStartIndex(), 3723.0);
    EXPECT_EQ(PlayerContainer::shared()->playerStartOffset(), 3723.0f);
    EXPECT_EQ(sender->castingOffset(), -1);
    EXPECT_EQ(sender->currentChromecastItem(), "p1");
}

TEST_F(FullPlayerIndexPointsViewControllerTest, ADragKeepsTheListStillForThirtySeconds) {
    std::string json = R"({"id": "p1", "shortIndexPoints": [)";
    // Makes chapters Del 0 to Del 29, four minutes apart, so that Del 25 starts at 100 minutes, or
    // 6000 s.
    for (int i = 0; i < 30; ++i)
        json += std::string(i ? "," : "") + R"({"title": "Del )" + std::to_string(i) + R"(", "startPoint": "PT)" +
                std::to_string(i * 4) + R"(M"})";
    element = MediaElementDO::createFromDictionary(base::Value::parseJSON(json + "]}").value);
    // The player has to know the same thirty chapters as the panel, in place of the three from
    // SetUp.
    PlayerInterface::shared()->setCurrentMediaElementDO(element);
    make(element);
    panel->setPerformUpdates(true);
    // Puts the play head far down the list, so that following it would need a long scroll.
    seekTo(100 * 60);
    ASSERT_TRUE(test::drag("Del 1", 0, -40));
    // 20 s falls within the pause after the drag; the further 12 s below bring it to 32, just past
    // the thirty.
    advance(20);
    const double held = panel->tableView()->contentOffset().y;
    EXPECT_LT(held, 300) << "within 30 s of a drag the list stays";
    advance(12);
    advance(1);  // the scroll's own animation
    ASSERT_TRUE(panel->currentIndexPoint());
    // 6000 s is exactly where Del 25 starts, and a start belongs to the chapter before it.
    EXPECT_EQ(panel->currentIndexPoint()->title(), std::optional<std::string>("Del 24")) << "6000 s is still in it";
    // With rows of 70 points, row 24 has its middle at 1715, and centring it in 667 points scrolls
    // to about 1381, well clear of both limits used here.
    EXPECT_GT(panel->tableView()->contentOffset().y, 1000) << "then the playing chapter is centred";
}

}  // namespace
}  // namespace radio
