/*
 * Runs the live player's list page against a real table on the root's view. Elements go in through
 * feed, which hands PlayQueueManager a notification, and come out as rows that the tests compare
 * with the table's own count. The position, the stream's start and the cast state sit in shared
 * objects, so SetUp fills them before show makes a panel. The refresh loop is then driven by
 * advance, and row selections are followed into the container's offset, the player controller and
 * the log.
 */
#include "pages/players/FullPlayerLiveElementsViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"
#include "core/LiveElementDO.h"
#include "core/RuntimeSettings.h"
#include "core/YoxTools.h"
#include "services/PlayQueueManager.h"

#include "base/DateFormatter.h"
#include "base/SystemConsole.h"
#include "shell/RootFixture.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <cmath>
#include <cstdio>

namespace radio {
namespace {

// The list page of the live player on the root's view, fed with live
// elements of our own; a 600 s live buffer, the stream started 100 s ago.
class FullPlayerLiveElementsViewControllerTest : public test::RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        container = PlayerContainer::shared();
        container->updatePlayProgress();
        container->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}}));
        container->setChannelStartIndex(600);
        PlayerInterface::shared()->setAssetPlayStartTime(now().addingTimeInterval(-100));
    }
    // The panel is still null in a test that failed before show, hence the check. The table leaves
    // the root's view while the root still exists, so the base tears down last.
    void TearDown() override {
        if (panel) panel->tableView()->removeFromSuperview();
        panel.reset();
        RootFixture::TearDown();
    }
    // Seconds before the live stream's now.
    std::shared_ptr<LiveElementDO> element(const std::string& title, const std::string& programme, double secondsAgo,
                                           bool music = false) {
        // The start is written as whole milliseconds since 1970. It counts from liveStreamNow
        // rather than now(), so secondsAgo is also the distance a seek to the row goes: 600 ends
        // at an offset of -600. A negative value puts the start ahead of live.
        char start[64];
        const base::Date at = YoxTools::liveStreamNow().addingTimeInterval(-secondsAgo);
        std::snprintf(start, sizeof start, "/Date(%lld+0100)/", std::llround(at.timeIntervalSince1970() * 1000));
        return LiveElementDO::createFromDictionary(base::Value(base::Dictionary{{"title", title},
                                                                                {"programTitle", programme},
                                                                                {"channelId", "yox1"},
                                                                                {"startTime", std::string(start)},
                                                                                {"duration", "PT60S"},
                                                                                {"type", music ? "Music" : "Program"}}));
    }
    // Oldest first, as the poller hands them over.
    static void feed(const std::vector<std::shared_ptr<LiveElementDO>>& elements) {
        // Each call hands over a complete list that takes the place of the one before, so an
        // element that should stay must be fed again.
        base::Value list = base::Value::array();
        for (const auto& e : elements) list.append(base::Value(e));
        base::Notification n;
        n.userInfo = base::Dictionary{{"data", list}};
        PlayQueueManager::shared()->liveElementsUpdated(n);
    }
    void show() {
        // Every call makes a new panel and drops the previous one. Laying out at once gives the
        // table its cells, which visibleCells and indexPathsForVisibleRows need.
        panel = FullPlayerLiveElementsViewController::init();
        panel->tableView()->setFrame(gfx::Rect(0, 100, 375, 400));
        root().view()->addSubview(panel->tableView());
        panel->tableView()->layoutIfNeeded();
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        // A row is either a programme title or an element. The "# " mark keeps the two apart even
        // where they share a name.
        for (const auto& row : panel->tableData()) {
            if (auto* title = std::get_if<std::string>(&row))
                out.push_back("# " + *title);
            else
                out.push_back(std::get<std::shared_ptr<LiveElementDO>>(row)->title().value_or(""));
        }
        return out;
    }
    // Read from the player controller and not from the container, so a test can tell that a seek
    // reached the player as well as the shown position.
    std::int64_t sought() const { return container->playerController()->playerOffset(); }

    std::shared_ptr<PlayerContainer> container;
    std::shared_ptr<FullPlayerLiveElementsViewController> panel;
};

TEST_F(FullPlayerLiveElementsViewControllerTest, NewestFirstUnderProgrammeTitlesWithinTheBuffer) {
    // The limit is read from the settings, so "Gammel" lies 100 s outside it whatever its value.
    // The five others remain, and with two programme titles they make seven rows.
    const double d = RuntimeSettings::defaultLiveBufferDuration();
    feed({element("Gammel", "A", d + 100), element("A1", "A", 500), element("A2", "A", 400), element("A3", "A", 300),
          element("B1", "B", 200), element("B2", "B", 100)});
    show();
    EXPECT_EQ(rows(), (std::vector<std::string>{"# B", "B2", "B1", "# A", "A3", "A2", "A1"}));
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 7);
    EXPECT_EQ(panel->heightForRow(0), 70);
    EXPECT_GE(panel->heightForRow(1), 70);
    EXPECT_EQ(panel->heightForRow(99), 70) << "beyond the rows: a title row";
    auto beyond = panel->cellForRow(99);
    ASSERT_TRUE(beyond);
    auto* label = dynamic_cast<ui::Label*>(beyond->viewWithTag(1));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "");
    // The title rows show their own titles, and a segment row its start.
    auto first = panel->cellForRow(0);
    EXPECT_EQ(dynamic_cast<ui::Label*>(first->viewWithTag(1))->text(), "B");
    auto segment = panel->cellForRow(1);
    EXPECT_EQ(dynamic_cast<ui::Label*>(segment->viewWithTag(1))->text(), "B2");
    EXPECT_FALSE(segment->viewWithTag(3)->isHidden());
    // Row 2 is B1, with the title of programme A right below it.
    EXPECT_TRUE(panel->cellForRow(2)->viewWithTag(4)->isHidden()) << "the last of its programme";
    EXPECT_EQ(FullPlayerLiveElementsViewController::musicText(*element("Lys", "A", 10, true)), "Lys");
}

TEST_F(FullPlayerLiveElementsViewControllerTest, TheListRefreshesOnlyWhileShownAndReloadsWhenItsRowsChange) {
    // a1 is made once and fed again, so its start stays put while advance moves the time on.
    // Elements made anew in a later feed start a little later, which leaves their order as it was.
    auto a1 = element("A1", "A", 300);
    feed({a1});
    show();
    EXPECT_EQ(rows(), (std::vector<std::string>{"# A", "A1"}));
    feed({a1, element("A2", "A", 100)});
    // Two seconds is the wait that brings a refresh once updates are on, so here A2 is missing
    // because the list is held back and not because it is too early.
    advance(2.1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"# A", "A1"})) << "the list page is not shown";

    panel->setPerformUpdates(true);
    advance(2.0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"# A", "A2", "A1"}));
    // The rows and the table's count are checked apart, because the data can change without a
    // reload, and the table would then ask for rows by an outdated count.
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 3) << "the table shows the rows it holds";

    // A new programme on top: the rows fade in.
    feed({a1, element("A2", "A", 100), element("B1", "B", 30)});
    advance(2.0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"# B", "B1", "# A", "A2", "A1"}));
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 5);
    // The fade has to be over within the same two seconds, or the list would be left dim.
    EXPECT_EQ(panel->tableView()->alpha(), 1);

    // A finger resting on a row holds the list.
    feed({a1});
    auto cells = panel->tableView()->visibleCells();
    ASSERT_FALSE(cells.empty());
    // The highlight stands for the finger. The shorter list is put off and not lost: the refresh
    // after the release reads it and goes from five rows to two.
    cells.front()->setHighlighted(true);
    advance(2.0);
    EXPECT_EQ(rows().size(), 5u);
    cells.front()->setHighlighted(false);
    advance(2.0);
    EXPECT_EQ(rows(), (std::vector<std::string>{"# A", "A1"}));
    EXPECT_EQ(panel->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(FullPlayerLiveElementsViewControllerTest, TheRefreshEndsOnceTheTableLeavesTheScreen) {
    feed({element("A1", "A", 300)});
    show();
    // After the reset the test holds no strong reference, so the weak one expires only if neither
    // the loop nor a callback keeps the panel alive.
    std::weak_ptr<FullPlayerLiveElementsViewController> weak = panel;
    panel->tableView()->removeFromSuperview();
    panel.reset();
    advance(5);
    EXPECT_TRUE(weak.expired()) << "the loop holds the panel weakly";

    show();
    panel->setPerformUpdates(true);
    panel->tableView()->removeFromSuperview();
    // The loop's next turn finds the table off the screen and ends there. Putting the table back
    // does not start it again: a running loop would have taken in A2 and made three rows.
    advance(2.1);
    feed({element("A1", "A", 300), element("A2", "A", 100)});
    root().view()->addSubview(panel->tableView());
    advance(4.1);
    EXPECT_EQ(rows().size(), 2u) << "the loop is not armed again";

    // Out of the window with its page, the loop ends as well.
    auto page = ui::View::make<ui::View>(gfx::Rect(0, 0, 375, 400));
    root().view()->addSubview(page);
    show();
    panel->tableView()->removeFromSuperview();
    page->addSubview(panel->tableView());
    panel->setPerformUpdates(true);
    page->removeFromSuperview();
    advance(2.1);
    feed({element("A1", "A", 300), element("A2", "A", 100), element("A3", "A", 50)});
    root().view()->addSubview(page);
    advance(4.1);
    EXPECT_EQ(rows().size(), 3u) << "the rows of the last refresh before it left";
}

TEST_F(FullPlayerLiveElementsViewControllerTest, OnlyAPastSegmentSeeksAndNeverOutsideTheBuffer) {
    feed({element("Langt tilbake", "A", 2000), element("Segment", "A", 600), element("Sang", "A", 300, true),
          element("Snart", "A", -120)});
    show();
    // The row numbers below rest on this order: 0 is the title, 1 starts 120 s ahead, 2 is music,
    // 3 can be sought, and 4 is in the list but older than the 600 s span.
    ASSERT_EQ(rows(), (std::vector<std::string>{"# A", "Snart", "Sang", "Segment", "Langt tilbake"}));
    container->setFullscreenPlayerOffset(0);
    const std::int64_t before = sought();
    panel->didSelectRow(1);
    panel->didSelectRow(2);
    panel->didSelectRow(0);
    panel->didSelectRow(42);
    EXPECT_EQ(sought(), before) << "future, music, title and missing rows do not seek";
    EXPECT_EQ(container->fullscreenPlayerOffset(), 0);

    // Taken before the seek, as the target is counted from it: the 600 s span plus the time since
    // the start, less the 600 s the row lies back.
    const double sinceStart = PlayerInterface::shared()->timeSinceAssetStart();
    panel->didSelectRow(3);
    EXPECT_NEAR(container->fullscreenPlayerOffset(), -600, 0.01);
    EXPECT_NEAR(static_cast<double>(sought()), 600 + sinceStart - 600, 1.0);

    panel->didSelectRow(4);
    EXPECT_NEAR(container->fullscreenPlayerOffset(), -600, 0.01) << "held to the 600 s the bar covers";
}

TEST_F(FullPlayerLiveElementsViewControllerTest, WhileCastingASegmentSeeksTheReceiversWindowAndSaysHowInTheLog) {
    auto segment = element("Segment", "A", 600);
    feed({segment});
    show();
    ChromecastPlayer::shared()->setPlaybackMode(2);
    ChromecastPlayer::shared()->setLastLiveProgress(100);
    base::SystemConsole::clear();
    // The log is expected to follow from this window: a window of 7200 s would print 7200 twice
    // and a total of 6600.
    const double window = PlayerInterface::shared()->currentItemDuration();
    panel->didSelectRow(1);
    EXPECT_NEAR(container->fullscreenPlayerOffset(), -600, 0.01);
    EXPECT_TRUE(ChromecastPlayer::shared()->locationUpdateSentRecently()) << "the seek went to the receiver";

    base::DateFormatter stamp = base::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm:ss ZZZ");
    stamp.setTimeZoneName("UTC");
    char remote[64], total[64], played[64];
    std::snprintf(remote, sizeof remote, "remoteDuration : %.0f", window);
    std::snprintf(played, sizeof played, "playOffset     : %.0f", window);
    std::snprintf(total, sizeof total, "total          : %.0f", window - 600);
    const std::vector<std::string> expected{"index date     : " + stamp.stringFromDate(segment->startTimeNSDate()),
                                            remote, "streamOffset   : -600", played, total};
    auto lines = base::SystemConsole::tail();
    // Only the last five lines count. The min keeps the iterator from running past the beginning
    // when fewer were logged, so the comparison fails in an orderly way.
    EXPECT_EQ(std::vector<std::string>(lines.end() - std::min<long>(5, long(lines.size())), lines.end()), expected);
    // The cast player is shared and this fixture's TearDown leaves it alone, so the test puts it
    // back itself.
    ChromecastPlayer::shared()->setPlaybackMode(0);
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(false);
}

TEST_F(FullPlayerLiveElementsViewControllerTest, VoiceOverPagesThreeRowsOnATallScreen) {
    std::vector<std::shared_ptr<LiveElementDO>> many;
    // Twenty elements of one programme, 40 s apart, from 1000 s back to 240 s back. With the title
    // they make 21 rows, more than the table's 400 points can show.
    for (int i = 0; i < 20; ++i) many.push_back(element("E" + std::to_string(i), "A", 1000 - 40.0 * i));
    feed(many);
    show();
    // VoiceOver's page scroll reaches the panel through its table.
    auto& table = *panel->tableView();
    ASSERT_TRUE(table.on_accessibilityScroll);
    // At the top, 3 is answered with true but leaves row 0 first; 4 moves the first row from 0 to
    // 3; 1 is not handled.
    EXPECT_TRUE(table.on_accessibilityScroll(3));
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 0);
    EXPECT_TRUE(table.on_accessibilityScroll(4));
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 3);
    EXPECT_FALSE(table.on_accessibilityScroll(1));
    const auto visible = panel->tableView()->indexPathsForVisibleRows();
    // The spoken rows count from one, so a first visible index of 3 is read as 4.
    EXPECT_EQ(panel->accessibilityScrollStatus(), "rader 4 til " + std::to_string(visible.back().row + 1) + " av 21");
}

}  // namespace
}  // namespace radio
