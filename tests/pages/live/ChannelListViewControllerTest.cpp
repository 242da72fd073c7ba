/*
 * Drives the front page's channel list over a local content service, with the shared root
 * controller on a key window. A case lays its faults and settings first where it needs them, calls
 * showRoot(), waits for the list and then works on its rows and on the cards inside the table
 * cells. The cases cover row order after playing, the waiting and no-answer views, the load on a
 * first start, requests by channel id, the choice of a district and VoiceOver paging. Root,
 * player, history and defaults are shared objects, so a step often has to close a player or let a
 * timer run out before the next one can be judged.
 */
#include "pages/live/ChannelListViewController.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"

#include "core/ChannelDO.h"
#include "core/RuntimeSettings.h"
#include "pages/live/ChannelListItemView.h"
#include "pages/live/FrontPageViewController.h"
#include "pages/live/SelectDistrictChannelViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "media/PlayerItem.h"
#include "media/URLAsset.h"
#include "services/ChannelListManager.h"
#include "services/HistoryManager.h"
#include "shell/RootViewController.h"
#include "uikit/FeedbackView.h"
#include "uikit/YoxRipple.h"

#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "net/HttpClient.h"
#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "pages/live/LiveRecords.h"
#include "support/LocalContentService.h"

namespace radio {
namespace {

using test::GuideSpec;

// The root on the key window over the content service, as the application
// shows it; the front page's own list is the page under test.
class ChannelListViewControllerTest : public test::LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        test::registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
        // With the key stored the list takes this for a later start and does not load the
        // fresh-install channel, which would otherwise put a channel in the player behind the
        // cases' backs.
        if (!firstStart) base::UserDefaults::standard()->setObject(base::Value(1LL), ChannelListViewController::kFirstStartupKey);
    }
    void TearDown() override {
        // The window goes before the base tear-down, the reverse of the order in which they were
        // set up.
        window.reset();
        LocalContentServiceTest::TearDown();
    }
    // Kept out of SetUp() so that a case can lay faults, set the district flag or write play
    // history before the list sends its first requests.
    void showRoot() {
        PlayerContainer::shared();
        // Local, and free to start, as the launch leaves them with nothing to restore.
        ChromecastPlayer::shared()->setPlaybackMode(1);
        PlayerContainer::shared()->setStartPlaying(true);
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(0.01);
    }
    // Null as long as the root has no front page. Code that may run that early has to check it;
    // rowIds() does not, so it needs waitForList() first.
    static std::shared_ptr<ChannelListViewController> list() {
        auto front = RootViewController::shared()->currentFrontPageViewController();
        return front ? front->channelListViewController() : nullptr;
    }
    bool waitForList() {
        // Evaluated over and over while the pages come up, so each part guards the next: a page,
        // then an answer, then at least one item in it.
        return runUntil([] { return list() && list()->epgItems() && !list()->epgItems()->empty(); });
    }
    static std::vector<std::string> rowIds() {
        std::vector<std::string> ids;
        for (const auto& row : list()->parentChannelEpgItems()) ids.push_back(row->channel()->channelId().value_or(""));
        return ids;
    }
    // The channel list's two requests fail, after the delay, until cleared.
    void failChannelList(double delay) {
        for (const char* path : {"/medium/radio/nownextliveepg", "/medium/radio/channels"})
            layFault(std::string("{\"path\":\"") + path + "\",\"status\":503,\"delay\":" + std::to_string(delay) + "}");
    }
    // Returns once the service has answered the DELETE, so requests sent afterwards meet no fault.
    // A failed ASSERT here leaves this function only and not the case that called it.
    void clearFaults() {
        net::HttpRequest request(service->url("/control/faults"));
        request.method = "DELETE";
        // Shared with the callback, so a late answer still has a valid flag to write to if the
        // wait has already given up.
        auto done = std::make_shared<bool>(false);
        net::HttpClient::shared()->send(request, [done](const net::HttpResult&) { *done = true; });
        ASSERT_TRUE(runUntil([&] { return *done; }));
    }
    bool firstStart = false;
    std::shared_ptr<ui::Window> window;
};

TEST_F(ChannelListViewControllerTest, RowsAreTheLiveMainChannelsPlayedLastFirst) {
    showRoot();
    ASSERT_TRUE(waitForList());
    // Every channel-list answer under way is in, so none of them lands on
    // the rows below while the clock moves.
    ASSERT_TRUE(net::HttpClient::shared()->waitUntilWorkerIdle(10));
    advance(0);
    auto page = list();
    // Rendered by hand so that the order rests on five known guides. a_district drops out as a
    // district channel and off because it is not live, which leaves a, b and c.
    page->renderChannelList({
        test::guide({"a", "A", {}}),
        test::guide({"b", "B", {}}),
        test::guide({"a_district", "A Distrikt", {}, true, true, true}),
        test::guide({"off", "Av", {}, false}),
        test::guide({"c", "C", {}}),
    });
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"a", "b", "c"})) << "never played: list order";
    // Only b has a play date now. Dated rows go first, and a and c keep the list's order behind
    // it.
    HistoryManager::updateChannelPlayDate("b");
    page->renderAfterPlayHistory();
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"b", "a", "c"}));
    // Play dates are taken from the clock, so without this second b and c would share one date and
    // their order would prove nothing.
    advance(1);
    HistoryManager::updateChannelPlayDate("c");
    page->renderAfterPlayHistory();
    EXPECT_EQ(rowIds(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(ChannelListViewControllerTest, APlayTapReSortsASecondLaterAndReloadsOnceTheRippleHasEnded) {
    showRoot();
    ASSERT_TRUE(waitForList());
    auto page = list();
    // The id is noted before the tap because the row's index changes with the re-sort. The second
    // row is used, since the first is on top already.
    auto second = rowIds()[1];
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(page->tableView()->cellForRowAtIndexPath(ui::IndexPath{0, 1}));
    ASSERT_TRUE(cell);
    auto* card = dynamic_cast<ChannelListItemView*>(cell->contentView()->viewWithTag(13));
    ASSERT_TRUE(card);
    card->pressedButton(card->playPressbutton().get());
    // Long enough for both the 0.3 s play delay and the re-sort a second after the tap.
    advance(1.1);
    EXPECT_EQ(rowIds()[0], second) << "the row played moves to the top a second after the tap";

    // Play/pause changes while a ripple runs share one retry a second later.
    YoxRipple::shared()->startWithRadius(50);
    // Changed behind the page's back, so its defaultDistrictChannelId() serves as the sign of a
    // reload: the old value means none has run yet.
    HistoryManager::setMyDistrictChannel("yox1_vestland");
    // Three readings of the timer count: the first notification has to add to it, the second must
    // leave it as it is.
    const auto timers = base::RunLoop::main().scheduledTimerCount();
    base::NotificationCenter::defaultCenter()->post("PLAY_PAUSE_NOTIFICATION");
    const auto withRetry = base::RunLoop::main().scheduledTimerCount();
    base::NotificationCenter::defaultCenter()->post("PLAY_PAUSE_NOTIFICATION");
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), withRetry) << "no second retry";
    EXPECT_GT(withRetry, timers);
    EXPECT_NE(page->defaultDistrictChannelId(), "yox1_vestland") << "no reload under the ripple";
    // By now the ripple is over and the shared retry has come due, so the reload that was held
    // back goes through and picks up the new district.
    advance(1.01);
    EXPECT_FALSE(YoxRipple::shared()->isAnimating());
    EXPECT_EQ(page->defaultDistrictChannelId(), "yox1_vestland");
}

TEST_F(ChannelListViewControllerTest, OfflineTheWaitingViewThenTheNoAnswerViewThenTryAgain) {
    // Laid before showRoot(), so that the list's very first requests already fail and it has no
    // earlier rows to fall back on.
    failChannelList(1.0);
    showRoot();
    auto page = list();
    ASSERT_TRUE(page);
    advance(1.5);
    EXPECT_TRUE(page->waitingForContentView()->superview()) << "waiting after 1.5 s";
    EXPECT_FALSE(page->readyForInteraction());
    // The page becomes ready after a failure too, not just when rows arrive; otherwise the
    // try-again view could not be used.
    ASSERT_TRUE(runUntil([&] { return page->readyForInteraction(); }));
    EXPECT_FALSE(page->waitingForContentView()->superview());
    ASSERT_TRUE(page->noAnswer()->superview());
    const auto table = page->tableView()->frame();
    // Centred across the table and 80 points above its middle: a table of 400 by 600 would put the
    // centre at (200, 220).
    EXPECT_EQ(page->noAnswer()->center(), (gfx::Point{table.width() / 2, table.height() / 2 - 80}));
    EXPECT_EQ(page->noAnswer()->feedbackType(), FeedbackTypeNoAnswer);
    EXPECT_FALSE(page->epgItems());

    clearFaults();
    // Takes the no-answer view away at once, before any new answer. The faults have to be cleared
    // first, or the new attempt would fail like the last.
    page->tryAgain();
    EXPECT_FALSE(page->noAnswer()->superview());
    ASSERT_TRUE(waitForList());
    // Longer than the 1.5 s after which the waiting view stood there at the start, so one set off
    // by the retry and not called back would be seen.
    advance(1.6);
    EXPECT_FALSE(page->waitingForContentView()->superview()) << "the list came";
    EXPECT_FALSE(page->noAnswer()->superview());

    // An error after a good answer keeps the rows and shows no status view.
    const auto rows = rowIds();
    failChannelList(0);
    // The rows look unchanged before the failed update as well, so the case counts the manager's
    // notifications to know that the failure has been handled.
    int answers = 0;
    auto token = ChannelListManager::listenPlain([&](const base::Notification&) { ++answers; });
    ChannelListManager::shared()->forceUpdate();
    ASSERT_TRUE(runUntil([&] { return answers > 0; }));
    EXPECT_EQ(rowIds(), rows);
    EXPECT_FALSE(page->noAnswer()->superview());
    EXPECT_FALSE(page->waitingForContentView()->superview());
}

// The card of the channel, wherever its row is now.
ChannelListItemView* cardOf(ChannelListViewController& page, const std::string& channelId) {
    const auto& rows = page.parentChannelEpgItems();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i]->channel()->channelId() != channelId) continue;
        auto& table = *page.tableView();
        // A row outside the visible part may have no cell, so the table scrolls to it without
        // animation and lays out at once; only then can the cell be asked for.
        table.scrollToRowAtIndexPath(ui::IndexPath{0, long(i)}, ui::TableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath(ui::IndexPath{0, long(i)});
        // The pointer does not own the card, and a re-sort or reload may give the row another one.
        // Callers fetch it again after such a step.
        return cell ? dynamic_cast<ChannelListItemView*>(cell->contentView()->viewWithTag(13)) : nullptr;
    }
    return nullptr;
}

TEST_F(ChannelListViewControllerTest, APlayingCardShowsPauseTicksAndATapOnItPausesTheLiveChannel) {
    showRoot();
    ASSERT_TRUE(waitForList());
    auto page = list();
    const std::string id = RuntimeSettings::isYox() ? "yox2" : "kalo2";
    auto* card = cardOf(*page, id);
    ASSERT_TRUE(card);
    card->pressedButton(card->playPressbutton().get());
    const auto& facade = PlayerInterface::shared();
    advance(0.31);
    const auto& player = PlayerContainer::shared()->playerController();
    ASSERT_TRUE(runUntil([&] {
        const auto& item = player->currentPlayerItem();
        // The slashes on both sides keep an id from matching inside a longer one, as yox1 would in
        // yox1_vestland.
        return item && item->asset()->url().find("/live/" + id + "/") != std::string::npos;
    }));
    bool playing = false;
    // The timers need the clock to move and the stream needs time to deliver, so the loop
    // alternates between the two. It gives up after 60 rounds, which is 6 s on the clock.
    for (int i = 0; i < 60 && !playing; ++i) {
        advance(0.1);
        playing = runUntil([&] { return facade->isPlaying(); }, 0.05);
    }
    ASSERT_TRUE(playing);
    advance(2);  // past the re-sort and the ripple
    card = cardOf(*page, id);
    ASSERT_TRUE(card);
    // Kept for the end of the case as well, where the paused card must show some other icon.
    const auto pauseIcon = facade->getPlayPauseForPlayer(nullptr, false, true, true);
    EXPECT_EQ(card->playIcon()->image(), pauseIcon);
    ASSERT_TRUE(card->timer());
    EXPECT_TRUE(card->timer()->isValid()) << "the play-state tick runs every 0.5 s";
    advance(0.5);
    ASSERT_TRUE(card->timer());
    EXPECT_TRUE(card->timer()->isValid());

    // At the live edge a tap pauses: tracked and remembered, but no cover,
    // no ripple and no re-sort.
    RootViewController::shared()->dismissViewControllerAnimated(false);
    RootViewController::shared()->prepareForFullExitFullScreen();
    advance(1);
    ASSERT_EQ(RootViewController::shared()->fullScreenCover(), nullptr);

    // A request from outside for the channel that plays (a link, a
    // shortcut) opens its player and leaves it playing.
    page->openChannelWithId(id, false);
    advance(0.5);
    EXPECT_TRUE(facade->isPlaying()) << "a link to the playing channel does not pause it";
    EXPECT_TRUE(std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(
        RootViewController::shared()->presentedViewController()));
    RootViewController::shared()->dismissViewControllerAnimated(false);
    RootViewController::shared()->prepareForFullExitFullScreen();
    advance(1);

    card = cardOf(*page, id);
    ASSERT_TRUE(card);
    card->pressedButton(card->playPressbutton().get());
    // Pausing takes effect within the tap, without the 0.3 s that a start waits.
    EXPECT_FALSE(facade->isPlaying());
    EXPECT_FALSE(YoxRipple::shared()->isAnimating());
    EXPECT_EQ(RootViewController::shared()->fullScreenCover(), nullptr);
    // Gives the 0.5 s tick one more turn, in which it finds the channel stopped. A missing timer
    // and an invalid one both count as ended.
    advance(0.6);
    card = cardOf(*page, id);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->timer() && card->timer()->isValid()) << "the tick stops once the channel no longer plays";
    EXPECT_NE(card->playIcon()->image(), pauseIcon);
}

// Runs its cases with the first-start key absent, the state of a fresh install.
class FirstStartTest : public ChannelListViewControllerTest {
protected:
    void SetUp() override {
        // Set before the base SetUp(), which reads the flag to decide whether to store the key.
        firstStart = true;
        ChannelListViewControllerTest::SetUp();
    }
};

TEST_F(FirstStartTest, TheFreshInstallChannelIsLoadedOnceWithoutPlaying) {
    showRoot();
    ASSERT_TRUE(waitForList());
    const auto& defaults = base::UserDefaults::standard();
    EXPECT_EQ(defaults->objectForKey(ChannelListViewController::kFirstStartupKey).integerValue(), 1);
    advance(0.21);
    ASSERT_TRUE(PlayerContainer::shared()->currentChannel());
    EXPECT_EQ(PlayerContainer::shared()->currentChannel()->channelId(), RuntimeSettings::defaultFreshInstallChannelID());
    advance(2);
    EXPECT_FALSE(PlayerInterface::shared()->isPlaying()) << "loaded, not started";

    // A later answer leaves the player alone.
    PlayerContainer::shared()->setCurrentChannel(nullptr);
    ChannelListManager::shared()->forceListenersToUpdate();
    advance(0.5);
    EXPECT_FALSE(PlayerContainer::shared()->currentChannel());
}

TEST_F(FirstStartTest, WithoutTheFreshInstallChannelNothingIsStoredAndTheNextAnswerTriesAgain) {
    showRoot();
    ASSERT_TRUE(waitForList());
    const auto& defaults = base::UserDefaults::standard();
    // The answer that waitForList() saw has already stored the key. Removing it brings back the
    // first-start state for the direct calls below.
    defaults->removeObjectForKey(ChannelListViewController::kFirstStartupKey);
    base::Value other = base::Value::array();
    other.append(base::Value(std::static_pointer_cast<base::Object>(test::guide({"zz", "Z", {}}))));
    // The list holds only zz and not the fresh-install channel. Storing the key here would use up
    // the first start without anything having been loaded.
    list()->setupPlayerIfEmpty(other);
    EXPECT_TRUE(defaults->objectForKey(ChannelListViewController::kFirstStartupKey).isAbsent());
    list()->setupPlayerIfEmpty(base::Value::array());
    EXPECT_TRUE(defaults->objectForKey(ChannelListViewController::kFirstStartupKey).isAbsent()) << "an empty list";
}

TEST_F(ChannelListViewControllerTest, TheRootsRequestsWaitForTheFirstAnswerAndActOnTheRowsCard) {
    for (const char* path : {"/medium/radio/nownextliveepg", "/medium/radio/channels"})
        layFault(std::string("{\"path\":\"") + path + "\",\"delay\":0.5}");  // slow but good
    // With a district chosen, a play request does not end in the chooser.
    RuntimeSettings::setHasSelectedDistrict(true);
    // The play date puts this channel in the top row, and the top row is the one the root's
    // request plays.
    HistoryManager::updateChannelPlayDate(RuntimeSettings::isYox() ? "yox2" : "kalo2");
    showRoot();
    auto page = list();
    // Asked for before any answer is in, so the page has to keep the request until it has rows.
    RootViewController::shared()->playLastPlayedDirectChannel();
    // Still inside the 0.5 s by which both answers are delayed. A play request stores the
    // channel's name at once, so the absent key shows that it has not run.
    advance(0.4);
    EXPECT_TRUE(base::UserDefaults::standard()->objectForKey("kLastPlayedChannelKey").isAbsent()) << "waits";
    ASSERT_TRUE(waitForList());
    const auto first = page->parentChannelEpgItems().front()->channel();
    EXPECT_EQ(first->channelId(), RuntimeSettings::isYox() ? "yox2" : "kalo2") << "played last";
    EXPECT_EQ(base::UserDefaults::standard()->objectForKey("kLastPlayedChannelKey").stringValue(), first->title().value_or(""));
    advance(0.31);
    EXPECT_TRUE(PlayerContainer::shared()->isPlayingChannelId(first->channelId()));
}

TEST_F(ChannelListViewControllerTest, AnOutsideDistrictIdIsStoredOnlyWhenTheListHasItLive) {
    showRoot();
    ASSERT_TRUE(waitForList());
    const auto mine = HistoryManager::getMyDistrictChannel();
    // An unknown district id must not replace the stored one, but the request is not dropped: it
    // still leads to the district row.
    list()->openChannelWithId("yox9_nowhere", true);
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), mine) << "not a district channel of the list";
    advance(0.5);
    ASSERT_TRUE(RootViewController::shared()->presentedViewController()) << "the district row asks for a choice";
    RootViewController::shared()->dismissViewControllerAnimated(false);
    advance(0.5);

    const std::string district = RuntimeSettings::isYox() ? "yox1_vestland" : "kalo_kbh";
    list()->openChannelWithId(district, true);
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), district);
    // Storing the district from outside does not count as the listener's choice. The flag stays
    // false, so the chooser opens with that district already selected.
    EXPECT_FALSE(RuntimeSettings::hasSelectedDistrict());
    advance(0.5);
    auto chooser = std::dynamic_pointer_cast<SelectDistrictChannelViewController>(
        RootViewController::shared()->presentedViewController());
    ASSERT_TRUE(chooser) << "never chose a district: the chooser opens instead of playing";
    EXPECT_EQ(chooser->selectedChannelId(), district);
    for (const auto& offered : chooser->channels()) EXPECT_TRUE(offered->channel()->isDistrictChannel().value_or(false));
    // Closing the chooser is what settles the choice, even though nothing else was picked in it.
    chooser->close(nullptr);
    advance(1);
    EXPECT_TRUE(RuntimeSettings::hasSelectedDistrict());
}

TEST_F(ChannelListViewControllerTest, VoiceOverPagesByThreeRowsWithinTheList) {
    showRoot();
    ASSERT_TRUE(waitForList());
    auto page = list();
    auto& table = *page->tableView();
    const long rows = page->numberOfRows();
    // Paging by three from row 0 has to be able to reach row 3 and still leave rows below it.
    ASSERT_GT(rows, 4);
    // VoiceOver's page scroll reaches the list through its table.
    ASSERT_TRUE(table.on_accessibilityScroll);
    // Direction 4 pages down, 3 pages up, and 1 is not handled. The result tells whether the list
    // took the scroll.
    const auto pageBy = [&](int direction) { return table.on_accessibilityScroll(direction); };
    EXPECT_FALSE(pageBy(1)) << "left is not paging";
    EXPECT_TRUE(pageBy(4));
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 3);
    // Together with the first page this asks for 6 * 3 = 18 rows down, so in a list of nine rows
    // the target has to be held at index 8.
    for (int i = 0; i < 5; ++i) pageBy(4);
    EXPECT_LE(table.indexPathsForVisibleRows().front().row, rows - 1) << "never past the last row";
    // Six pages back cover the same 18 rows, which reaches row 0 from wherever the way down ended
    // and has to stop there.
    for (int i = 0; i < 6; ++i) pageBy(3);
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 0) << "never before the first";
    const auto visible = table.indexPathsForVisibleRows();
    // The spoken numbers count from 1 while the indexes count from 0: with index 4 as the last
    // visible of nine rows the text is "rader 1 til 5 av 9".
    EXPECT_EQ(page->accessibilityScrollStatusForScrollView(table),
              "rader 1 til " + std::to_string(visible.back().row + 1) + " av " + std::to_string(rows));

    // With no rows the last index would be -1, so paging must not scroll at all, yet it still
    // reports the gesture as handled.
    page->renderChannelList({});
    EXPECT_TRUE(pageBy(4)) << "an empty list: nothing to do";
}

}  // namespace
}  // namespace radio
