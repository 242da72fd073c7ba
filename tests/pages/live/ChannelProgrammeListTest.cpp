/*
 * Drives the one-channel guide screen inside a navigation stack and checks its rows, its taps, its
 * refresh timer and its bar. Each test opens the controller through the fixture's open(), which
 * keeps it in list, so a test can still question it after it has been popped. Tests about rows
 * wait for the first fetch and then hand in sampleGuide() through epgLoaded(), which replaces what
 * was fetched. Tests about refreshing empty the list instead, so that rows can only come back
 * through a new fetch.
 */
#include "pages/live/EpgViewController.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/EpgDO.h"

#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include "pages/live/LiveScreenFixture.h"

namespace radio {
namespace {

// A guide of one channel: a compound entry with two parts, then two plain
// entries (the first on demand, in a series; the second neither).
std::shared_ptr<EpgDO> sampleGuide() {
    // Times are in milliseconds: 1796194800000 is 08:00 at +0100, and 1800000 more makes P2 start
    // at 08:30. E1 is planned for 09:00 but has an actual start 60000 later, so its row must read
    // 09:01. C1 gives a heading row besides its two parts, which makes six rows in all.
    const char* json = R"({"channel": {"id": "yox1", "title": "Yox 1"}, "entries": [
        {"programId": "C1", "title": "Morgen", "type": "compound", "seriesId": "morgen",
         "plannedStart": "/Date(1796194800000+0100)/",
         "epgEntries": [
            {"programId": "P1", "title": "Første del", "isTranscoded": true, "seriesId": "morgen",
             "actualStart": "/Date(1796194800000+0100)/"},
            {"programId": "P2", "title": "Andre del", "plannedStart": "/Date(1796196600000+0100)/"}]},
        {"programId": "E1", "title": "Kveldsbordet", "isTranscoded": true, "seriesId": "kveldsbordet",
         "plannedStart": "/Date(1796198400000+0100)/", "actualStart": "/Date(1796198460000+0100)/"},
        {"programId": "E2", "title": "Nyheter", "plannedStart": "/Date(1796202000000+0100)/"},
        {"programId": "E3", "title": "Uten serie", "isTranscoded": true, "seriesId": "",
         "plannedStart": "/Date(1796205600000+0100)/"}]})";
    return EpgDO::createFromDictionary(base::Value::parseJSON(json).value);
}

class ChannelProgrammeListTest : public test::LiveScreenFixture {
protected:
    std::shared_ptr<EpgViewController> open(const std::string& channelId = "yox1") {
        list = EpgViewController::initWithChannelId(channelId);
        nav().pushViewController(list, true);
        settle();
        return list;
    }
    // Settling in open() does not promise that the service has answered, so tests that need rows
    // or a finished first fetch wait here.
    bool rowsCame() {
        return runUntil([&] { return !list->epgList().empty(); });
    }
    // Looks for the tag inside the row's container, not in the whole cell. The index path is
    // {section, row}, and the guide has its rows in section 0.
    ui::View& element(long row, long tag) {
        auto cell = list->tableView()->cellForRowAtIndexPath({0, row});
        EXPECT_TRUE(cell) << row;
        auto* container = cell->viewWithTag(EpgViewController::kContainerTag);
        EXPECT_TRUE(container);
        auto* v = container->viewWithTag(tag);
        EXPECT_TRUE(v) << "tag " << tag;
        return *v;
    }
    // The tags of the row's elements that are shown, of 11, 3, 4, 7, 5, 1 and 6.
    std::string shownTags(long row) {
        // The tags are joined in the order of this loop, not by number, so expected strings must
        // follow it: a row hiding only 5 and 6 gives "11 3 4 7 1".
        std::string out;
        for (long tag : {11L, 3L, 4L, 7L, 5L, 1L, 6L})
            if (!element(row, tag).isHidden()) out += (out.empty() ? "" : " ") + std::to_string(tag);
        return out;
    }
    // The cast is to a reference, so a tag that belongs to something other than a label throws
    // instead of giving an empty text.
    std::string text(long row, long tag) { return dynamic_cast<ui::Label&>(element(row, tag)).text(); }

    std::shared_ptr<EpgViewController> list;
};

TEST_F(ChannelProgrammeListTest, RowsShowTheirElementsByKind) {
    open();
    // The first fetch has to be over before the sample goes in; an answer arriving later could
    // replace the sample's rows.
    ASSERT_TRUE(rowsCame());
    list->epgLoaded({sampleGuide()});
    settle();
    ASSERT_EQ(list->epgList().size(), 6u);
    std::vector<int> types;
    for (const auto& row : list->epgList()) types.push_back(row.type);
    // The compound entry's heading has type 1 and its two parts 2 and 3; plain entries have 0. A
    // part also points back to the entry of its heading.
    EXPECT_EQ(types, (std::vector<int>{1, 2, 3, 0, 0, 0}));
    EXPECT_EQ(list->epgList()[1].parent, list->epgList()[0].entry);

    auto title = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(title);
    EXPECT_EQ(title->reuseIdentifier(), "EpgTitleCell");
    EXPECT_EQ(dynamic_cast<ui::Label*>(title->viewWithTag(1000)->viewWithTag(1))->text(), "Morgen");

    struct Row {
        long row;
        const char* shown;
        long titleTag;
        const char* title;
        const char* time;
    };
    // Tag 11 shows on the transcoded rows 1 and 3 and not on 2 and 4. Parts carry their title in
    // tag 1, plain entries in tag 6, hence the titleTag column.
    for (const Row r : {Row{1, "11 3 4 7 1", 1, "Første del", "08:00"}, Row{2, "3 7 1", 1, "Andre del", "08:30"},
                        Row{3, "11 5 6", 6, "Kveldsbordet", "09:01"}, Row{4, "5 6", 6, "Nyheter", "10:00"}}) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(shownTags(r.row), r.shown);
        EXPECT_EQ(text(r.row, r.titleTag), r.title);
        EXPECT_EQ(text(r.row, 2), r.time) << "the actual start, else the planned one";
        auto& label = element(r.row, r.titleTag);
        // The title sits 1.5 points above the middle of a 70-point row: a label 20 high starts at
        // (70 - 20 - 3) * 0.5 = 23.5.
        EXPECT_DOUBLE_EQ(label.frame().y(), (70 - label.frame().height() - 3) * 0.5);
    }
}

TEST_F(ChannelProgrammeListTest, OnlyTranscodedRowsWithASeriesOpenTheSeriesPage) {
    open();
    ASSERT_TRUE(rowsCame());
    list->epgLoaded({sampleGuide()});
    settle();
    // Row 0 has a series but is not marked transcoded, so a series alone must not open the page. A
    // refused tap must also leave no row selected.
    for (long row : {0L, 2L, 4L, 5L}) {
        list->tableView()->userSelectRow({0, row});
        settle();
        EXPECT_EQ(nav().topViewController(), list) << row;
        EXPECT_FALSE(list->tableView()->indexPathForSelectedRow()) << row;
    }
    // This row comes last because it puts another page on top of the list.
    list->tableView()->userSelectRow({0, 3});
    settle();
    auto page = std::dynamic_pointer_cast<SeriesPageViewController>(nav().topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->seriesId(), "kveldsbordet");
}

TEST_F(ChannelProgrammeListTest, RefreshesEvery120SecondsWhileOnTheStackAndKeepsItsRowsOnAFailure) {
    open();
    ASSERT_TRUE(rowsCame());
    const auto fetched = list->epgList().size();
    EXPECT_TRUE(list->isRefreshArmed());

    // A failed refresh keeps the rows.
    layFault(R"({"path": "/epg/yox1", "status": 503, "times": 1})");
    advance(120);
    // The condition is never met, so this runs the full half second and gives the failed answer
    // time to arrive before the rows are counted.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(list->epgList().size(), fetched);
    EXPECT_TRUE(list->isRefreshArmed());

    // The next one 120 s later fetches again.
    list->epgLoaded({});
    advance(120);
    EXPECT_TRUE(rowsCame());
}

TEST_F(ChannelProgrammeListTest, StopsRefreshingOnceItHasLeftTheStack) {
    open();
    ASSERT_TRUE(rowsCame());
    nav().popViewControllerAnimated(true);
    settle();
    ASSERT_NE(nav().topViewController(), list);
    // With the list emptied, a single fetch after the pop would show as rows. 121 seconds takes
    // the clock past the 120-second refresh.
    list->epgLoaded({});
    advance(121);
    runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(list->epgList().empty()) << "nothing fetched after the pop";
    EXPECT_FALSE(list->isRefreshArmed());
    // Calling the refresh directly must neither fetch nor arm the timer again once the controller
    // is off the stack.
    list->updateData();  // a refresh already due when it left
    runUntil([] { return false; }, 0.5);
    EXPECT_TRUE(list->epgList().empty());
    EXPECT_FALSE(list->isRefreshArmed());
}

TEST_F(ChannelProgrammeListTest, ShowsTheBarWithTheChannelLogoAndABackButton) {
    open();
    EXPECT_FALSE(nav().isNavigationBarHidden());
    ASSERT_TRUE(list->logoView());
    EXPECT_FALSE(list->logoView()->isHidden());
    // The logo is centred 40 points left of the middle of a 375-point width, at 147.5.
    EXPECT_DOUBLE_EQ(list->logoView()->center().x, 375 / 2.0 - 40);
    const auto& back = list->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->accessibilityLabel(), "Tilbake");
    ASSERT_TRUE(tapOn("Tilbake"));
    EXPECT_NE(nav().topViewController(), list);
}

}  // namespace
}  // namespace radio
