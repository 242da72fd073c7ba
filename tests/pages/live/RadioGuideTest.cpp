#include "pages/live/GuideFixture.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/EpgEntryDO.h"
#include "core/RuntimeSettings.h"
#include "playback/RadioPlayerController.h"
#include "services/HistoryManager.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

#include <cmath>

namespace radio::test {
namespace {

using Guide = RadioGuideTableViewController;
constexpr std::int32_t kNone = Guide::kNoRow;

class RadioGuideTest : public GuideFixture {
protected:
    void tapPlay(long row) {
        auto c = cell(row);
        ASSERT_TRUE(c);
        c->playButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        advance(0.3);
    }
    static void postPlayPause() {
        base::NotificationCenter::defaultCenter()->post(RadioPlayerController::kPlayPauseNotification);
    }
};

TEST_F(RadioGuideTest, FlattensEntriesAndThePartsOfEveryEntryIntoRows) {
    Entry compound{"LONG", "Lang sending", -7200, 5400};
    compound.type = "compound";
    compound.parts = {{"LONG", "Del 1", -7200, 1800}, {"LONG", "Del 2", -5400, 1800}, {"LONG", "Del 3", -3600, 1800}};
    Entry withChildren{"TWO", "To deler", -1800, 1800};
    withChildren.parts = {{"TWO", "Første", -1800, 900}, {"TWO", "Andre", -900, 900}};
    serveDay({{"FIRST", "Før", -9000, 1800}, compound, withChildren});
    open(channel(), "TWO");

    const auto& rows = guide()->epgList();
    std::vector<std::int32_t> types;
    std::vector<std::string> titles;
    for (const auto& r : rows) {
        types.push_back(r.type);
        titles.push_back(r.entry->title().value_or(""));
    }
    EXPECT_EQ(types, (std::vector<std::int32_t>{0, 1, 2, 2, 3, 0, 2, 3}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Før", "Lang sending", "Del 1", "Del 2", "Del 3", "To deler", "Første",
                                                "Andre"}));
    EXPECT_EQ(rows[2].parent, rows[1].entry);
    EXPECT_EQ(rows[7].parent, rows[5].entry);
    EXPECT_FALSE(rows[5].parent);
    // The row on air is the last begun row of the programme on air.
    EXPECT_EQ(guide()->currentProgramIndex(), 7);
    EXPECT_EQ(guide()->heightForRow({0, 7}), Guide::kOnAirRowHeight);
    EXPECT_EQ(guide()->heightForRow({0, 6}), Guide::kRowHeight);
    // A programme aired in parts: the parts before a row, summed.
    EXPECT_FLOAT_EQ(guide()->sumOfDurationFor("LONG", 4), 5400 + 1800 + 1800);
    EXPECT_FLOAT_EQ(guide()->sumOfDurationFor("TWO", 0), 0);
}

TEST_F(RadioGuideTest, FindsTheRowOnAirAndTheRowPlaying) {
    serveDay({{"P1", "En", -7200, 3600}, {"P2", "To", -3600, 1800}, {"P2", "To igjen", -1800, 2400},
              {"P3", "Tre", 600, 1800, false, false, false, "serie", "Program", false}});
    open(channel(), "P2");
    EXPECT_EQ(guide()->currentProgramIndex(), 2);
    EXPECT_EQ(guide()->playingCellIndex(), kNone);

    // A programme not yet begun is not on air.
    guide()->updateCurrentProgramId("P3");
    EXPECT_EQ(guide()->currentProgramIndex(), kNone);
    guide()->updateCurrentProgramId("P2");

    // The channel playing 5000 s behind live: the row begun before that instant.
    PlayerContainer::shared()->playChannel(channel(), -5000);
    advance(1.1);
    EXPECT_EQ(guide()->playingCellIndex(), 0);
    PlayerContainer::shared()->playChannel(channel(), -100);
    advance(2.1);
    EXPECT_EQ(guide()->playingCellIndex(), 2);
}

TEST_F(RadioGuideTest, DetectsTheProgrammePlayingOnDemandAndAnEmptyDayHasNoRows) {
    serveDay({{"P1", "En", -7200, 3600}, {"P2", "To", -3600, 1800}, {"P2", "To igjen", -1800, 2400}});
    PlayerContainer::shared()->playProgramById("P2", 0, false);
    open(channel(), "P2");
    // At its start the programme plays in its first part.
    EXPECT_EQ(guide()->playingCellIndex(), 1);

    serveDay({});
    guide()->goForwardOneDay(*guide()->nextButton());
    waitForDay();
    EXPECT_TRUE(guide()->epgList().empty());
    EXPECT_FALSE(guide()->noSegmentsMessage()->isHidden());
}

TEST_F(RadioGuideTest, RefreshesAfterOneTwoFourAndEightSecondsThenEveryEightUntilItLeavesTheStack) {
    // A programme that begins 20 s after the opening is found by the first
    // refresh after it: at 23 s (0, 1, 3, 7, 15, 23).
    serveDay({{"NOW", "Nå", -600, 600}, {"SOON", "Snart", 20, 1800, false, false, false, "serie", "Program", false}});
    open(channel(), "SOON");
    const double opened = elapsed() - 0.6;
    EXPECT_EQ(guide()->currentProgramIndex(), kNone);
    advance(opened + 22.9 - elapsed());
    EXPECT_EQ(guide()->currentProgramIndex(), kNone);
    EXPECT_FLOAT_EQ(guide()->updateDelay(), 8);
    advance(0.2);
    EXPECT_EQ(guide()->currentProgramIndex(), 1);

    // A play/pause update leaves the pending refresh, and the one after it
    // comes 1 s later, then 2, 4, 8 s again.
    postPlayPause();
    EXPECT_FLOAT_EQ(guide()->updateDelay(), 1);
    guide()->updateCurrentProgramId("NOW");
    advance(8);  // the pending refresh, armed with 1 s
    EXPECT_FLOAT_EQ(guide()->updateDelay(), 2);
    advance(1);
    EXPECT_FLOAT_EQ(guide()->updateDelay(), 4);

    // Closed: the refreshes stop.
    int closes = 0;
    guide()->initWithChannel(channel(), "NOW", [&] { ++closes; });
    waitForDay();
    guide()->close(*guide()->backButton());
    advance(1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(nav().viewControllers().size(), 1u);
    guide()->updateCurrentProgramId("SOON");
    const float delay = guide()->updateDelay();
    advance(60);
    EXPECT_FLOAT_EQ(guide()->updateDelay(), delay);
}

TEST_F(RadioGuideTest, TheStepButtonsFollowTheDayWindowWhateverTheAnswer) {
    serveDay({{"NOW", "Nå", -600, 1200}});
    open(channel(), "NOW");
    // Offline: no day answers, yet the buttons keep to a year back.
    server.answer("/epg/yox1", TestHttpServer::Answer::withStatus(503));
    guide()->goBackOneDay(*guide()->previousButton());
    // Each step is reported with the days from today.
    const auto hits = analytics::WebAnalytics::shared()->defaultTracker()->sentHits();
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.back().category, "Radio-guide");
    EXPECT_EQ(hits.back().action, "Tab-click");
    EXPECT_EQ(hits.back().label, "yox1");
    EXPECT_EQ(hits.back().value, -1);
    for (int day = 2; day <= 364; ++day) guide()->goBackOneDay(*guide()->previousButton());
    EXPECT_TRUE(guide()->previousButton()->isEnabled());
    EXPECT_EQ(guide()->previousLabel()->alpha(), 1.0);
    EXPECT_TRUE(guide()->previousLabel()->isEnabled());
    guide()->goBackOneDay(*guide()->previousButton());
    EXPECT_FALSE(guide()->previousButton()->isEnabled());
    EXPECT_EQ(guide()->previousLabel()->alpha(), 0.5);
    EXPECT_FALSE(guide()->previousLabel()->isEnabled()) << "the dimmed label is its button's inactive title";

    // Forward from a moment after the opening: day 28 ahead still, not 29.
    guide()->initWithChannel(channel(), "NOW", {});
    advance(1);
    for (int day = 1; day <= 28; ++day) guide()->goForwardOneDay(*guide()->nextButton());
    EXPECT_TRUE(guide()->nextButton()->isEnabled());
    guide()->goForwardOneDay(*guide()->nextButton());
    EXPECT_FALSE(guide()->nextButton()->isEnabled());
    EXPECT_EQ(guide()->nextLabel()->alpha(), 0.5);
    EXPECT_FALSE(guide()->nextLabel()->isEnabled());
    EXPECT_TRUE(guide()->previousLabel()->isEnabled());
}

TEST_F(RadioGuideTest, AFailedDayShowsTheEmptyDayMessageAndKeepsTheRows) {
    serveDay({{"NOW", "Nå", -600, 1200}, {"NEXT", "Neste", 600, 1200, false, false, false, "serie", "Program", false}});
    open(channel(), "NOW");
    ASSERT_EQ(guide()->epgList().size(), 2u);
    EXPECT_EQ(guide()->tableView()->alpha(), 1.0);

    server.answer("/epg/yox1", TestHttpServer::Answer::withStatus(503));
    guide()->goBackOneDay(*guide()->previousButton());
    waitForDay();
    advance(1);
    EXPECT_EQ(guide()->epgList().size(), 2u);
    EXPECT_EQ(guide()->tableView()->alpha(), 0.0);
    EXPECT_FALSE(guide()->noSegmentsMessage()->isHidden());
    const auto& bundle = base::Bundle::main();
    EXPECT_EQ(guide()->noSegmentSubtitle()->text(), "Yox Én " + bundle->localizedString("radioguide.nobroadcastthisday.past"));
    EXPECT_EQ(guide()->noSegmentTitle()->text(), bundle->localizedString("radioguide.nobroadcastthisday.past"));

    // Broken JSON fails the same way.
    server.answer("/epg/yox1", TestHttpServer::Answer::json("[{\"entries\": [", 200));
    guide()->goForwardOneDay(*guide()->nextButton());
    guide()->goForwardOneDay(*guide()->nextButton());
    waitForDay();
    EXPECT_FALSE(guide()->noSegmentsMessage()->isHidden());
    EXPECT_EQ(guide()->noSegmentSubtitle()->text(),
              "Yox Én " + bundle->localizedString("radioguide.nobroadcastthisday.future"));
}

TEST_F(RadioGuideTest, AnAnswerForADayNoLongerShownIsDropped) {
    const std::string today = base::DateFormatter::fixedFormat("yyyy-MM-dd").stringFromDate(now());
    base::Value slow = base::Array{base::Dictionary{
        {"entries", base::Array{entryValue({"OLD", "Gammel", -600, 1200})}}}};
    base::Value fast = base::Array{base::Dictionary{
        {"entries", base::Array{entryValue({"NEW", "Ny", -600, 1200}), entryValue({"NEW2", "Ny 2", 600, 1200})}}}};
    server.answer("/epg/yox1", [=](const TestHttpServer::Request& request) {
        auto answer = TestHttpServer::Answer::json((request.param("date") == today ? slow : fast).toJSON().value_or(""));
        if (request.param("date") == today) answer.delay = 0.4;
        return answer;
    });
    guide()->initWithChannel(channel(), "OLD", {});
    nav().pushViewController(guide(), false);
    guide()->goForwardOneDay(*guide()->nextButton());
    ASSERT_TRUE(runUntil([&] { return guide()->epgList().size() == 2; }));
    // The slow answer for the day left behind comes, and is dropped.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() >= 2; }));
    runUntil([] { return false; }, 0.8);
    EXPECT_EQ(guide()->epgList().size(), 2u);
    EXPECT_EQ(guide()->epgList()[0].entry->programId(), "NEW");
}

TEST_F(RadioGuideTest, RowStatesAndWhatATapPlays) {
    // Now is 12:00; the window is 9900 s back in the live buffer.
    ASSERT_FLOAT_EQ(RuntimeSettings::availableBufferSize(), 9900);
    serveDay({
        {"OLD", "Gammel", -10800, 600, true, false, true},     // 0 earlier, beyond the window, rights
        {"GONE", "Borte", -10000, 600},                        // 1 earlier, beyond the window, no rights
        {"EARLY", "Tidlig", -7200, 3600},                      // 2 earlier, in the window
        {"ON", "Direkte del 1", -1800, 1200},                  // 3 earlier part of the programme on air
        {"ON", "Direkte", -600, 1800},                         // 4 on air (actual start 595 s ago)
        {"LATER", "Senere", 1800, 1800, true, false, false, "serie", "Program", false},  // 5 later, rights
        {"NORIGHTS", "Uten", 3600, 1800, false, false, false, "serie", "Program", false},  // 6 later, no rights
    });
    open(channel(), "ON");
    ASSERT_EQ(guide()->currentProgramIndex(), 4);

    struct Row {
        long row;
        bool shown;
        bool enabled;
        double timeAlpha;
        bool hatched;
    };
    for (const Row& r : std::vector<Row>{{0, true, true, 1.0, false},
                                         {1, false, false, 0.6, false},
                                         {2, true, true, 1.0, false},
                                         {3, true, true, 1.0, false},
                                         {4, true, true, 1.0, false},
                                         {5, true, true, 1.0, false},
                                         {6, false, false, 0.6, true}}) {
        auto c = cell(r.row);
        ASSERT_TRUE(c) << r.row;
        EXPECT_EQ(!c->playButton()->isHidden(), r.shown) << r.row;
        EXPECT_EQ(c->playButton()->isEnabled(), r.enabled) << r.row;
        EXPECT_EQ(c->timeStamp()->alpha(), r.timeAlpha) << r.row;
        EXPECT_EQ(!c->hatchingLines()->isHidden(), r.hatched) << r.row;
        EXPECT_EQ(c->playButton()->actionCount(ui::ControlEvent::TouchUpInside), r.shown ? 1u : 0u) << r.row;
    }
    // An unplayable row's time is read as its own time, however the cell was used before.
    const auto& bundle = base::Bundle::main();
    const auto fill = [](std::string format, const std::string& text) { return format.replace(format.find("%@"), 2, text); };
    for (long row : {1L, 6L}) {
        auto c = cell(row);
        const std::string time = c->timeStamp()->text();
        // An earlier row was first named as a broadcast to open.
        const std::string named =
            row == 1 ? fill(bundle->localizedString("radioguide.timestamp.openprogramguide.accessibility"), time) : time;
        EXPECT_EQ(c->timeStamp()->accessibilityLabel(), fill(bundle->localizedString("radioguide.unavailable"), named))
            << row;
    }
    auto onAir = cell(4);
    EXPECT_FALSE(onAir->backgroundImage()->isHidden());
    EXPECT_TRUE(onAir->accessoryViewBlack()->isHidden());
    EXPECT_FALSE(onAir->accessoryViewWhite()->isHidden());
    EXPECT_EQ(onAir->title()->textColor(), gfx::Color(1, 1, 1, 1));

    // What each tap plays: the channel from a point in its buffer, or the
    // programme on demand.
    const auto& player = PlayerContainer::shared();
    struct Tap {
        long row;
        std::optional<std::string> programme;  // none: the channel
        float offset;
    };
    for (const Tap& t : std::vector<Tap>{{2, std::nullopt, 55 - 7200},
                                         {3, std::nullopt, -1795 + 55},
                                         {4, std::nullopt, -595 + 55},
                                         {0, "OLD", 0.1f},
                                         {5, std::nullopt, -RuntimeSettings::defaultLiveBufferDuration()}}) {
        cell(t.row)->playButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        EXPECT_EQ(guide()->playingCellIndex(), t.row) << t.row;
        EXPECT_TRUE(guide()->scrollRequired());
        advance(0.2);
        EXPECT_FLOAT_EQ(guide()->updateDelay(), 0.5f) << t.row;
        advance(0.1);
        if (t.programme) {
            EXPECT_EQ(player->currentProgramId(), t.programme) << t.row;
        } else {
            EXPECT_FALSE(player->currentProgramId()) << t.row;
            ASSERT_TRUE(player->currentChannel()) << t.row;
            EXPECT_EQ(player->currentChannel()->channelId(), "yox1");
        }
        EXPECT_NEAR(player->playerStartOffset(), t.offset, 3.0) << t.row;
    }

    // Tapping the row that plays the channel again: the toggle, not a new play.
    tapPlay(4);
    base::SystemConsole::clear();
    tapPlay(4);
    EXPECT_TRUE(base::SystemConsole::contains("1. Playing cell index 4"));
}

TEST_F(RadioGuideTest, HeadingsAndRowsOfAnotherDay) {
    Entry later{"GROUP", "Kveldsbolk", 3600, 3600, false, false, false, "serie", "compound", false};
    later.parts = {{"GROUP", "Første", 3600, 1800, false, false, false, "serie", "Program", false},
                   {"GROUP", "Andre", 5400, 1800, false, false, false, "serie", "Program", false}};
    serveDay({{"ON", "Nå", -600, 1800}, later, {"R", "Med rettigheter", 9000, 1800, true},
              {"N", "Uten", 10800, 1800}, {"G", "Sperret", 12600, 1800, false, true}});
    open(channel(), "ON");
    // A heading later today is hatched, shows its title in capitals and has no play control.
    auto heading = cell(1);
    EXPECT_FALSE(heading->hatchingLines()->isHidden());
    EXPECT_TRUE(heading->playButton()->isHidden());
    EXPECT_TRUE(heading->title()->isHidden());
    EXPECT_EQ(heading->sectionTitle()->text(), "KVELDSBOLK");
    EXPECT_EQ(heading->playButton()->actionCount(ui::ControlEvent::TouchUpInside), 0u);
    EXPECT_TRUE(cell(2)->separator()->isHidden());

    // Tomorrow: no hatching; a row with rights plays on demand, one without
    // has no play control but keeps its mark unless it is geo-blocked.
    guide()->goForwardOneDay(*guide()->nextButton());
    waitForDay();
    advance(1);
    EXPECT_TRUE(cell(1)->hatchingLines()->isHidden());
    auto rights = cell(4);
    EXPECT_FALSE(rights->playButton()->isHidden());
    EXPECT_EQ(rights->playButton()->actionCount(ui::ControlEvent::TouchUpInside), 1u);
    auto none = cell(5);
    EXPECT_TRUE(none->playButton()->isHidden());
    EXPECT_FALSE(none->accessoryViewBlack()->isHidden());
    EXPECT_TRUE(cell(6)->accessoryViewBlack()->isHidden());
    rights->playButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(0.3);
    EXPECT_FALSE(PlayerContainer::shared()->currentProgramId());  // not transcoded: the oldest of the live buffer
    EXPECT_FLOAT_EQ(PlayerContainer::shared()->playerStartOffset(), -RuntimeSettings::defaultLiveBufferDuration());
}

TEST_F(RadioGuideTest, LiveOffsetsStayAtOrBehindTheLiveEdge) {
    serveDay({{"ON", "Direkte", -20, 1800}});
    open(channel(), "ON");
    PlayerContainer::shared()->setPlayerStartOffset(-1);
    tapPlay(0);
    // Begun 15 s ago: 55 s after its start lies ahead of the live edge.
    EXPECT_EQ(PlayerContainer::shared()->playerStartOffset(), 0.0f);

    // A channel without a guide always starts at the live edge.
    serveDay({{"EARLY", "Tidlig", -7200, 3600}, {"ON", "Direkte", -600, 1800}}, "yox9");
    open(channel("yox9", false), "ON");
    PlayerContainer::shared()->setPlayerStartOffset(-1);
    tapPlay(0);
    EXPECT_EQ(PlayerContainer::shared()->playerStartOffset(), 0.0f);
}

TEST_F(RadioGuideTest, OnDemandOffsetsSkipTheEarlierPartsAndTheMorningRepeatNeverStartsBeforeZero) {
    // 12:00 now: the parts at 06, 07 and 08 are beyond the live window. The
    // part at eight is a repeat placed 7200 s earlier than the parts before
    // it (7500 s) would place it.
    const std::string show = Guide::kMorningShowTitle;
    const auto part = [&](const std::string& id, double start, double duration) {
        return Entry{id, show, start, duration, true, false, true};
    };
    serveDay({part("MORG", -6 * 3600.0, 3600), part("MORG", -5 * 3600.0, 3900), part("MORG", -4 * 3600.0 + 60, 3600),
              {"ON", "Nå", -600, 1800}});
    open(channel(), "ON");
    ASSERT_NE(cell(2)->timeStamp()->text().find("08:"), std::string::npos);
    tapPlay(2);
    EXPECT_NEAR(PlayerContainer::shared()->playerStartOffset(), 300.1f, 0.01);
    EXPECT_EQ(guide()->playingRepeat(), 1);
    // The position is the programme's listening position, where the history
    // list and the next play of the programme read it.
    EXPECT_NEAR(HistoryManager::playedDurationForProgramId(std::string("MORG")), 300.1f, 0.01);
    // While the repeat plays, the row below the one its position falls in is marked.
    advance(1);
    EXPECT_EQ(guide()->playingCellIndex(), 1);

    // Parts before it shorter than the repeat's offset: from the start, not before it.
    serveDay({part("MORG2", -5.5 * 3600, 1800), part("MORG2", -4 * 3600.0 + 60, 3600), {"ON", "Nå", -600, 1800}});
    open(channel(), "ON");
    PlayerContainer::shared()->setPlayerStartOffset(-1);
    tapPlay(1);
    EXPECT_EQ(PlayerContainer::shared()->playerStartOffset(), 0.0f);
    EXPECT_EQ(PlayerContainer::shared()->currentProgramId(), "MORG2");

    // Another title at eight is no repeat. The share heard stays the
    // player's to measure.
    HistoryManager::updatePlayedDuration(100, 40, std::string("SEN"));
    serveDay({{"SEN", "Sen frokost", -5.5 * 3600, 1800, true, false, true},
              {"SEN", "Sen frokost", -4 * 3600.0 + 60, 3600, true, false, true}, {"ON", "Nå", -600, 1800}});
    open(channel(), "ON");
    tapPlay(1);
    EXPECT_NEAR(PlayerContainer::shared()->playerStartOffset(), 1800.1f, 0.01);
    EXPECT_EQ(guide()->playingRepeat(), 0);
    EXPECT_NEAR(HistoryManager::playedDurationForProgramId(std::string("SEN")), 1800.1f, 0.01);
    EXPECT_FLOAT_EQ(HistoryManager::percentPlayedForProgramId(std::string("SEN")), 40);
}

TEST_F(RadioGuideTest, SelectingARowOpensItsSeriesPageWithTheBroadcastsTimes) {
    Entry noSeries{"NOSERIES", "Uten serie", -3600, 1800};
    noSeries.seriesId = "";
    const base::Date served = now();
    serveDay({{"A", "Første", -9000, 1800}, {"B", "Del", -7200, 1800}, {"B", "Del 2", -5400, 1800}, noSeries,
              {"ON", "Nå", -600, 1800}, {"NEXT", "Neste", 1200, 1800, false, false, false, "serie", "Program", false}});
    open(channel(), "ON");

    table().userSelectRow({0, 3});
    advance(1);
    EXPECT_EQ(nav().viewControllers().size(), 2u);  // no series: nothing opens

    table().userSelectRow({0, 2});
    advance(1);
    ASSERT_EQ(nav().viewControllers().size(), 3u);
    auto page = std::dynamic_pointer_cast<SeriesPageViewController>(nav().viewControllers().back());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->seriesId(), "serie");
    EXPECT_EQ(page->selectProgramId(), "B");
    EXPECT_FALSE(page->selectSeasonId());
    EXPECT_FLOAT_EQ(guide()->getOpenCellPreviousDuration(), 1800);
    EXPECT_EQ(guide()->getOpenCellStartTime(), served.addingTimeInterval(-5400 + 5));
    EXPECT_FALSE(guide()->scrollRequired());
    nav().popViewControllerAnimated(false);
    advance(1);

    // The row before one not yet begun ends at that one's planned start;
    // the last row a day after the first row's start.
    table().userSelectRow({0, 4});
    EXPECT_EQ(guide()->getOpenCellEndTime()->timeIntervalSince(*guide()->getOpenCellStartTime()), 1800 - 5);
    nav().popViewControllerAnimated(false);
    advance(1);
    table().userSelectRow({0, 5});
    EXPECT_EQ(guide()->getOpenCellEndTime()->timeIntervalSince(*guide()->getOpenCellStartTime()), 86400 - 9000 + 5 - 1200);
}

TEST_F(RadioGuideTest, ScrollsToTheRowBeforeTheOneOnAirOrPlaying) {
    std::vector<Entry> day;
    for (int i = 0; i < 20; ++i) day.push_back({"P" + std::to_string(i), "Nr " + std::to_string(i), -36000.0 + i * 1800, 1800});
    serveDay(day);
    open(channel(), "P12");
    ASSERT_EQ(guide()->currentProgramIndex(), 12);
    EXPECT_EQ(table().contentOffset().y, table().rectForRowAtIndexPath({0, 11}).y());

    // Without a row on air nothing scrolls.
    open(channel(), "P99");
    EXPECT_EQ(table().contentOffset().y, 0);

    // With VoiceOver nothing scrolls either.
    ui::Accessibility::setVoiceOverRunning(true);
    open(channel(), "P12");
    EXPECT_EQ(table().contentOffset().y, 0);
    ui::Accessibility::setVoiceOverRunning(false);
}

TEST_F(RadioGuideTest, VoiceOverPagesThroughTheRowsWithinTheList) {
    std::vector<Entry> day;
    for (int i = 0; i < 40; ++i) day.push_back({"P" + std::to_string(i), "Nr " + std::to_string(i), -36000.0 + i * 600, 600});
    serveDay(day);
    ui::Accessibility::setVoiceOverRunning(true);
    open(channel(), "P0");
    const auto visible = table().indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(guide()->accessibilityScrollStatusForScrollView(table()),
              "rader 1 til " + std::to_string(visible.back().row + 1) + " av 40");
    EXPECT_FALSE(guide()->accessibilityScroll(1));  // sideways: not handled
    EXPECT_TRUE(guide()->accessibilityScroll(Guide::kScrollDirectionUp));
    EXPECT_EQ(table().indexPathsForVisibleRows().front().row, 0);  // clamped at the first row
    EXPECT_TRUE(guide()->accessibilityScroll(Guide::kScrollDirectionDown));
    EXPECT_EQ(table().indexPathsForVisibleRows().front().row, ui::Screen::main()->bounds().height() > 600 ? 3 : 2);
    for (int i = 0; i < 30; ++i) guide()->accessibilityScroll(Guide::kScrollDirectionDown);
    EXPECT_EQ(table().indexPathsForVisibleRows().back().row, 39);  // and never past the last
    ui::Accessibility::setVoiceOverRunning(false);
}

}  // namespace
}  // namespace radio::test
