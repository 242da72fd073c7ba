/*
 * Drives the whole series page against a local service that can be told to fail, delay or count
 * requests. Most tests make a page through one of its factories, push it with open, wait with
 * answered and then read its headers, picker, content controller and scroll view. Faults must be
 * laid before the page loads its view, because loading is what sends the request. The geometry is
 * checked twice: first as plain sums through the static functions, then on a live page whose
 * scroll offset is set by hand. Pages made from a series, a single programme and a podcast go
 * through the same checks where they differ in picker and content.
 */
#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"

#include "Classes/Pages/Discover/ErrorView.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/SegmentedSeasonPickerView.h"
#include "Classes/Pages/SeriesPage/SeriesMetaHeaderView.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/StickyHeaderView.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/YoxDateFormatter.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"

#include "SeriesContentFixture.h"

#include "net/HttpClient.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace radio {
namespace {

using Page = SeriesPageViewController;

class SeriesPageViewControllerTest : public test::SeriesContentFixture {
protected:
    void SetUp() override {
        SeriesContentFixture::SetUp();
        showPhone();
    }

    // Counts the requests for each exact path from now on: a fault that
    // lets its first thousand requests through, read back from the
    // service's fault list.
    static constexpr int kCounted = 1000;
    // Lay these after the test's own fetches and before the page is opened, or those fetches are
    // counted too. The status 599 would be answered only after the thousand requests let through.
    void countRequests(const std::vector<std::string>& paths) {
        for (const auto& path : paths)
            layFault(R"({"path": ")" + path + R"(", "status": 599, "after": )" + std::to_string(kCounted) + "}");
    }
    std::map<std::string, int> requestCounts() {
        // The service counts "after" down as requests pass, so 998 left means two requests and an
        // untouched 1000 means none. Looking up a path that was never laid also gives 0, because
        // the map makes the entry.
        std::map<std::string, int> counts;
        auto list = get("/control/faults").json["faults"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& fault = list[i];
            counts[fault["path"].string().value_or("")] = kCounted - int(fault["after"].integer().value_or(0));
        }
        return counts;
    }

    void clearFaults() {
        net::HttpRequest clear(service->url("/control/faults"));
        clear.method = "DELETE";
        // The flag is shared with the callback rather than kept on the stack, since an answer
        // coming after the wait has given up would otherwise write to a variable that is gone. A
        // failed assertion here leaves this helper only; the test that called it goes on.
        auto done = std::make_shared<bool>(false);
        net::HttpClient::shared()->send(clear, [done](const net::HttpResult&) { *done = true; });
        ASSERT_TRUE(runUntil([&] { return *done; }));
    }

    // Pushes the page as the other screens do and lets it set itself up.
    void open(const std::shared_ptr<Page>& page) {
        RootViewController::shared()->navigationController()->pushViewController(page, false);
        page->loadViewIfNeeded();
        settle();
    }
    // Until the page shows content or its error panel.
    bool answered(const std::shared_ptr<Page>& page) {
        // The clock moves 0.05 s on each try, so work that depends on time can go on while the
        // answer is awaited. Either outcome ends the wait, so callers must still check which one
        // came. The panel is looked at only when the page says it has one.
        return runUntil([&] {
            advance(0.05);
            return page->currentContentController() || (page->hasErrorView() && !page->errorView()->isHidden());
        });
    }
    // Stricter than answered: the panel must also sit directly in the page's own view, not merely
    // exist and be visible.
    bool errorShown(const std::shared_ptr<Page>& page) {
        return page->hasErrorView() && !page->errorView()->isHidden() &&
               page->errorView()->superview() == page->view().get();
    }

    // A programme of the series with its season.
    std::shared_ptr<ProgramDO> episodeOf(const std::string& seriesId, std::size_t seasonIndex = 1) {
        // The season index counts playable seasons from 0, so the default is the second one, and
        // the series must have more playable seasons than the index. A season without episodes
        // gives null, and the expectation above it has then already failed the test.
        auto series = fetchSeries(seriesId);
        const auto seasons = series->seasonsWithPlayableContent();
        EXPECT_GT(seasons.size(), seasonIndex);
        auto answer = endpoint("/series/" + seriesId + "/seasons/" + seasons[seasonIndex]->seasonId().value_or("") +
                               "/Episodes");
        auto list = ProgramDO::createArrayFrom(answer.json);
        EXPECT_FALSE(list.empty());
        return list.empty() ? nullptr : list.front();
    }
};

TEST_F(SeriesPageViewControllerTest, EachWayOfMakingThePageMakesItsOneRequestOrNone) {
    // The episode and the podcast are fetched here, before any counting fault is laid, so these
    // requests do not show up in the cases' counts.
    const auto episode = episodeOf("bokhylla");
    ASSERT_TRUE(episode);
    const std::string programId = episode->programId().value_or("");
    const std::string seasonId = episode->seasonId().value_or("");
    const std::string seriesPath = "/series/bokhylla";
    const std::string programPath = "/programs/" + programId;
    const std::string podcastPath = "/radio/catalog/podcast/lydlabben";
    const PodcastDO podcast = fetchPodcast("lydlabben");

    struct Case {
        const char* name;
        std::function<std::shared_ptr<Page>()> make;
        // How many requests the page may send to each of the three paths, from its making until
        // one second after its answer.
        int series, programs, podcasts;
        bool podcastPage;
        // None where the page was not asked for a programme. A programme on its own carries an
        // empty season id, because no series is asked for from which a season could be picked.
        std::optional<PreSelectedProgram> preselection;
        bool content;  // false: the error panel
    };
    const std::vector<Case> cases = {
        {"series", [] { return Page::initWithSeriesId("bokhylla"); }, 1, 0, 0, false, std::nullopt, true},
        // The programme's own season replaces the one the caller gave.
        {"series and programme with a season",
         [&] { return Page::initWithSeriesId("bokhylla", programId, std::string("a-season-of-the-caller")); }, 1, 1,
         0, false, PreSelectedProgram{programId, seasonId}, true},
        {"series and programme without a season",
         [&] { return Page::initWithSeriesId("bokhylla", programId, std::nullopt); }, 1, 1, 0, false,
         PreSelectedProgram{programId, seasonId}, true},
        {"programme", [&] { return Page::initWithProgramId(programId); }, 0, 1, 0, false,
         PreSelectedProgram{programId, ""}, true},
        {"podcast link", [&] { return Page::initWithPodcastLink(podcastPath); }, 0, 0, 1, true, std::nullopt, true},
        {"podcast record", [&] { return Page::initWithPodcast(podcast); }, 0, 0, 0, true, std::nullopt, true},
        {"podcast link without a link", [] { return Page::initWithPodcastLink(std::nullopt); }, 0, 0, 0, true,
         std::nullopt, false},
        {"nothing at all", [] { return ui::ViewController::make<Page>(); }, 0, 0, 0, false, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before laying gives each case fresh counters. Without it the requests of the
        // case before would be added to these.
        clearFaults();
        countRequests({seriesPath, programPath, podcastPath});

        auto page = c.make();
        EXPECT_EQ(page->isPodcast(), c.podcastPage);
        EXPECT_FALSE(page->isViewLoaded()) << "nothing happens before the view loads";
        open(page);
        ASSERT_TRUE(answered(page));
        // One more second, so that a request sent late or twice is counted before the numbers are
        // read.
        advance(1);
        auto counts = requestCounts();
        EXPECT_EQ(counts[seriesPath], c.series);
        EXPECT_EQ(counts[programPath], c.programs);
        EXPECT_EQ(counts[podcastPath], c.podcasts);
        EXPECT_EQ(bool(page->currentContentController()), c.content);
        EXPECT_EQ(errorShown(page), !c.content);
        // An assertion, since the lines below read the page's value and must not do so when there
        // is none.
        ASSERT_EQ(page->preSelectedProgram().has_value(), c.preselection.has_value());
        if (c.preselection) {
            EXPECT_EQ(page->preSelectedProgram()->programId, c.preselection->programId);
            EXPECT_EQ(page->preSelectedProgram()->seasonId, c.preselection->seasonId);
        }
        if (c.content) {
            EXPECT_FALSE(LoaderEnabled::getLoader(*page->view())) << "the loader went with the answer";
            EXPECT_EQ(page->metaHeaderView()->alpha(), 1.0);
            EXPECT_FALSE(page->metaHeaderView()->title().empty());
            EXPECT_EQ(page->stickyHeaderView()->title(), page->metaHeaderView()->title());
        }
        // The page is popped so that the next case is not pushed on top of it.
        RootViewController::shared()->navigationController()->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SeriesPageViewControllerTest, APodcastAtHandIsShownRightAfterSetUp) {
    auto page = Page::initWithPodcast(fetchPodcast("historier-fra-for"));
    // The view is loaded without pushing the page or moving the clock. Content found right after
    // this line can therefore not have come from an answer.
    page->loadViewIfNeeded();
    auto list = std::dynamic_pointer_cast<PodcastSeasonContainerViewController>(page->currentContentController());
    ASSERT_TRUE(list) << "no request, no wait";
    EXPECT_EQ(page->currentPodcastDO()->titles()->title(), std::optional<std::string>("Historier fra før"));
    EXPECT_EQ(page->metaHeaderView()->title(), "Historier fra før");
    EXPECT_EQ(page->segmentedView()->frame().height(), 0) << "a podcast has no seasons";
    EXPECT_FALSE(page->hasErrorView());
    // The cover, asked for after the list was made, reaches the list.
    open(page);
    ASSERT_TRUE(runUntil([&] {
        advance(0.05);
        return list->dataSource()->mainPodcastImage() != nullptr;
    }));
    EXPECT_TRUE(page->stickyHeaderView()->image());
}

TEST_F(SeriesPageViewControllerTest, ThePickerShowsOnlyForTwoOrMorePlayableSeasons) {
    // Many playable months: a picker of their titles, the first selected.
    auto series = Page::initWithSeriesId("bokhylla");
    // The series is opened first and has many playable seasons; the page for a single programme
    // further down is the opposite case.
    open(series);
    ASSERT_TRUE(answered(series));
    const auto& picker = *series->segmentedView();
    EXPECT_EQ(picker.frame().height(), Page::kSegmentedHeight);
    const auto seasons = series->currentSeriesDO()->seasonsWithPlayableContent();
    ASSERT_GE(seasons.size(), 2u);
    // Stops here on a different count, since the loop below uses one index for both lists.
    ASSERT_EQ(picker.titles().size(), seasons.size());
    for (std::size_t i = 0; i < seasons.size(); ++i)
        EXPECT_EQ(picker.titles()[i], YoxDateFormatter::titleForSeason(seasons[i], series->currentSeriesDO()).value());
    EXPECT_EQ(picker.selectedIndex(), std::optional<int>(0));
    // Seasons are shown by a pager, while a podcast gets a plain list controller. The cast proves
    // which of the two the page chose.
    auto pager = std::dynamic_pointer_cast<SeriesSeasonContainerViewController>(series->currentContentController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->currentIndex(), 0);
    // A tap on a title moves the pager; the pager's rest moves the picker.
    series->segmentedView()->didSelectIndex()(2);
    advance(1);
    EXPECT_EQ(pager->currentIndex(), 2);
    EXPECT_EQ(picker.selectedIndex(), std::optional<int>(2));

    // One programme is one season: the picker takes no room and the
    // content starts right under the description.
    const auto episode = episodeOf("bokhylla");
    auto single = Page::initWithProgramId(episode->programId().value_or(""));
    open(single);
    ASSERT_TRUE(answered(single));
    EXPECT_EQ(single->segmentedView()->frame().height(), 0);
    EXPECT_TRUE(single->segmentedView()->titles().empty());
    EXPECT_EQ(single->currentContentController()->contentView()->frame().y(),
              single->metaHeaderView()->frame().y() + single->metaHeaderView()->frame().height());
}

TEST_F(SeriesPageViewControllerTest, TryAgainRepeatsTheSameRequest) {
    // The fault answers two requests with 503 and is then used up, so the third attempt goes
    // through. The service drops a spent fault from its list, which the last check relies on.
    layFault(R"({"path": "/series/bokhylla", "status": 503, "times": 2})");
    auto page = Page::initWithSeriesId("bokhylla");
    open(page);
    ASSERT_TRUE(answered(page));
    ASSERT_TRUE(errorShown(page));
    // The bare pointer is kept for comparison only, to show that the second failure brings back
    // the same panel object and not a new one.
    const auto* panel = page->errorView().get();
    EXPECT_FALSE(LoaderEnabled::getLoader(*page->view()));
    // The header text must begin with this one character of four UTF-8 bytes; a find result of 0
    // means at the very start.
    EXPECT_EQ(panel->headerLabel()->text().find("\xF0\x9F\xA4\xA6"), 0u);
    EXPECT_EQ(panel->tryAgainButton()->titleForState(ui::ControlState::Normal),
              std::optional<std::string>(base::Bundle::main()->localizedString(Page::kTryAgainKey)));

    // A second failure shows the same panel again.
    page->errorView()->tryAgain();
    // Read with no step of the clock in between: the panel must hide and the loaders return within
    // the call itself, before an answer can come.
    EXPECT_TRUE(page->errorView()->isHidden());
    EXPECT_TRUE(LoaderEnabled::getLoader(*page->view())) << "both loaders come back";
    EXPECT_TRUE(LoaderEnabled::getLoader(*page->stickyHeaderView()));
    ASSERT_TRUE(runUntil([&] {
        advance(0.05);
        return errorShown(page);
    }));
    EXPECT_EQ(page->errorView().get(), panel);

    page->errorView()->tryAgain();
    ASSERT_TRUE(answered(page));
    EXPECT_FALSE(errorShown(page));
    EXPECT_TRUE(page->currentContentController());
    // An empty list means that both failures were taken. Had the retry gone to another path, the
    // fault would still be waiting here.
    EXPECT_EQ(get("/control/faults").json["faults"].size(), 0u) << "the same request met both failures";
}

TEST_F(SeriesPageViewControllerTest, ASeriesWithoutItsSeasonsListShowsTheErrorPanel) {
    // Counting lets the real answer through, so the error below comes from what the series
    // contains and not from a failed request.
    countRequests({"/series/lydarkivet"});
    auto page = Page::initWithSeriesId("lydarkivet");
    open(page);
    ASSERT_TRUE(answered(page));
    EXPECT_TRUE(errorShown(page)) << "never a loader for good";
    EXPECT_FALSE(page->currentContentController());
    EXPECT_FALSE(LoaderEnabled::getLoader(*page->view()));
    page->errorView()->tryAgain();
    // The panel alone would not prove a second attempt, since it was on screen before. The count
    // of two requests below does.
    ASSERT_TRUE(runUntil([&] {
        advance(0.05);
        return errorShown(page);
    }));
    EXPECT_EQ(requestCounts()["/series/lydarkivet"], 2) << "try-again asked again";
}

TEST_F(SeriesPageViewControllerTest, AnAnswerAfterThePageWasReleasedDoesNothing) {
    // Both answers are held back for half a second, long enough for the pages to be released while
    // their requests are still under way.
    layFault(R"({"path": "/series/bokhylla", "delay": 0.5})");
    layFault(R"({"path": "/radio/catalog/podcast/lydlabben", "delay": 0.5})");
    std::weak_ptr<Page> weakSeries, weakPodcast;
    {
        auto series = Page::initWithSeriesId("bokhylla");
        auto podcast = Page::initWithPodcastLink("/radio/catalog/podcast/lydlabben");
        // The views are loaded directly instead of through open, because the navigation controller
        // would hold a pushed page and it could not be released at the closing brace.
        series->loadViewIfNeeded();
        podcast->loadViewIfNeeded();
        weakSeries = series;
        weakPodcast = podcast;
    }
    EXPECT_TRUE(weakSeries.expired()) << "neither the request nor the playing signal holds the page";
    EXPECT_TRUE(weakPodcast.expired());
    // The answers come and find no page.
    runUntil([&] {
        advance(0.05);
        return false;
    }, 1.5);
}

// ---- The scroll geometry

TEST_F(SeriesPageViewControllerTest, TheImageHeaderHeightIsTheWidthOverTheAspectToTheNearestHalfPoint) {
    // The table pins the aspect closely. An exact 16:9 would give 375 * 9 / 16 = 210.94, which
    // rounds to 211 and not 210.5, whereas 1.78 gives 210.67 and so 210.5, and fits the other
    // three widths as well.
    const std::vector<std::pair<double, double>> cases = {{320, 180}, {375, 210.5}, {390, 219}, {414, 232.5}};
    for (auto [width, height] : cases) EXPECT_EQ(Page::stickyHeaderHeightForWidth(width), height) << width;
}

TEST_F(SeriesPageViewControllerTest, ScrollingShrinksTheHeaderThenSticksThePickerAndHandsTheOffsetDown) {
    // H is the header's full height at this width and base the picker's resting place. The
    // threshold is 400 - 86 = 314, the offset at which the collapsed bar of 86 points touches the
    // picker.
    const double w = 375, H = 210.5, base = 400, threshold = base - 86;
    struct Row {
        double y;
        double headerY, headerHeight, visibility;
        // No value means that the picker and the content are left as they are, which is the case
        // at the top and when pulled down. That is not the same as 0, which sets the content back
        // to its start.
        std::optional<double> pickerY, offset;
    };
    const std::vector<Row> rows = {
        {-40, -40, H + 40, 0, std::nullopt, std::nullopt},  // pulled down: stretches, nothing else moves
        {0, 0, H, 0, std::nullopt, std::nullopt},
        {1, 1, H - 1, 0, base, 0},
        {H - 86, H - 86, 86, 0, base, 0},  // exactly the bar
        {H - 85, H - 85, 86, 0, base, 0},                            // one further: stays 86, moves along
        {H - 60, H - 60, 86, 0, base, 0},                            // the title starts to fade in
        {H - 30, H - 30, 86, 0.5, base, 0},
        {H, H, 86, 1, base, 0},
        {H + 20, H + 20, 86, 1, base, 0},
        {threshold - 1, threshold - 1, 86, 1, base, 0},
        {threshold, threshold, 86, 1, base, 0},  // the bar reaches the picker
        {threshold + 1, threshold + 1, 86, 1, base + 1, 1},
        {threshold + 250, threshold + 250, 86, 1, base + 250, 250},
    };
    // The header's height is H - y but never under 86: at y = 1 it is 209.5 and at y = 124.5
    // exactly 86. The title fades in over the last 60 points before H, so y = 180.5 gives 30 / 60
    // = 0.5. Past the threshold the surplus goes both to the picker and to the content: y = 564 is
    // 250 too far, so the picker stands at 650 and the content's offset is 250.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.y);
        const auto layout = Page::scrollLayout(row.y, w, base);
        EXPECT_EQ(layout.header, gfx::Rect(0, row.headerY, w, row.headerHeight));
        EXPECT_DOUBLE_EQ(layout.titleVisibility, row.visibility);
        EXPECT_EQ(layout.pickerY, row.pickerY);
        EXPECT_EQ(layout.contentOffsetY, row.offset);
    }
}

TEST_F(SeriesPageViewControllerTest, ThePageScrollsItsHeadersAndContentAsTheTableSays) {
    auto page = Page::initWithSeriesId("bokhylla");
    open(page);
    ASSERT_TRUE(answered(page));
    auto& scroll = *page->scrollView();
    const double H = page->stickyHeaderHeight();
    const double base = page->baseYPosOfSegmentedView();
    EXPECT_EQ(H, 210.5);
    // The picker's resting place is the bottom edge of the title and description header, so it
    // follows the length of the texts.
    EXPECT_EQ(base, page->metaHeaderView()->frame().y() + page->metaHeaderView()->frame().height());
    EXPECT_EQ(page->thresholdForWhereTableViewShouldStartReceivingContentOffsetUpdates(), base - 86);
    const auto& content = *page->currentContentController();

    // Setting the offset is enough: the page lays its parts out in answer, and they are read
    // straight away. It goes 120 points past the threshold, so the picker and the content's own
    // offset must both have moved by 120.
    scroll.setContentOffset({0, page->thresholdForWhereTableViewShouldStartReceivingContentOffsetUpdates() + 120});
    EXPECT_EQ(page->stickyHeaderView()->frame().height(), 86);
    EXPECT_EQ(page->stickyHeaderView()->titleVisibility(), 1);
    EXPECT_EQ(page->segmentedView()->frame().y(), base + 120) << "sticks under the bar";
    EXPECT_EQ(content.currentContentOffsetY(), 120);
    auto view = page->currentContentController()->contentView();
    // The content starts under the picker, 50 points below the picker's top, and travels with it.
    EXPECT_EQ(view->frame().y(), base + 120 + 50);
    EXPECT_EQ(view->frame().y() + view->frame().height() - scroll.contentOffset().y, page->view()->bounds().height())
        << "the content reaches the bottom of the page";
    // The last subview is drawn in front, so the image header has to stay last in the scroll view.
    EXPECT_EQ(scroll.subviews().back(), page->stickyHeaderView()) << "the picker and content slide under the header";
}

TEST_F(SeriesPageViewControllerTest, ShortContentStillScrollsThePickerUnderTheBar) {
    const auto episode = episodeOf("bokhylla");
    auto page = Page::initWithProgramId(episode->programId().value_or(""));
    open(page);
    ASSERT_TRUE(answered(page));
    // The sizes are compared only once the content has a height, as the page is laid out around
    // it.
    ASSERT_TRUE(runUntil([&] {
        advance(0.05);
        return page->currentContentController()->currentContentHeight() > 0;
    }));
    auto& scroll = *page->scrollView();
    const double H = page->stickyHeaderHeight();
    // The visible height plus the way the page must be able to travel: the image header's
    // shrinking from H to 86, and the whole title and description header.
    const double minimum = scroll.frame().height() - scroll.contentInset().bottom + H - 86 +
                           page->metaHeaderView()->currentHeight();
    EXPECT_GE(page->minimunContentHeight(), minimum);
    EXPECT_LE(page->minimunContentHeight(), minimum + 0.5) << "at most the half point the rounding adds";
    EXPECT_EQ(scroll.contentSize().height, page->minimunContentHeight()) << "one episode is shorter than the screen";
    // The furthest the page scrolls brings the picker's place under the bar.
    const double furthest = scroll.contentSize().height + scroll.contentInset().bottom - scroll.frame().height();
    EXPECT_GE(furthest, page->thresholdForWhereTableViewShouldStartReceivingContentOffsetUpdates());
}

TEST_F(SeriesPageViewControllerTest, APodcastPageHandsOffsetsDownFromTheSameThreshold) {
    auto page = Page::initWithPodcastLink("/radio/catalog/podcast/lydlabben");
    open(page);
    ASSERT_TRUE(answered(page));
    const auto& meta = *page->metaHeaderView();
    const double base = page->baseYPosOfSegmentedView();
    EXPECT_EQ(page->segmentedView()->frame().height(), 0);
    EXPECT_EQ(base, meta.frame().y() + meta.frame().height());
    auto view = page->currentContentController()->contentView();
    EXPECT_EQ(view->frame().y(), base) << "the list starts where the picker would";
    // 40 points past the threshold of base - 86. The list takes the 40 as its own offset and is
    // moved down by the same 40, so it stays against the bar although there is no picker between
    // them.
    page->scrollView()->setContentOffset({0, base - 86 + 40});
    EXPECT_EQ(page->currentContentController()->currentContentOffsetY(), 40);
    EXPECT_EQ(view->frame().y(), page->stickyHeaderView()->frame().y() + 86) << "right under the collapsed bar";
}

TEST_F(SeriesPageViewControllerTest, ExpandingTheDescriptionWhileScrolledJumpsToTheTopAndLaysOutAgain) {
    auto page = Page::initWithSeriesId("bokhylla");
    open(page);
    ASSERT_TRUE(answered(page));
    auto& meta = *page->metaHeaderView();
    std::string longText;
    // Twelve sentences are far more than the three lines shown when folded, so unfolding is sure
    // to change the height.
    for (int i = 0; i < 12; ++i) longText += "Forfattere leser fra bøkene sine og forteller om hvordan de ble til. ";
    meta.setDescriptionText(longText);
    const double folded = meta.frame().height();
    EXPECT_EQ(folded, meta.currentHeight()) << "a new description reports its height too";
    // The page is scrolled away from the top first, so the return to 0 further down is a real
    // move.
    page->scrollView()->setContentOffset({0, 300});
    const double sizeBefore = page->scrollView()->contentSize().height;
    meta.toggleDescriptionSize();
    // Lets the unfolding animation, 0.3 s long, run out before the frames are read.
    advance(1);
    EXPECT_EQ(page->scrollView()->contentOffset().y, 0) << "without animation";
    EXPECT_GT(meta.frame().height(), folded);
    EXPECT_EQ(meta.frame().height(), meta.currentHeight());
    const double metaBottom = meta.frame().y() + meta.frame().height();
    EXPECT_EQ(page->segmentedView()->frame().y(), metaBottom);
    EXPECT_EQ(page->baseYPosOfSegmentedView(), metaBottom) << "renewed at the top";
    // Everything below the description moves by the same amount: first the picker, then the
    // content 50 points under the picker's top. The scrollable height grows by exactly what the
    // header gained.
    EXPECT_EQ(page->currentContentController()->contentView()->frame().y(), metaBottom + 50);
    EXPECT_EQ(page->scrollView()->contentSize().height, sizeBefore + meta.frame().height() - folded);
}

TEST_F(SeriesPageViewControllerTest, TheBackButtonPopsThePageAndThePageReadsInOrder) {
    auto page = Page::initWithSeriesId("bokhylla");
    open(page);
    ASSERT_TRUE(answered(page));
    const auto elements = page->myAccessibilityElements();
    // The four elements read below must exist, so the test stops here if they do not.
    ASSERT_GE(elements.size(), 4u);
    // The elements are of different kinds: a view, plain strings and, for the picker, the list of
    // its titles. Taking each one out by type checks its kind along with its value.
    EXPECT_EQ(std::get<std::shared_ptr<ui::View>>(elements[0]), page->backButton());
    EXPECT_EQ(std::get<std::string>(elements[1]), page->metaHeaderView()->title());
    EXPECT_EQ(std::get<std::string>(elements[2]), page->metaHeaderView()->descriptionText());
    EXPECT_EQ(std::get<std::vector<std::string>>(elements[3]), page->segmentedView()->titles());
    EXPECT_EQ(page->accessibilityElementCount(), long(elements.size()));
    // The count itself is one past the last valid index and must give nothing.
    EXPECT_FALSE(page->accessibilityElementAtIndex(page->accessibilityElementCount()));
    EXPECT_FALSE(page->backButton()->accessibilityLabel().value_or("").empty());

    EXPECT_TRUE(tapView(*page->backButton()));
    EXPECT_NE(RootViewController::shared()->navigationController()->topViewController(), page);
}

}  // namespace
}  // namespace radio
