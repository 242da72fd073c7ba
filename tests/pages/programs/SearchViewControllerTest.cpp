/*
 * Drives the search screen from query to rows, playback and closing, and checks how rows are built
 * through the screen's static functions alone. Cases that need results put answers in the
 * fixture's map, open the screen, call searchFor, wait in answered() and then read the rows, the
 * navigation stack, the requests or the analytics. Delays are checked by advancing time to just
 * before or just past them. The playback cases use a subclass that first loads a programme into
 * the shared player, and so share the player's current item, programme id and media element with
 * the screen.
 */
#include "pages/programs/SearchFixture.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/IndexPointDO.h"
#include "core/MediaElementDO.h"
#include "core/SearchHitDescriptionObject.h"
#include "core/SearchHitFooterObject.h"
#include "core/SearchHitIndexPointObject.h"
#include "core/ShortIndexPointDO.h"
#include "core/YoxFormat.h"
#include "pages/programs/SearchHistoryEntryView.h"
#include "pages/programs/SearchHistoryHeader.h"
#include "pages/programs/SearchIndexPointTableCell.h"
#include "pages/programs/SearchTableCell.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "services/HistoryManager.h"
#include "uikit/FeedbackView.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxLoader.h"
#include "uikit/YoxRipple.h"

#include "base/FileSystem.h"
#include "base/SystemConsole.h"
#include "net/HttpClient.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TouchDriver.h"

#include "support/TableRows.h"

#include <fstream>

namespace radio {
namespace {

class SearchViewControllerTest : public test::SearchFixture {
protected:
    // What the rows stand for, in order.
    static std::vector<std::string> kinds(const std::vector<std::shared_ptr<base::Object>>& rows) {
        // Names each row by its type, so that a whole answer can be compared as one readable list.
        std::vector<std::string> out;
        for (const auto& row : rows) {
            if (std::dynamic_pointer_cast<SearchResponseHitsDO>(row)) out.push_back("hit");
            else if (std::dynamic_pointer_cast<SearchHitDescriptionObject>(row)) out.push_back("description");
            else if (std::dynamic_pointer_cast<SearchHitIndexPointObject>(row)) out.push_back("chapter");
            else if (std::dynamic_pointer_cast<SearchHitFooterObject>(row)) out.push_back("footer");
            else out.push_back("?");
        }
        return out;
    }
    // No answer yet and an answer without rows both give an empty list; a case that must tell them
    // apart reads data() itself.
    std::vector<std::string> shownKinds() { return screen->data() ? kinds(*screen->data()) : std::vector<std::string>{}; }
    // The queries of the panel, top to bottom, and whether its header leads.
    std::vector<std::string> panel() {
        // Only entries are collected. The header is a subview as well but fails the cast, so a
        // case that cares about it looks at the first subview itself.
        std::vector<std::string> out;
        for (const auto& view : screen->searchHistory()->subviews())
            if (auto entry = std::dynamic_pointer_cast<SearchHistoryEntryView>(view)) out.push_back(entry->title()->text());
        return out;
    }
    std::size_t loaders() {
        std::size_t n = 0;
        // The comparison adds one for each direct subview that is a loader; one nested deeper is
        // not counted.
        for (const auto& view : screen->view()->subviews()) n += std::dynamic_pointer_cast<YoxLoader>(view) != nullptr;
        return n;
    }
    // Stricter than answered(), which accepts any superview: here the status must sit in the
    // table.
    bool noAnswerShows() { return screen->noAnswer()->superview() == screen->tableView().get(); }
    // The index counts rows of every kind. With hit, description, chapter and footer, the chapter
    // is row 2.
    void select(long row) { screen->tableView()->userSelectRow({0, row}); }
};

TEST_F(SearchViewControllerTest, TheRowsOfAnAnswer) {
    const std::vector<test::SearchFixture::Chapter> chapters = {
        {"Innledning", "#t=0s"}, {"Intervjuet med Eva", "#t=1m30s"}, {"Musikk", "#t=1h2m3s"}};
    // Below a hit come its description, then its matched chapters, then a footer, which is there
    // only if something stands between. In the first case two titles are highlighted, but "Ukjent
    // kapittel" begins no chapter, so one chapter row remains. Without rights the chapters are
    // dropped while the description stays; when nothing else is left, the footer goes too.
    struct Case {
        const char* name;
        base::Value hit;
        std::vector<std::string> rows;
    } cases[] = {
        {"a description and two matched chapters, one of which no chapter begins with",
         hit("episode", "p1", true, {"Om <em>Eva</em>"}, {"<em>Intervjuet</em> med Eva", "Ukjent <em>kapittel</em>"},
             chapters),
         {"hit", "description", "chapter", "footer"}},
        {"a bare hit", hit("episode", "p2", true), {"hit"}},
        {"chapters without rights, with a description",
         hit("episode", "p3", false, {"Om <em>p3</em>"}, {"<em>Intervjuet</em>"}, chapters),
         {"hit", "description", "footer"}},
        {"chapters without rights or description", hit("episode", "p4", false, {}, {"<em>Intervjuet</em>"}, chapters),
         {"hit"}},
        {"a series with a description", hit("serie", "s1", true, {"<em>Lange</em> samtaler"}),
         {"hit", "description", "footer"}},
    };
    test::forEachRow(cases, [&](const Case& c) {
        EXPECT_EQ(kinds(SearchViewController::rowsForHits({hitRecord(c.hit)})), c.rows);
    });

    // The chapter row: where it starts and what it shows.
    auto rows = SearchViewController::rowsForHits({hitRecord(cases[0].hit)});
    // Index 2 follows from the row list of the first case: hit, description, chapter.
    auto chapter = std::dynamic_pointer_cast<SearchHitIndexPointObject>(rows[2]);
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->rawText(), "Intervjuet med Eva");
    // The marks cut the title into plain, matched and plain text. The empty first part keeps that
    // alternation when the match opens the title.
    EXPECT_EQ(chapter->textParts(), (std::vector<std::string>{"", "Intervjuet", " med Eva"}));
    EXPECT_EQ(chapter->programId(), "p1");
    EXPECT_EQ(chapter->indexPoint()->title(), std::optional<std::string>("Intervjuet med Eva"));
    // The answer writes "#t=1m30s"; the row carries it as a duration that the parser can read, and
    // 1 × 60 + 30 gives the 90 seconds below.
    EXPECT_EQ(chapter->startPoint(), "T1M30S");
    EXPECT_EQ(YoxFormat::parseISO8601Duration(chapter->startPoint()), 90);

    // Hits follow one another, each with its own rows; none without hits.
    EXPECT_EQ(kinds(SearchViewController::rowsForHits({hitRecord(cases[1].hit), hitRecord(cases[4].hit)})),
              (std::vector<std::string>{"hit", "hit", "description", "footer"}));
    EXPECT_TRUE(SearchViewController::rowsForHits({}).empty());
}

TEST_F(SearchViewControllerTest, TheDescriptionRowIsOneTrimmedLine) {
    // The first description has blanks and line breaks at both ends and one break inside; the
    // second is there to show that the row takes the first.
    auto rows = SearchViewController::rowsForHits(
        {hitRecord(hit("episode", "p1", true, {"  Lange\nsamtaler om <em>hav</em>\n ", "Den andre"}))});
    auto description = std::dynamic_pointer_cast<SearchHitDescriptionObject>(rows.at(1));
    ASSERT_TRUE(description);
    // The ends are trimmed and the inner break becomes a space. The marks stay in text() and are
    // taken out only in the parts.
    EXPECT_EQ(description->text(), "Lange samtaler om <em>hav</em>");
    // The empty last part stands for nothing after "hav", now that the trailing break is gone.
    EXPECT_EQ(description->textParts(), (std::vector<std::string>{"Lange samtaler om ", "hav", ""}));
}

TEST_F(SearchViewControllerTest, AChapterIsTheFirstWhoseTitleBeginsWithTheMatchedText) {
    // Two titles begin with "Været", so the order of the list has to settle which one is taken.
    auto record = hitRecord(hit("episode", "p1", true, {}, {},
                                {{"Nyheter", "#t=0s"}, {"Været i dag", "#t=5m"}, {"Været i morgen", "#t=9m"}}));
    // "Været" fits the chapters at 5m and 9m, and the earlier in the list wins. The longer text in
    // the next check fits only the one at 9m.
    EXPECT_EQ(SearchViewController::indexPointWhereTitleStartsWith(*record, "Været")->startPoint(),
              std::optional<std::string>("#t=5m"));
    EXPECT_EQ(SearchViewController::indexPointWhereTitleStartsWith(*record, "Været i morgen")->startPoint(),
              std::optional<std::string>("#t=9m"));
    // The match respects upper and lower case and counts only at the beginning of a title, so
    // neither "været" nor "i dag" finds a chapter.
    EXPECT_FALSE(SearchViewController::indexPointWhereTitleStartsWith(*record, "været"));
    EXPECT_FALSE(SearchViewController::indexPointWhereTitleStartsWith(*record, "i dag"));
}

TEST_F(SearchViewControllerTest, AQueryGoesOutOnceInARowWithTheScreensParameters) {
    open();
    screen->searchFor("Rundt");
    // The same text as the query just before it, so it must not send a second request; the count
    // is taken once the answer is in.
    screen->searchFor("Rundt");
    ASSERT_TRUE(answered());
    ASSERT_EQ(searches().size(), 1u);
    const auto request = searches().front();
    EXPECT_EQ(request.param("q"), std::optional<std::string>("Rundt"));
    EXPECT_EQ(request.param("page"), std::optional<std::string>("0"));
    EXPECT_EQ(request.param("maxResultsPerPage"), std::optional<std::string>("50"));
    EXPECT_EQ(request.param("includeHighlights"), std::optional<std::string>("true"));
    EXPECT_EQ(request.param("medium"), std::optional<std::string>("radio"));
    EXPECT_EQ(request.param("APIKey"), std::optional<std::string>(kKey));
    // These two parameters must be absent altogether, not present with an empty value.
    EXPECT_FALSE(request.param("superFilter"));
    EXPECT_FALSE(request.param("categories"));
    EXPECT_EQ(screen->tf()->text(), "Rundt");

    screen->searchFor("Kveld");
    // Only the query directly before counts as a repeat. With "Kveld" in between, "Rundt" goes out
    // again, which makes 1 + 2 = 3 requests.
    screen->searchFor("Rundt");
    ASSERT_TRUE(answered());
    EXPECT_EQ(searches().size(), 3u);

    // A query that looks like more of the query stays one value.
    screen->searchFor("a&APIKey=x");
    ASSERT_TRUE(answered());
    const auto last = searches().back();
    // Counting the parameters shows that the text did not split: unescaped, it would arrive as a
    // "q" of "a" and a second "APIKey".
    EXPECT_EQ(last.params.count("q"), 1u);
    EXPECT_EQ(last.param("q"), std::optional<std::string>("a&APIKey=x"));
    EXPECT_EQ(last.params.count("APIKey"), 1u);
    EXPECT_EQ(last.param("APIKey"), std::optional<std::string>(kKey));
    // The raw query is checked too, with "&" as %26 and "=" as %3D, so the result does not rest on
    // the server's parsing alone.
    EXPECT_NE(last.query.find("q=a%26APIKey%3Dx"), std::string::npos) << last.query;
}

TEST_F(SearchViewControllerTest, ReturnSendsTheFieldsTextAndAnEmptyFieldOnlyEndsEditing) {
    open();
    auto field = screen->tf();
    ASSERT_TRUE(field->isEditing()) << "the field takes the keyboard at once";
    field->pressReturn();
    EXPECT_FALSE(field->isEditing());
    // Gives a request that must not come the time to arrive, before the list is found empty.
    advance(1);
    EXPECT_TRUE(searches().empty());

    ASSERT_TRUE(test::type("Søk", "Kveld"));
    field->pressReturn();
    ASSERT_TRUE(answered());
    ASSERT_EQ(searches().size(), 1u);
    EXPECT_EQ(searches()[0].param("q"), std::optional<std::string>("Kveld"));
}

TEST_F(SearchViewControllerTest, RecentSearchesListTheNewestFirstAndKeepFive) {
    // Added oldest first, so "E" is the newest, and added before open(), so the panel already has
    // them when it first shows.
    for (const char* q : {"A", "B", "C", "D", "E"}) HistoryManager::addToSearchHistory(q);
    open();
    ASSERT_TRUE(std::dynamic_pointer_cast<SearchHistoryHeader>(screen->searchHistory()->subviews().front()));
    EXPECT_EQ(panel(), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
    EXPECT_EQ(screen->searchHistory()->superview(), screen->view().get()) << "shown while the field is edited";

    screen->searchFor("B");
    // The panel takes up a new query half a second after it is sent: at 0.49 seconds it is still
    // the old list, at 0.51 the new one. "B" then moves from fourth place to the front and is not
    // listed twice.
    advance(0.49);
    EXPECT_EQ(panel(), (std::vector<std::string>{"E", "D", "C", "B", "A"}));
    advance(0.02);
    EXPECT_EQ(panel(), (std::vector<std::string>{"B", "E", "D", "C", "A"}));

    screen->searchFor("F");
    // "F" would be a sixth entry, so "A", by now the oldest, drops out.
    advance(0.6);
    EXPECT_EQ(panel(), (std::vector<std::string>{"F", "B", "E", "D", "C"}));

    // An entry searches for its query again and ends the editing.
    screen->tf()->becomeFirstResponder();
    advance(1);
    // A finger on the query lands on the entry's button, which VoiceOver
    // reads as a recent search of that query.
    for (const auto& view : screen->searchHistory()->subviews())
        if (auto entry = std::dynamic_pointer_cast<SearchHistoryEntryView>(view); entry && entry->title()->text() == "C") {
            EXPECT_EQ(entry->button()->accessibilityLabel(), std::optional<std::string>("Tidligere søk"));
            EXPECT_EQ(entry->button()->accessibilityValue(), std::optional<std::string>("C"));
            // Converting to no view gives window coordinates, which is what the tap needs. The
            // touch thus goes through the window and does not call the button directly.
            const auto middle = entry->title()->convertPoint(
                {entry->title()->bounds().width() / 2, entry->title()->bounds().height() / 2}, nullptr);
            ASSERT_TRUE(ui::TouchDriver::tapAt(*window, middle));
        }
    // The last request is compared, not the number of them, because "B" and "F" went out earlier
    // in this case.
    ASSERT_TRUE(runUntil([&] {
        const auto sent = searches();
        return !sent.empty() && sent.back().param("q") == std::optional<std::string>("C");
    }));
    EXPECT_EQ(screen->tf()->text(), "C");
    EXPECT_FALSE(screen->tf()->isEditing());
    advance(1);
    EXPECT_EQ(screen->searchHistory()->superview(), nullptr) << "the panel left with the editing";
}

TEST_F(SearchViewControllerTest, WithoutRecentSearchesThePanelIsEmpty) {
    open();
    // With no history there is no header either, but the empty panel is still added to the view
    // and moved to its place right under the search header.
    const auto& panelView = screen->searchHistory();
    EXPECT_TRUE(panelView->subviews().empty());
    EXPECT_EQ(panelView->superview(), screen->view().get());
    EXPECT_EQ(panelView->frame().y(), screen->headerView()->frame().height()) << "it slid in all the same";
}

TEST_F(SearchViewControllerTest, AnAnswerToAQuerySentEarlierIsDroppedAndOneLoaderWaits) {
    test::TestHttpServer::Answer slow = answerOf({hit("serie", "gammel", true)});
    // Keeping the first answer at the server lets the second one overtake it. One hit against two
    // tells the answers apart in the row counts below.
    slow.held = true;
    answers["Gammel"] = slow;
    answers["Ny"] = answerOf({hit("serie", "ny", true), hit("serie", "ny2", true)});
    open();
    screen->searchFor("Gammel");
    screen->searchFor("Ny");
    // Two queries are waiting at this moment, yet the second must not have added a loader of its
    // own.
    EXPECT_EQ(loaders(), 1u);
    ASSERT_TRUE(runUntil([&] { return screen->data().has_value(); }));
    EXPECT_EQ(rows(), 2);
    server.releaseHeldAnswers();
    // Both requests have been seen and no transfer is left undelivered, so the old answer has had
    // its chance to replace the rows before they are counted again.
    ASSERT_TRUE(runUntil([&] { return searches().size() == 2 && net::HttpClient::shared()->undeliveredTransferCount() == 0; }));
    advance(0.1);
    EXPECT_EQ(rows(), 2) << "the answer to the earlier query changed nothing";
    // The count alone would not show which hits are there, so the first one's id is checked as
    // well.
    EXPECT_EQ(std::dynamic_pointer_cast<SearchResponseHitsDO>(screen->data()->front())->hit()->elementId(),
              std::optional<std::string>("ny"));
    // The loader may take a moment to leave after the answer, hence the wait before none is
    // expected.
    advance(2);
    EXPECT_EQ(loaders(), 0u);
}

TEST_F(SearchViewControllerTest, AfterAFailureTheNoAnswerStatusShowsAndTheSameQueryGoesOutAgain) {
    // Both kinds of failure must end alike: one refused by status, one that arrives but cannot be
    // read.
    struct Case {
        const char* name;
        test::TestHttpServer::Answer failure;
    } cases[] = {
        {"a refused request", test::TestHttpServer::Answer::withStatus(503)},
        {"a body that is no JSON", test::TestHttpServer::Answer::text("<html>", "application/json")},
    };
    open();
    int round = 0;
    test::forEachRow(cases, [&](const Case& c) {
        // Each round has its own text, "Svar0" and then "Svar1", since a query equal to the one
        // before could be taken as a repeat.
        const std::string query = "Svar" + std::to_string(round++);
        answers[query] = c.failure;
        // Requests add up over the rounds, so each round counts from where it began.
        const std::size_t before = searches().size();
        screen->searchFor(query);
        ASSERT_TRUE(answered());
        settle();
        EXPECT_TRUE(noAnswerShows());
        EXPECT_FALSE(screen->data());
        EXPECT_TRUE(base::SystemConsole::contains("search error!"));

        // The same text is sent again on purpose. A failed query must not count as the last one
        // sent, or the listener could not try again without changing the text.
        answers[query] = answerOf({hit("serie", "s", true)});
        screen->searchFor(query);
        EXPECT_FALSE(noAnswerShows()) << "the status goes as the query goes out";
        ASSERT_TRUE(runUntil([&] { return screen->data().has_value(); }));
        // One request that failed and one that was answered.
        EXPECT_EQ(searches().size(), before + 2);
        EXPECT_EQ(rows(), 1);
    });
}

TEST_F(SearchViewControllerTest, AHitOpensItsSeriesPage) {
    // An episode opens the page of its series, with itself and its season selected. When
    // "seasonId" is empty, the episode's own id takes the place of the series id and nothing is
    // selected, as "SAMT2" shows.
    struct Case {
        const char* name;
        base::Value hit;
        std::optional<std::string> seriesId, programId, seasonId;
    } cases[] = {
        {"a series", hit("serie", "samtalerommet", true), "samtalerommet", std::nullopt, std::nullopt},
        {"an episode with its season",
         hit("episode", "SAMT1", true, {}, {}, {}, {{"seriesId", "samtalerommet"}, {"seasonId", "2026-11"}}),
         "samtalerommet", "SAMT1", "2026-11"},
        {"an episode without a season",
         hit("episode", "SAMT2", true, {}, {}, {}, {{"seriesId", "samtalerommet"}, {"seasonId", ""}}), "SAMT2",
         std::nullopt, std::nullopt},
    };
    std::vector<base::Value> all;
    for (const auto& c : cases) all.push_back(c.hit);
    // A fourth hit without rights that is not among the cases: the loop covers rows 0 to 2, and
    // row 3 is tried after it.
    all.push_back(hit("episode", "stengt", false, {}, {}, {}, {{"seriesId", "x"}, {"seasonId", "y"}}));
    answers["Samtale"] = answerOf(all);
    open();
    screen->searchFor("Samtale");
    ASSERT_TRUE(answered());
    ASSERT_EQ(rows(), 4);
    long row = 0;
    test::forEachRow(cases, [&](const Case& c) {
        // None of these hits has highlights, so each takes a single row and the row number equals
        // the number of the hit.
        select(row++);
        settle();
        // The loop relies on starting with only the search screen on the stack; the pop at the end
        // of each round restores that.
        ASSERT_EQ(nav().viewControllers().size(), 2u);
        auto page = std::dynamic_pointer_cast<SeriesPageViewController>(nav().viewControllers().back());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->seriesId(), c.seriesId.value_or(""));
        EXPECT_EQ(page->selectProgramId(), c.programId);
        EXPECT_EQ(page->selectSeasonId(), c.seasonId);
        nav().popViewControllerAnimated(false);
        settle();
    });
    select(3);
    settle();
    EXPECT_EQ(nav().viewControllers().size(), 1u) << "a hit that may not be played does not open";
    // The refused row must not stay selected either, as if it had opened something.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());
}

// A two-hour programme "p1" of three chapters loaded into the local player
// from a file, as the current on-demand item.
class SearchPlaysTest : public SearchViewControllerTest {
protected:
    void SetUp() override {
        SearchViewControllerTest::SetUp();
        // The chapters start at 0, 90 and 3600 seconds. The playing cases choose their positions
        // by these borders.
        element = MediaElementDO::createFromDictionary(base::Dictionary{
            {"id", "p1"},
            {"duration", "PT2H"},
            {"shortIndexPoints",
             base::Array{base::Dictionary{{"title", "Innledning"}, {"startPoint", "PT0S"}},
                         base::Dictionary{{"title", "Intervjuet med Eva"}, {"startPoint", "PT1M30S"}},
                         base::Dictionary{{"title", "Musikk"}, {"startPoint", "PT1H"}}}}});
        // A playlist written to the test's home directory. Its single segment of 7200 seconds
        // agrees with the "PT2H" of the element.
        const std::string path = base::FileSystem::join(home(), "programme.m3u8");
        std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:7200\n#EXT-X-MEDIA-SEQUENCE:0\n"
                               "#EXTINF:7200,\nseg0.mp3\n#EXT-X-ENDLIST\n";
        const auto& controller = PlayerContainer::shared()->playerController();
        // The new item may not be current as soon as setURL returns, so the old one is remembered
        // and the wait lasts until another has taken its place.
        auto before = controller->currentPlayerItem();
        controller->setURL(*net::URL::fileURLWithPath(path), 0, false, {}, true, {});
        ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }, 10));
        // The file's address does not say which programme it is. The id and the element do, and
        // they name "p1" like the hit in the answer below, which is how that hit can count as the
        // one playing.
        PlayerContainer::shared()->setCurrentProgramId(std::string("p1"));
        PlayerInterface::shared()->setCurrentMediaElementDO(element);
        answers["Eva"] = answerOf({hit("episode", "p1", true, {"Om <em>Eva</em>"}, {"Intervjuet med <em>Eva</em>"},
                                       {{"Innledning", "#t=0s"}, {"Intervjuet med Eva", "#t=1m30s"}})});
        open();
        screen->searchFor("Eva");
        ASSERT_TRUE(answered());
        // Later helpers and cases address rows by number, the hit as 0 and the chapter as 2. This
        // check keeps those numbers true.
        ASSERT_EQ(shownKinds(), (std::vector<std::string>{"hit", "description", "chapter", "footer"}));
    }
    // Moves the player to the position and then lets it play for two seconds, so on return it
    // stands a little after the given time. The range start is updated after the seek and before
    // playing. The check at the end leaves only this function when it fails, not the calling case.
    void playAt(float seconds) {
        const auto& controller = PlayerContainer::shared()->playerController();
        controller->seekToLocation(seconds);
        advance(0.1);
        controller->updateRangeStart();
        PlayerInterface::shared()->play();
        advance(2);
        ASSERT_TRUE(PlayerInterface::shared()->isPlaying());
    }
    std::shared_ptr<SearchIndexPointTableCell> chapterCell() {
        // The table is asked each time, because a redraw may have put another cell in the row.
        return std::dynamic_pointer_cast<SearchIndexPointTableCell>(screen->tableView()->cellForRowAtIndexPath({0, 2}));
    }
    std::shared_ptr<SearchTableCell> hitCell() {
        return std::dynamic_pointer_cast<SearchTableCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
    }
    // The play requests, "Play/Program/<id>" (from the start or a chapter)
    // or "Play/Resumed/<id>" (from the stored position).
    static std::vector<std::string> plays() {
        std::vector<std::string> out;
        for (const auto& line : analytics())
            if (line.rfind("Play/", 0) == 0) out.push_back(line);
        return out;
    }

    // Kept so that a case can make "p1" the current element again after it has asked for another
    // programme.
    std::shared_ptr<MediaElementDO> element;
};

TEST_F(SearchPlaysTest, AChapterPausesWhileItPlaysAndPlaysFromItsStartInTheBarOtherwise) {
    const auto& container = PlayerContainer::shared();
    // The chapter that plays shows it, and so does its hit; a tap pauses.
    playAt(100);
    // 100 seconds lies after the chapter's start at 90 and before the next at 3600, so this is the
    // chapter that plays. The 2.1 seconds take in one turn of the two-second redraw.
    advance(2.1);
    EXPECT_EQ(chapterCell()->playImageView()->image(), gfx::Image::named("icon_pause_dark.png"));
    EXPECT_EQ(chapterCell()->isPlayingView()->backgroundColor(), gfx::Color::whiteColor());
    EXPECT_EQ(hitCell()->playImage()->image(), gfx::Image::named("icon_pause_.png"));
    select(2);
    // Far shorter than the two-second redraw, so the new icons checked below have to come with the
    // pause itself.
    advance(0.1);
    EXPECT_FALSE(PlayerInterface::shared()->isPlaying());
    EXPECT_TRUE(plays().empty()) << "a pause, not a play";
    EXPECT_FALSE(container->refuseToOpenFullScreen());
    EXPECT_EQ(chapterCell()->playImageView()->image(), gfx::Image::named("icon_play_chapter_.png"))
        << "the play and pause notification redraws the rows";
    // White again, but fully transparent, where the disc was opaque while playing.
    EXPECT_EQ(chapterCell()->isPlayingView()->backgroundColor(), gfx::Color(1, 1, 1, 0));
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow());

    // Paused, the same chapter asks for the programme again, from the
    // chapter's start ("#t=1m30s"), in the bar.
    select(2);
    // The query of plays is made right after the tap, and the earlier pause left no entry, so this
    // one belongs to the second tap.
    EXPECT_EQ(plays(), std::vector<std::string>{"Play/Program/p1"}) << "not from the stored position";
    EXPECT_TRUE(container->refuseToOpenFullScreen());
    // The chapter's start, 1 × 60 + 30, and not the place beyond 100 seconds where the pause left
    // the player.
    EXPECT_EQ(container->playerStartOffset(), 90.0f);
}

TEST_F(SearchPlaysTest, APlayButtonPlaysTheHitItShowsNowOnceFromItsStoredPosition) {
    // Only "p2" has a stored position here, so the offset of 300 as well as the id in the
    // analytics shows which hit was played.
    HistoryManager::updatePlayedDuration(300, 10, std::string("p2"));
    auto first = hitRecord(hit("episode", "p1", true));
    auto second = hitRecord(hit("episode", "p2", true));
    auto cell = std::dynamic_pointer_cast<SearchTableCell>(
        screen->tableView()->dequeueReusableCell(SearchTableCell::kReuseIdentifier, {0, 0}));
    ASSERT_TRUE(cell);
    screen->decorateCell(*cell, first);
    // Filling the same cell again and again must not pile up button actions. If each round added
    // one, a single tap would play several times; if the first were kept, it would play "p1".
    for (int refill = 0; refill < 3; ++refill) {
        cell->prepareForReuse();
        screen->decorateCell(*cell, second);
    }
    const auto& container = PlayerContainer::shared();
    // Cleared beforehand, so that the true checked after the tap must come from the tap.
    container->setRefuseToOpenFullScreen(false);
    cell->playButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(plays(), std::vector<std::string>{"Play/Resumed/p2"});
    EXPECT_EQ(container->playerStartOffset(), 300.0f);
    EXPECT_TRUE(container->refuseToOpenFullScreen());
    EXPECT_EQ(YoxRipple::shared()->superview(), cell->contentView().get());

    // The hit that plays: its button pauses it.
    PlayerContainer::shared()->setCurrentProgramId(std::string("p1"));
    // The tap above asked for "p2". The id and the element are set back to "p1", the programme in
    // the loaded file, before it plays.
    PlayerInterface::shared()->setCurrentMediaElementDO(element);
    playAt(10);
    // The same cell gets its first hit back, so the button must now act for "p1" and pause instead
    // of playing "p2" again.
    screen->decorateCell(*cell, first);
    EXPECT_EQ(cell->playImage()->image(), gfx::Image::named("icon_pause_.png"));
    cell->playButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(0.1);
    EXPECT_FALSE(PlayerInterface::shared()->isPlaying());
    // Still the one request from before: a pause does not add a play.
    EXPECT_EQ(plays().size(), 1u);
}

TEST_F(SearchViewControllerTest, TheRowsRedrawEveryTwoSecondsWhileTheScreenIsOnTheStack) {
    answers["Eva"] = answerOf({hit("episode", "p1", true)});
    open();
    screen->searchFor("Eva");
    ASSERT_TRUE(answered());
    settle();
    // Reads the picture from whatever cell is in the row at the moment, or null when there is
    // none. The checks below compare these as objects, not by their content.
    auto arc = [&] {
        auto cell = std::dynamic_pointer_cast<SearchTableCell>(screen->tableView()->cellForRowAtIndexPath({0, 0}));
        return cell ? cell->arcView()->image() : nullptr;
    };
    const auto unheard = arc();
    ASSERT_TRUE(unheard);
    HistoryManager::updatePlayedDuration(600, 50, std::string("p1"));
    // Just over one turn of the two-second loop. The case does nothing else to the screen after
    // storing the new share.
    advance(2.1);
    const auto half = arc();
    EXPECT_NE(half, unheard) << "the arc follows the stored share";

    // A row held down keeps the table as it is.
    screen->tableView()->cellForRowAtIndexPath({0, 0})->setHighlighted(true);
    HistoryManager::updatePlayedDuration(1100, 90, std::string("p1"));
    // A turn passes while the row is held, and the arc is still the very same object although the
    // stored share went from 50 to 90.
    advance(2.1);
    EXPECT_EQ(arc(), half);
    screen->tableView()->cellForRowAtIndexPath({0, 0})->setHighlighted(false);
    // The next turn after the release takes up the share that was skipped.
    advance(2.1);
    EXPECT_NE(arc(), half);

    // Replaced on the stack (by the menu, or a link), the loop ends and lets the screen go.
    EXPECT_TRUE(screen->isRefreshing());
    // The screen loses its place on the stack without close() being called, so the loop has to
    // find out by itself at its next turn.
    nav().setViewControllers({ui::ViewController::make()}, false);
    advance(2.1);
    EXPECT_FALSE(screen->isRefreshing());
    // The fixture's reference is dropped next. The weak pointer then tells whether anything else,
    // such as a waiting turn of the loop, still owns the screen.
    std::weak_ptr<SearchViewController> weak = screen;
    screen.reset();
    advance(0.1);
    EXPECT_TRUE(weak.expired()) << "nothing of the loop holds the screen";
    EXPECT_TRUE(base::SystemConsole::contains("dealloc called"));
}

TEST_F(SearchViewControllerTest, ThePushedSeriesPageStopsTheLoopUntilSearchShowsAgain) {
    answers["Eva"] = answerOf({hit("serie", "s1", true)});
    open();
    screen->searchFor("Eva");
    ASSERT_TRUE(answered());
    select(0);
    settle();
    // The screen is still on the stack here, only covered by the series page, and that is enough
    // to stop the loop.
    EXPECT_FALSE(screen->isRefreshing());
    nav().popViewControllerAnimated(false);
    settle();
    // Coming back has to start the loop again and hide the navigation bar once more, as both
    // belong to the screen being shown.
    EXPECT_TRUE(screen->isRefreshing());
    EXPECT_TRUE(nav().isNavigationBarHidden());
}

TEST_F(SearchViewControllerTest, ClosingSlidesOutAndRestoresTheScreenItCovered) {
    // Opens the search step by step and not through open(), which returns only when the slide-in
    // is over and would miss the part checked first. The covered screen is remembered to compare
    // with at the end.
    auto previous = nav().viewControllers().front();
    RootViewController::shared()->search();
    advance(0.1);
    screen = std::dynamic_pointer_cast<SearchViewController>(nav().viewControllers().front());
    ASSERT_TRUE(screen);
    EXPECT_EQ(analytics().back(), "screen Search");
    EXPECT_TRUE(nav().isNavigationBarHidden());
    EXPECT_EQ(screen->tf()->placeholder(), "Søk");
    EXPECT_EQ(screen->lukkButton()->titleForState(ui::ControlState::Normal), std::optional<std::string>("Lukk"));
    // While sliding in, the snapshot shows behind and the close button does nothing.
    EXPECT_EQ(screen->overlay()->superview(), screen->view().get());
    // Only 0.1 seconds have passed since the opening, so this call must be ignored: 0.3 seconds
    // later the screen is still in front, with its table in place.
    screen->close(nullptr);
    advance(0.3);
    EXPECT_EQ(nav().viewControllers().front(), screen);
    EXPECT_EQ(screen->tableView()->frame().y(), SearchViewController::kTableTop);
    advance(0.3);
    // By now 0.1 + 0.3 + 0.3 = 0.7 seconds have passed and the slide is over. From here on the
    // close button works, and the snapshot is gone from behind.
    EXPECT_TRUE(screen->animatedIn());
    EXPECT_EQ(screen->overlay()->superview(), nullptr);

    ASSERT_TRUE(test::tap("Lukk"));
    EXPECT_FALSE(screen->isRefreshing());
    // The snapshot returns as soon as closing begins, so that the covered screen seems to appear
    // while the search slides out. The loop has already stopped at this point.
    EXPECT_EQ(screen->overlay()->superview(), screen->view().get());
    advance(0.35);
    ASSERT_EQ(nav().viewControllers().size(), 1u);
    // The same controller object as before the search, not a new one, and alone on the stack.
    EXPECT_EQ(nav().viewControllers().front(), previous);
    EXPECT_FALSE(nav().isNavigationBarHidden());
}

TEST_F(SearchViewControllerTest, VoiceOverPagesTheResults) {
    std::vector<base::Value> hits;
    // Hits without highlights take one row each, so twelve hits make the twelve rows that the
    // status speaks of.
    for (int i = 0; i < 12; ++i) hits.push_back(hit("episode", "p" + std::to_string(i), true));
    answers["Mange"] = answerOf(hits);
    open();
    screen->searchFor("Mange");
    ASSERT_TRUE(answered());
    settle();
    auto& table = *screen->tableView();
    // The spoken status counts rows from one, so four rows are in view: indices 0 to 3.
    EXPECT_EQ(screen->accessibilityScrollStatusForScrollView(table), "rader 1 til 4 av 12");
    EXPECT_TRUE(table.on_accessibilityScroll(4));
    // The layout is brought up to date first, so that the visible rows are those after the scroll.
    table.layoutIfNeeded();
    // Index 3 was the last row of the first page and now leads the second, so one row carries over
    // as the listener turns the page.
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 3);
    // The screen itself does not take this scroll request; the paging above was asked of the
    // table.
    EXPECT_FALSE(screen->accessibilityScroll(1));
}

}  // namespace
}  // namespace radio
