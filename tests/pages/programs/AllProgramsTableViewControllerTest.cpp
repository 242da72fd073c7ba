/*
 * Follows the all-programmes list from the choice of a category to its rows, side index, opened
 * pages and release. A case gives the loopback server its answers, opens the list or chooses a
 * category, and waits for a model or a failure before it looks at rows, requests or recorded
 * events. Answers marked as held fix the moment a reply arrives, and advance() carries time past
 * the fades, the letter report and the refresh. Most of the cases share one index, and the
 * expected rows and index paths follow from its order.
 */
#include "pages/programs/AllProgramsFixture.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "pages/programs/SelectCategoryTitleView.h"
#include "pages/programs/VoiceOverPaging.h"
#include "services/IndexElementsByCategoryManager.h"
#include "services/IndexElementsManager.h"
#include "uikit/FeedbackView.h"

#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

#include "support/TableRows.h"

#include <algorithm>

namespace radio {
namespace {

using Tag = AllProgramsTableViewController::Tag;
using test::TestHttpServer;

// The index gives four sections in the order of the answer: 0 is R with two rows, 1 is B, 2 is K
// and 3 is A. The cases name rows by these places, {0, 1} being PROG1 and {2, 0} PROG2, so adding
// or moving an element shifts what they expect.
class AllProgramsTableViewControllerTest : public test::AllProgramsFixture {
protected:
    // Two series and two programmes, each with and without on-demand
    // rights, under letters that come in the order R, B, K, A.
    const std::vector<base::Value> index = {
        element("series", "rundt", "Rundt i landet", "R", true),
        element("programme", "PROG1", "Regn i mai", "R", true),
        element("series", "bokhylla", "Bokhylla", "B", true),
        element("programme", "PROG2", "Kampen", "K", false),
        element("series", "arena", "Arena", "A", false),
    };

    std::size_t requests(const std::string& path) const { return server.requestsFor(path).size(); }
    // Counts whole lines as analytics() writes them; a line that differs in any character counts
    // as none.
    std::size_t events(const std::string& line) const {
        const auto all = analytics();
        return std::size_t(std::count(all.begin(), all.end(), line));
    }
    std::string title() const { return list->titleView()->titleLabel()->text(); }
    // Chooses the category and waits for the list to take its answer.
    void choose(const std::shared_ptr<CategoryDO>& category) {
        // The wait works because choosing another category drops the old model at once. For the
        // category already shown, the old model would end it immediately. The half second
        // afterwards leaves time for the table to fade back in.
        list->categorySelected(category);
        EXPECT_TRUE(answered());
        advance(0.5);
    }
    // Loads a cell straight from its interface file, outside the table, so that a case can
    // decorate it repeatedly without scrolling or the table's own reuse.
    static std::shared_ptr<ui::TableViewCell> freshCell() {
        auto loaded = ui::InterfaceFile::load(AllProgramsTableViewController::kCellNib);
        EXPECT_TRUE(loaded.ok());
        return std::dynamic_pointer_cast<ui::TableViewCell>(loaded.first());
    }
    template <class T = ui::View>
    static T* part(ui::TableViewCell& cell, long tag) {
        // Searches within the container. The search begins with the container itself, so its own
        // tag works as well. The result is null if the part is not a T, and the pointer is good
        // only while the cell lives.
        return dynamic_cast<T*>(cell.viewWithTag(Tag::kContainerTag)->viewWithTag(tag));
    }
    static std::shared_ptr<IndexElementDO> record(const base::Value& value) {
        return IndexElementDO::createFromDictionary(value);
    }
};

TEST_F(AllProgramsTableViewControllerTest, EachCategoryLoadsFromItsSource) {
    answerWith(kAllPath, index);
    open();
    // Opening the list must load it just once.
    ASSERT_EQ(requests(kAllPath), 1u);
    EXPECT_EQ(title(), "Alle kategorier");
    EXPECT_EQ(list->selectedCategory()->categoryId(), std::optional<std::string>("alle-kategorier"));

    struct Case {
        const char* name;
        std::shared_ptr<CategoryDO> category;
        std::string path;
        std::map<std::string, std::string> params;
    };
    // Each row has to differ from the category chosen just before it, because the same one again
    // would send nothing. That is why everything comes last, after the channel, and not first,
    // when it is already selected. The params are only those to be checked; an empty map does not
    // say that none are sent.
    const Case cases[] = {
        {"a category", category("kultur", "Kultur"), categoryPath("kultur"),
         {{"onlyOnDemandRights", "false"}, {"inSuperUniverse", "false"}}},
        {"a channel", category("yox2", "Yox 2", true), channelPath("yox2"), {{"onlyOnDemandRights", "true"}}},
        {"everything again", SelectCategoryViewController::allItemsCategory(), kAllPath, {}},
    };
    test::forEachRow(cases, [&](const Case& c) {
        // Cleared before each choice, so that the single request left is the one this choice sent.
        server.clearRequests();
        choose(c.category);
        const auto sent = server.requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.front().path, c.path);
        EXPECT_EQ(sent.front().param("APIKey"), std::optional<std::string>(kKey));
        for (const auto& [key, value] : c.params) EXPECT_EQ(sent.front().param(key), std::optional<std::string>(value)) << key;
        EXPECT_EQ(title(), c.category->displayValue().value_or(""));
    });
}

TEST_F(AllProgramsTableViewControllerTest, TheSameCategoryChangesOnlyTheTitleAndANewOneIsReportedAndLoaded) {
    answerWith(kAllPath, index);
    // Held until the fade-out has been seen: a quick answer would fade the
    // table back in first.
    auto kultur = TestHttpServer::Answer::json(json({element("series", "bokhylla", "Bokhylla", "B", true)}));
    kultur.held = true;
    server.answer(categoryPath("kultur"), kultur);
    open();
    server.clearRequests();

    // The id decides whether a category is new. This one has the id already selected and another
    // name, so the title becomes "Alt" with no request and no fade.
    list->categorySelected(category("alle-kategorier", "Alt"));
    advance(0.5);
    EXPECT_EQ(title(), "Alt");
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(list->tableView()->alpha(), 1.0);
    EXPECT_EQ(shownRows().size(), 5u);

    list->categorySelected(category("kultur", "Kultur"));
    EXPECT_FALSE(list->model()) << "the old rows go at once";
    // Just as long as the fade-out lasts, with the answer still held, so nothing has begun to
    // bring the table back.
    advance(AllProgramsTableViewController::kTableFadeOut);
    EXPECT_EQ(list->tableView()->alpha(), 0.0);
    server.releaseHeldAnswers();
    ASSERT_TRUE(answered());
    advance(0.5);
    EXPECT_EQ(events("All-programs/Category-select/kultur"), 1u);
    EXPECT_EQ(requests(categoryPath("kultur")), 1u);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"B: Bokhylla"}));
    EXPECT_EQ(list->tableView()->alpha(), 1.0);
    EXPECT_EQ(title(), "Kultur");
}

// The index of everything is heard by a listener that stays, and an answer
// for a category chosen before may come late: neither replaces the list
// shown under another category's title.
TEST_F(AllProgramsTableViewControllerTest, OnlyTheAnswerForTheCategoryShownIsTaken) {
    answerWith(kAllPath, index);
    open();
    auto late = TestHttpServer::Answer::json(json({element("series", "kunstloftet", "Kunstloftet", "K", true)}));
    late.held = true;
    server.answer(categoryPath("kultur"), late);
    answerWith(categoryPath("drama"), {element("series", "teatret", "Teatret", "T", true)});

    list->categorySelected(category("kultur", "Kultur"));
    // The request has to be at the server before the next category is chosen; otherwise there
    // might be no late answer to drop.
    ASSERT_TRUE(runUntil([&] { return requests(categoryPath("kultur")) == 1; }));
    choose(category("drama", "Drama"));
    ASSERT_EQ(shownRows(), (std::vector<std::string>{"T: Teatret"}));

    // The answer for a category is announced under a key made from its token. Waiting until that
    // key has no observers left shows that the late answer has been dealt with; without the wait,
    // the check after it could pass just because nothing had arrived yet.
    const std::string kulturToken = BaseManager::uniqueKeyFrom(IndexElementsByCategoryManager::tokenForCategory("kultur"));
    server.releaseHeldAnswers();
    ASSERT_TRUE(runUntil([&] { return base::NotificationCenter::defaultCenter()->observerCount(kulturToken) == 0; }));
    advance(0.5);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"T: Teatret"})) << "kultur's late answer is dropped";

    // Loads the index of everything from outside the list, as another screen would. The case's own
    // listener tells when the answer has been announced, and only then does it mean something that
    // the rows are unchanged.
    bool heard = false;
    auto token = IndexElementsManager::listen([&](const base::Notification&) { heard = true; });
    IndexElementsManager::fetchIndexElements();
    ASSERT_TRUE(runUntil([&] { return heard; }));
    advance(0.5);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"T: Teatret"})) << "another screen's index of everything";
    EXPECT_EQ(title(), "Drama");
}

TEST_F(AllProgramsTableViewControllerTest, AFailedLoadShowsTryAgainAndTheSameCategoryLoadsAgain) {
    server.answer(kAllPath, TestHttpServer::Answer::withStatus(503));
    // Emptied before the list opens, so that the message found afterwards comes from this load.
    base::SystemConsole::clear();
    open();
    ASSERT_TRUE(list->hasFailed());
    EXPECT_TRUE(base::SystemConsole::contains("handle error"));
    EXPECT_EQ(list->tableView()->alpha(), 0.0);
    // The feedback lies on the list's own view and not in the table, whose alpha of 0 would hide
    // it as well.
    EXPECT_EQ(list->noAnswer()->superview(), list->view().get());
    EXPECT_EQ(list->noAnswer()->feedbackType(), std::optional<FeedbackType>(FeedbackTypeNoAnswer));
    ASSERT_TRUE(list->tryagainButton());
    EXPECT_EQ(list->tryagainButton()->accessibilityLabel(), std::optional<std::string>("Hent programlisten på nytt"));

    // The same category chosen again loads again, and so does the button.
    list->categorySelected(SelectCategoryViewController::allItemsCategory());
    // The category is the one already selected, yet a second request goes out: after a failure
    // there are no rows to keep, unlike in the case where only the title changes.
    ASSERT_TRUE(runUntil([&] { return requests(kAllPath) == 2; }));
    // The second load should be over before the good answer is put in place, so that the third
    // request belongs to the button.
    ASSERT_TRUE(runUntil([&] { return list->hasFailed(); }));
    EXPECT_EQ(events("All-programs/Category-select/alle-kategorier"), 0u) << "no change of category to report";

    answerWith(kAllPath, index);
    list->tryagainButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // The feedback goes at the press itself, before any answer has come.
    EXPECT_FALSE(list->noAnswer()->superview());
    ASSERT_TRUE(answered());
    advance(0.5);
    // One from opening, one from the repeated choice and one from the button.
    EXPECT_EQ(requests(kAllPath), 3u);
    EXPECT_FALSE(list->hasFailed());
    EXPECT_EQ(list->tableView()->alpha(), 1.0);
    EXPECT_EQ(shownRows().size(), 5u);
}

TEST_F(AllProgramsTableViewControllerTest, ARowIsDecoratedByItsKindAndRights) {
    answerWith(kAllPath, index);
    open();
    // The cell is loaded with the size in its interface file and decorateCell fits it to the
    // screen, so the expected places are reckoned from the screen's width.
    const double width = ui::Screen::main()->bounds().width();
    struct Case {
        const char* name;
        base::Value element;
        bool marker, play, notAvailable;
        double darkening;
        std::string title;
    };
    // The marker and the play parts follow different rules. A series has the marker with or
    // without rights, a programme only with them, and the play parts need a programme with rights.
    // Missing rights show the not-available part and raise the darkening from 0.3 to 0.6, whatever
    // the kind.
    const Case cases[] = {
        {"a series to hear", element("series", "rundt", "Rundt i landet", "R", true), true, false, false, 0.3,
         "Rundt i landet"},
        {"a series without rights", element("series", "arena", "Arena", "A", false), true, false, true, 0.6, "Arena"},
        {"a programme to hear", element("programme", "PROG1", "Regn i mai", "R", true), true, true, false, 0.3,
         "                Regn i mai"},
        {"a programme without rights", element("programme", "PROG2", "Kampen", "K", false), false, false, true, 0.6,
         "Kampen"},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto cell = freshCell();
        ASSERT_TRUE(cell);
        list->decorateCell(*cell, record(c.element));
        auto* marker = part(*cell, Tag::kMarkerTag);
        auto* title = part<ui::Label>(*cell, Tag::kTitleTag);
        EXPECT_EQ(!marker->isHidden(), c.marker);
        for (long tag : {Tag::kPlayButtonTag, Tag::kPlayIconTag, Tag::kArcTag})
            EXPECT_EQ(!part(*cell, tag)->isHidden(), c.play) << tag;
        EXPECT_EQ(!part(*cell, Tag::kNotAvailableTag)->isHidden(), c.notAvailable);
        EXPECT_DOUBLE_EQ(part(*cell, Tag::kDarkeningTag)->alpha(), c.darkening);
        EXPECT_EQ(title->text(), c.title);
        // The marker ends 45 points from the right edge and the title 5 points before the marker
        // begins; on a screen 375 wide the marker ends at 330. This holds for the row whose marker
        // is hidden too, so its title gets no extra room.
        EXPECT_EQ(marker->frame().maxX(), width - 45);
        EXPECT_DOUBLE_EQ(title->frame().maxX(), marker->frame().x() - 5);
        EXPECT_EQ(part(*cell, Tag::kContainerTag)->frame().width(), width);
        // The spoken texts use the title as the service gave it, without the blanks that stand
        // before it on the row of a playable programme.
        const std::string plain = c.element["title"].stringValue();
        EXPECT_EQ(cell->accessibilityLabel(), std::optional<std::string>(plain + "\nknapp"));
        // The cell's own label already speaks the title, so the title label adds nothing of its
        // own.
        EXPECT_EQ(title->accessibilityLabel().value_or(""), "");
        if (c.play) {
            EXPECT_EQ(part<ui::Button>(*cell, Tag::kPlayButtonTag)->accessibilityLabel(),
                      std::optional<std::string>("Spill av " + plain));
            EXPECT_TRUE(part<ui::ImageView>(*cell, Tag::kArcTag)->image());
            EXPECT_TRUE(part<ui::ImageView>(*cell, Tag::kPlayIconTag)->image());
        }
    });
}

TEST_F(AllProgramsTableViewControllerTest, AReusedCellPlaysOnlyTheProgrammeItShowsNowOnce) {
    answerWith(kAllPath, index);
    open();
    auto cell = freshCell();
    // Decorates one cell three times, as reuse does while scrolling. Each time the play action of
    // the row before has to go; if actions piled up, the press below would ask for FIRST as well.
    list->decorateCell(*cell, record(element("programme", "FIRST", "Først", "F", true)));
    list->decorateCell(*cell, record(element("series", "rundt", "Rundt i landet", "R", true)));
    list->decorateCell(*cell, record(element("programme", "NOW", "Nå", "N", true)));
    server.clearRequests();
    part<ui::Button>(*cell, Tag::kPlayButtonTag)->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // Checked straight after the press with no time passed, since the programme's own request is
    // waited for only below.
    EXPECT_TRUE(RootViewController::shared()->fullScreenCover()) << "the cover comes before the programme";
    ASSERT_TRUE(runUntil([&] { return !server.requestsFor("/mediaelement/NOW").empty(); }));
    // The wait above ends at the first request; this half second gives a second one time to show
    // up.
    advance(0.5);
    EXPECT_EQ(server.requestsFor("/mediaelement/NOW").size(), 1u);
    EXPECT_TRUE(server.requestsFor("/mediaelement/FIRST").empty());
    // The server has only its 404 for this path, and still the container counts the programme as
    // the one playing.
    EXPECT_TRUE(PlayerContainer::shared()->isPlayingProgramId("NOW"));

    // A series row has no play action left from the programme before.
    list->decorateCell(*cell, record(element("series", "rundt", "Rundt i landet", "R", true)));
    server.clearRequests();
    part<ui::Button>(*cell, Tag::kPlayButtonTag)->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(0.5);
    EXPECT_TRUE(server.requestsFor("/mediaelement/NOW").empty());
}

TEST_F(AllProgramsTableViewControllerTest, ARowWithRightsOpensItsSeriesOrProgrammePage) {
    answerWith(kAllPath, index);
    open();
    struct Case {
        const char* name;
        ui::IndexPath row;
        std::optional<std::string> seriesId, programId;  // none: nothing opens
    };
    const Case cases[] = {
        {"a series to hear", {0, 0}, "rundt", std::nullopt},
        {"a programme to hear", {0, 1}, std::nullopt, "PROG1"},
        {"a programme without rights", {2, 0}, std::nullopt, std::nullopt},
        {"a series without rights", {3, 0}, std::nullopt, std::nullopt},
    };
    test::forEachRow(cases, [&](const Case& c) {
        list->tableView()->userSelectRow(c.row);
        advance(1);
        // The selection is cleared whether or not a page opens.
        EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
        auto page = std::dynamic_pointer_cast<SeriesPageViewController>(nav().topViewController());
        if (!c.seriesId && !c.programId) {
            // The list is still on top here, so the cast to a series page gives null.
            EXPECT_FALSE(page);
            return;
        }
        ASSERT_TRUE(page);
        if (c.seriesId) {
            EXPECT_EQ(page->seriesId(), *c.seriesId);
        }
        // Checked for both kinds: a page opened from a series must have no programme id.
        EXPECT_EQ(page->programId(), c.programId);
        // Brings the list back on top for the next row. A page left there would be found again by
        // the rows that should open nothing.
        nav().popViewControllerAnimated(false);
        advance(1);
    });
}

TEST_F(AllProgramsTableViewControllerTest, TheSideIndexReportsOnlyTheLastLetterASecondAfterTheLastTouch) {
    answerWith(kAllPath, index);
    open();
    auto& table = *list->tableView();
    ASSERT_EQ(table.sectionIndexTitles(), (std::vector<std::string>{"R", "B", "K", "A"}));
    // The second argument is a place that does not belong to K, which is section 2; the letter
    // alone must decide.
    EXPECT_EQ(list->sectionForSectionIndexTitle("K", 0), 2) << "the letter's place, whatever the index says";

    // The touches come 0.3 s apart, less than the second a report waits, so each one has to
    // replace the report of the letter before.
    for (std::size_t i : {0u, 1u}) {
        table.touchSectionIndexTitle(i);
        advance(0.3);
    }
    table.touchSectionIndexTitle(3);
    EXPECT_EQ(list->currentLetter()->text(), "A");
    {
        // It shows, and fades to nothing from 0.5 s on, over 0.4 s.
        const auto& layer = *list->letterSign()->layer();
        // Three touches have been made but a single animation is left, so a new touch takes the
        // earlier fade away instead of adding to it.
        ASSERT_EQ(layer.animationKeys().size(), 1u);
        auto fade = layer.animationForKey(layer.animationKeys().front());
        EXPECT_DOUBLE_EQ(fade->duration(), 0.4);
        EXPECT_NEAR(fade->beginTime() - ui::currentMediaTime(), 0.5, 1e-6);
    }
    // The last section may be too close to the end to reach the top of the table, so the expected
    // offset is the smaller of its start and the furthest the table can scroll.
    EXPECT_EQ(table.contentOffset().y, std::min(table.rectForSection(3).minY(), table.maximumContentOffset().y));
    // 0.99 s after the last touch the report is not yet due, while the fade ended at 0.5 + 0.4 =
    // 0.9 s. The 0.02 s further down brings the time to 1.01 s, past the second.
    advance(0.99);
    EXPECT_EQ(events("All-programs/Alphabet-select/A"), 0u);
    EXPECT_TRUE(list->letterSign()->layer()->animationKeys().empty()) << "faded out after 0.5 s and 0.4 s more";
    EXPECT_EQ(list->letterSign()->alpha(), 0);
    advance(0.02);
    // Counted over all letters, so that a report for R or B would show as a second one.
    const auto all = analytics();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& s) { return s.find("Alphabet-select") != std::string::npos; }),
              1);
    EXPECT_EQ(events("All-programs/Alphabet-select/A"), 1u);

    // Another category's list starts at its top, not where the index left this one.
    ASSERT_GT(table.contentOffset().y, 0);
    // The same rows are served again, so the content is as tall as before and only a deliberate
    // reset takes the table back to its top.
    answerWith(categoryPath("kultur"), index);
    choose(category("kultur", "Kultur"));
    EXPECT_EQ(table.contentOffset().y, table.minimumContentOffset().y);
}

TEST_F(AllProgramsTableViewControllerTest, WithVoiceOverTheListIsOneSectionInLetterOrderPagedTwoRowsOnASmallScreen) {
    ui::Accessibility::setVoiceOverRunning(true);
    ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, 568));
    // Held so that the list can be looked at before any answer. open() is not used here, because
    // it waits for that answer.
    auto held = TestHttpServer::Answer::json(json(index));
    held.held = true;
    server.answer(kAllPath, held);
    RootViewController::shared()->allPrograms(nullptr);
    advance(1);
    list = std::dynamic_pointer_cast<AllProgramsTableViewController>(nav().viewControllers().front());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->numberOfSectionsInTableView(), 1) << "one empty section before the answer";
    EXPECT_EQ(list->numberOfRowsInSection(0), 0);
    server.releaseHeldAnswers();
    ASSERT_TRUE(answered());
    advance(1);

    // The single section keeps the rows in the order of the letters R, B, K, A, and in place of a
    // letter it carries the category's name.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"Alle kategorier: Rundt i landet", "Alle kategorier: Regn i mai",
                                                      "Alle kategorier: Bokhylla", "Alle kategorier: Kampen",
                                                      "Alle kategorier: Arena"}));
    EXPECT_TRUE(list->tableView()->sectionIndexTitles().empty());
    // There is only section 0 to go to, whatever letter and place are asked for, and asking leaves
    // no report waiting.
    EXPECT_EQ(list->sectionForSectionIndexTitle("K", 2), 0);
    EXPECT_FALSE(list->isReportPending());

    // Twelve rows: a page down moves two rows on this screen, never past the last.
    std::vector<base::Value> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(element("programme", "P" + std::to_string(i), "Program " + std::to_string(i), "P", true));
    answerWith(categoryPath("kultur"), twelve);
    choose(category("kultur", "Kultur"));
    auto& table = *list->tableView();
    ASSERT_EQ(table.indexPathsForVisibleRows().front().row, 0);
    EXPECT_TRUE(list->accessibilityScroll(VoiceOverPaging::kScrollDown));
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 2);
    // A result of 0 from rfind means that the text begins this way. Rows are spoken from 1, so the
    // first visible row, 2, is heard as 3. The last visible row depends on the height and is not
    // checked.
    EXPECT_EQ(list->accessibilityScrollStatusForScrollView(table).rfind("rader 3 til ", 0), 0u);
    EXPECT_NE(list->accessibilityScrollStatusForScrollView(table).find(" av 12"), std::string::npos);
    // From row 2, eight more pages of two rows would reach row 18, beyond the last one, 11. The
    // later calls therefore meet the end, and they still return true.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(list->accessibilityScroll(VoiceOverPaging::kScrollDown));
    EXPECT_LE(table.indexPathsForVisibleRows().front().row, 11);
    EXPECT_EQ(table.indexPathsForVisibleRows().back().row, 11);
    EXPECT_FALSE(list->accessibilityScroll(1)) << "only up and down";

    // Under the open menu the rows leave VoiceOver.
    list->toggleAccessibility(true);
    // The cells are hidden from VoiceOver and their spoken labels emptied as well.
    for (const auto& cell : table.visibleCells()) {
        EXPECT_TRUE(cell->accessibilityElementsHidden());
        EXPECT_EQ(cell->accessibilityLabel().value_or(""), "");
    }
    list->toggleAccessibility(false);
    for (const auto& cell : table.visibleCells()) EXPECT_FALSE(cell->accessibilityElementsHidden());
}

TEST_F(AllProgramsTableViewControllerTest, TheRefreshRunsWhileTheListIsOnTheStackAndEndsWhenItLeaves) {
    answerWith(kAllPath, index);
    open();
    EXPECT_TRUE(list->isRefreshing());
    // A series page over it keeps it on the stack, and refreshing.
    list->tableView()->userSelectRow({0, 0});
    advance(2.1);
    EXPECT_TRUE(list->isRefreshing());
    nav().popViewControllerAnimated(false);
    advance(1);

    // The weak pointer only watches the list. The fixture's own pointer has to be given up, or it
    // would keep the list alive and the last check could not pass.
    std::weak_ptr<AllProgramsTableViewController> weak = list;
    list.reset();
    // Opening the settings puts another screen at the bottom of the stack, where the list was.
    RootViewController::shared()->settings(nullptr);
    advance(1);
    // If the list is already gone, lock() gives null, which differs from the front screen just as
    // well.
    ASSERT_NE(nav().viewControllers().front().get(), weak.lock().get());
    // Gives a refresh that is still waiting time to end; one that kept renewing itself while
    // holding the list would show here.
    advance(2.1);
    EXPECT_TRUE(weak.expired()) << "nothing keeps the list once the stack lets it go";
}

}  // namespace
}  // namespace radio
