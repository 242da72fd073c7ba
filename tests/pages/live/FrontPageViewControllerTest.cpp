/*
 * Exercises the front page under a live root controller by comparing where the paging scroll view
 * stands, which segment is selected, what analytics recorded and how often Discover reloaded. A
 * tap, a swipe and a direct call such as goToPage or resetToInitial all move the page, and the
 * cases tell them apart by the records they leave. Time moves when a case calls advance, so an
 * expectation placed before that call sees the state before the scroll has ended. Network status
 * lives in shared objects, so the case that depends on it sets it before showing a page.
 */
#include "pages/live/FrontPageViewController.h"

#include "Classes/Pages/Discover/DiscoverViewController.h"
#include "pages/live/ChannelListViewController.h"
#include "pages/programs/HistoryListViewController.h"
#include "services/HistoryManager.h"
#include "services/ProgramDOHistoryEntry.h"
#include "playback/TrackerActions.h"
#include "services/ConnectionManager.h"
#include "uikit/SegmentedContainerView.h"

#include "base/NotificationCenter.h"
#include "net/Reachability.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ScreenDriver.h"
#include "ui/ScrollView.h"

#include "shell/RootFixture.h"

namespace radio {
namespace {

using Status = net::Reachability::Status;

class FrontPageViewControllerTest : public test::RootFixture {
protected:
    // The result shares ownership of the page, so a test that expects the page to be destroyed
    // must first release its own copy.
    static std::shared_ptr<FrontPageViewController> front() { return root().currentFrontPageViewController(); }
    // A new front page shown as the stack's root, as the side menu makes one.
    std::shared_ptr<FrontPageViewController> showNew() {
        auto page = ui::ViewController::make<FrontPageViewController>();
        // Replaces the whole stack without animation; the second that follows lets the page appear
        // and choose its page before the caller reads the offset.
        nav().setViewControllers({page}, false);
        advance(1);
        return page;
    }
    // Gives the position in page widths: with a width of 375, an x of 750 gives 2. The cases
    // compare with whole numbers, so a scroll caught halfway fails. The view must be laid out,
    // since the width is the divisor.
    static double pageOffset(FrontPageViewController& page) {
        auto scroll = page.pagingScrollView();
        return scroll->contentOffset().x / scroll->frame().width();
    }
    // A finger on the segment: its button, which VoiceOver names by the title.
    static void tapSegment(const std::string& title) {
        // The match must be a button, so a plain label with the same text fails here and is not
        // tapped. A failed ASSERT leaves this helper but not the calling test. An empty string
        // from tap means success.
        ui::View* segment = ui::ScreenDriver::find(title).view;
        ASSERT_TRUE(segment && segment->isKindOf(ui::Button::viewClass())) << title;
        EXPECT_EQ(ui::ScreenDriver::tap(title), "") << title;
    }
    // Needs a page that is already set up, because index 2 is read unchecked. The cast to a
    // reference throws if another controller sits there.
    static DiscoverViewController& discover(FrontPageViewController& page) {
        return dynamic_cast<DiscoverViewController&>(*page.pages()[2]);
    }
};

TEST_F(FrontPageViewControllerTest, ItBuildsItsThreePagesOnceUnderThePageSelector) {
    auto page = front();
    ASSERT_TRUE(page->isSetup());
    ASSERT_EQ(page->pages().size(), 3u);
    EXPECT_TRUE(page->pages()[0]->isKindOf(ChannelListViewController::controllerClass()));
    EXPECT_TRUE(page->pages()[1]->isKindOf(HistoryListViewController::controllerClass()));
    EXPECT_TRUE(page->pages()[2]->isKindOf(DiscoverViewController::controllerClass()));
    EXPECT_EQ(page->channelListViewController(), page->pages()[0]);
    EXPECT_EQ(page->segmented()->selectedIndex(), 0);
    auto scroll = page->pagingScrollView();
    const double width = scroll->frame().width();
    // The content is one point wider than its three pages: a width of 375 gives 1126, while the
    // pages start at 0, 375 and 750.
    EXPECT_EQ(scroll->contentSize().width, width * 3 + 1);
    EXPECT_EQ(scroll->frame().y(), page->segmented()->frame().maxY());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(page->pages()[i]->view()->frame().x(), width * double(i));
    EXPECT_EQ(page->view()->backgroundColor(), gfx::Color::fromRGBA8(0x1E, 0x1E, 0x1E));

    // A second appearance builds nothing again.
    auto list = page->pages()[0];
    // The push covers the front page and the pop makes it appear again; comparing the controller
    // pointer afterwards shows that the first page is still the same object.
    nav().pushViewController(ui::ViewController::make(), false);
    advance(1);
    nav().popViewControllerAnimated(false);
    advance(1);
    EXPECT_EQ(page->pages()[0], list);
}

TEST_F(FrontPageViewControllerTest, TheNetworkAtAppearanceChoosesThePage) {
    struct Case {
        Status atAppearance;
        std::optional<Status> later;  // a status the monitor reports afterwards
        // The expected offset in page widths: 0 is the channel list, 1 the history.
        double page;
    } cases[] = {
        {Status::ReachableViaWiFi, std::nullopt, 0},
        {Status::NotReachable, std::nullopt, 1},
        {Status::Unknown, std::nullopt, 0},
        {Status::Unknown, Status::NotReachable, 1},
        {Status::Unknown, Status::ReachableViaCellular, 0},
    };
    for (const auto& c : cases) {
        // Packs the row into one number for the failure message: the first status times ten, plus
        // the later status, or minus one when there is none.
        SCOPED_TRACE(int(c.atAppearance) * 10 + (c.later ? int(*c.later) : -1));
        // The status has to be in place before the page is made, because the page decides by what
        // it finds when it appears.
        net::Reachability::shared()->setStatus(c.atAppearance);
        advance(0.1);
        auto page = showNew();
        if (c.later) {
            // Both the monitor and ConnectionManager get the later status, so they agree while a
            // page that met Unknown makes its late choice.
            net::Reachability::shared()->setStatus(*c.later);
            ConnectionManager::updateNetworkState(*c.later);
            advance(1);
        }
        EXPECT_EQ(pageOffset(*page), c.page);
        // Once known, the status decides no more.
        ConnectionManager::updateNetworkState(Status::NotReachable);
        // The rows that expect page 0 carry this check: a page still listening would move to 1 on
        // the loss of the network.
        advance(1);
        EXPECT_EQ(pageOffset(*page), c.page);
    }
}

TEST_F(FrontPageViewControllerTest, ATapOnASegmentScrollsRecordsAndReloadsDiscoverAfterTheAnimation) {
    auto page = front();
    // Marks the end of the records so far, so that analyticsAfter returns just what the tap adds.
    const auto before = analytics().size();
    tapSegment("Oppdag");
    const auto name = TrackerActions::DISCOVER();
    // Read without advancing time: the screen record and then the click record are written by the
    // tap itself, while the reload waits for the animation.
    EXPECT_EQ(analyticsAfter(before), (std::vector<std::string>{"screen " + name, "Frontpage/Frontpage-click/" + name}));
    EXPECT_EQ(discover(*page).updateCount(), 0) << "not before the scroll has ended";
    advance(1);
    EXPECT_EQ(pageOffset(*page), 2);
    EXPECT_EQ(discover(*page).updateCount(), 1);

    tapSegment("Mitt innhold");
    advance(1);
    EXPECT_EQ(pageOffset(*page), 1);
    EXPECT_EQ(discover(*page).updateCount(), 1) << "the other pages are not told";

    // Taken after the tap on the second segment, so its records do not count against the reset,
    // which must move both the scroll view and the segment silently.
    const auto mark = analytics().size();
    page->resetToInitial();
    advance(1);
    EXPECT_EQ(pageOffset(*page), 0);
    EXPECT_EQ(page->segmented()->selectedIndex(), 0);
    EXPECT_EQ(analyticsAfter(mark).size(), 0u) << "no tracking";
}

TEST_F(FrontPageViewControllerTest, ASwipeSelectsTheSegmentRecordsAndReloadsOnlyDiscover) {
    auto page = front();
    auto scroll = page->pagingScrollView();
    const double width = scroll->frame().width();
    struct Step {
        double offset;
        const char* recorded;
        // A running total, not a count for the step: the swipe to Discover brings it to 1, and the
        // swipe away leaves it at 1.
        int discoverUpdates;
    } steps[] = {
        {1, "Frontpage/Frontpage-swipe/My-content", 0},
        {2, "Frontpage/Frontpage-swipe/Discvocer", 1},  // the tracking plan's spelling
        {0, "Frontpage/Frontpage-swipe/Live-radio", 1},
    };
    for (const auto& s : steps) {
        const auto before = analytics().size();
        scroll->setContentOffset({width * s.offset, 0});
        // Setting the offset stands for the finger's movement; this delegate call, made by hand,
        // tells the page that the swipe has come to rest.
        page->scrollViewDidEndDecelerating(*scroll);
        EXPECT_EQ(page->segmented()->selectedIndex(), (long long)s.offset);
        const auto after = analyticsAfter(before);
        // Stops the test here, because the next expectation indexes the second record.
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[1], s.recorded);
        EXPECT_EQ(discover(*page).updateCount(), s.discoverUpdates);
    }
}

TEST_F(FrontPageViewControllerTest, ReturningToTheApplicationReloadsDiscoverOnlyWhenItIsShown) {
    auto page = front();
    base::NotificationCenter::defaultCenter()->post(ui::Application::kDidBecomeActiveNotification);
    // The count is read straight after the post, so a reload would have to happen during the
    // delivery of the notification to be seen.
    EXPECT_EQ(discover(*page).updateCount(), 0);
    page->goToPage(2);
    advance(1);
    // Showing Discover may itself reload it, so the count is taken as a baseline after the scroll
    // and the notification must add exactly one.
    const int shown = discover(*page).updateCount();
    base::NotificationCenter::defaultCenter()->post(ui::Application::kDidBecomeActiveNotification);
    EXPECT_EQ(discover(*page).updateCount(), shown + 1);

    // A replaced front page no longer hears it.
    std::weak_ptr<FrontPageViewController> old = page;
    // The test's own pointer goes first; while it is held, the page would outlive its removal from
    // the stack and the weak pointer could not expire.
    page.reset();
    showNew();
    EXPECT_TRUE(old.expired()) << "nothing holds the replaced page";
    // There is no expectation after this post: it passes if delivery does not reach into the
    // destroyed page.
    base::NotificationCenter::defaultCenter()->post(ui::Application::kDidBecomeActiveNotification);
}

TEST_F(FrontPageViewControllerTest, RefreshingFetchesAlwaysAndRefreshesTheRefreshablePages) {
    // Made but not put on the stack, so its pages do not exist yet and refreshContent has to cope
    // with an empty list.
    auto fresh = ui::ViewController::make<FrontPageViewController>();
    fresh->refreshContent();  // before set-up: only the fetches, no pages
    EXPECT_TRUE(fresh->pages().empty());

    auto page = front();
    auto& history = dynamic_cast<HistoryListViewController&>(*page->pages()[1]);
    // The view loads before the entry is stored, so the first reading finds nothing and the entry
    // can come in through refreshContent alone.
    history.loadViewIfNeeded();
    auto heard = std::make_shared<ProgramDOHistoryEntry>();
    heard->setProgramId("SAMT202612011130");
    HistoryManager::updateProgramHistory(heard);
    ASSERT_TRUE(history.history().empty()) << "the history is read again only when refreshed";
    page->refreshContent();
    ASSERT_EQ(history.history().size(), 1u);
    EXPECT_EQ(discover(*page).updateCount(), 0) << "Discover reloads when shown, not here";
}

}  // namespace
}  // namespace radio
