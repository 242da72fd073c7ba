/*
 * Drives the playback container with the fixture's player, service and clock, and checks what it
 * stores and reports. Playing a programme starts a chain of one-shot timers that write position
 * and share to the history; progress events are derived from that share, or from the seconds
 * played for a channel. The last played item is stored in the history too, and a restore loads it
 * without sound. The last tests restart a stream and check that its place is kept. Tests that need
 * sound call startedUp first, then start an item and wait for its stream before moving the clock.
 */
#include "playback/PlaybackFixture.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "playback/PodcastPlaybackObject.h"
#include "playback/TNSStreamingLogger.h"
#include "uikit/YoxLabel.h"

#include "core/EpgDO.h"
#include "core/MediaAssetsLiveDO.h"
#include "services/ChannelListManager.h"
#include "services/ErrorPayload.h"
#include "services/HistoryManager.h"

#include "base/UserDefaults.h"
#include "ui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace radio {
namespace {

using test::PlaybackFixture;

// The waiting helpers return void because an ASSERT macro leaves the function it stands in with a
// plain return. A failure there marks the test as failed but goes back to the caller, not out of
// the test.
class ProgressAndRestoreTest : public PlaybackFixture {
protected:
    // As the start-up leaves the container: its restore has taken the
    // facade, and with nothing stored the next item plays.
    void startedUp() {
        container->updatePlayProgress();
        // With this flag set, the next item handed over sounds. The restore tests further down
        // load an item silently and then expect to find the flag set.
        container->setStartPlaying(true);
    }
    std::string liveURL(const std::string& id) { return service->url("/live/" + id + "/master.m3u8"); }
    void playProgramme(const std::string& id, float offset = 0) {
        // The third argument follows from the offset: 0 gives false, 300 gives true. A test that
        // wants an offset together with false has to call playProgramById itself, as the one with
        // 600 does.
        container->playProgramById(id, offset, offset > 0);
        // The order matters: the stream address is read from the element the facade holds, so the
        // service's answer must have come before that element is looked at and its address waited
        // for.
        ASSERT_TRUE(waitForAnswer(id));
        ASSERT_TRUE(facade->currentMediaElementDO());
        ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
    }
    void playChannel(const std::string& id) {
        container->playChannel(channel(id, "Kanal " + id));
        ASSERT_TRUE(waitForAnswer(id));
        ASSERT_TRUE(waitForItem(liveURL(id)));
        // Having the item is not yet having sound. A little over a second has to pass on the clock
        // before the local player is expected to play.
        advance(1.1);
        ASSERT_TRUE(localPlays());
    }
    static float played(const std::string& id) { return HistoryManager::playedDurationForProgramId(id); }
    static float share(const std::string& id) { return HistoryManager::percentPlayedForProgramId(id); }
    static std::vector<std::string> eventsSince(std::size_t before) {
        // The list is copied once so that both iterators belong to the same vector. The argument
        // is an event count taken earlier: with 4 then and 6 now, the last 2 are returned. The
        // list must not have become shorter in between.
        auto all = events();
        return {all.begin() + static_cast<long>(before), all.end()};
    }
};

// ---- The progress chain

TEST_F(ProgressAndRestoreTest, WhileAProgrammePlaysProgressIsWrittenAtOnceAndEveryThreeSeconds) {
    startedUp();
    playProgramme(kProgramme);
    advance(1.1);
    ASSERT_TRUE(localPlays());
    // The full-screen player that opened confirms the play as it comes in:
    // let it settle and close it, so that only the bar acts below.
    advance(1);
    RootViewController::shared()->dismissViewControllerAnimated(false);
    advance(0.5);
    // The bar's play starts the chain with a write at once.
    container->play();
    // No time is advanced between play and this read, so the stored position has to match the
    // player without waiting for a first tick.
    const float first = played(kProgramme);
    EXPECT_NEAR(first, controller()->progressFromZeroInSeconds(), 0.01);
    auto timer = container->updateProgressTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isValid());

    // A second start replaces the timer: one chain.
    container->updatePlayProgress();
    EXPECT_FALSE(timer->isValid());
    timer = container->updateProgressTimer();

    // The two steps bracket the three-second tick: at 2.9 s nothing new may be stored, at 3.1 s
    // the tick must have come. The tolerance of 0.7 below leaves room for one observer step of
    // about 0.67 s.
    advance(2.9);
    EXPECT_NEAR(played(kProgramme), first, 0.01) << "nothing between the ticks";
    advance(0.2);
    // The local position moves on with the player's 2/3 s observer.
    EXPECT_NEAR(played(kProgramme), first + 3.1, 0.7);
    EXPECT_NE(container->updateProgressTimer(), timer) << "each tick arms a new one-shot timer";
    // The duration is the divisor of the share, hence the check that it is above 0. A position of
    // 90 s in an item of 1800 s would give a share of 5.
    const double duration = container->currentItemDuration();
    ASSERT_GT(duration, 0);
    EXPECT_NEAR(share(kProgramme), played(kProgramme) / duration * 100, 0.01);
    // One tick feeds three places. The history and the start offset hold the same fractional
    // seconds, while the cast side gets them cut to whole ones: 4.8 stored means 4 requested.
    EXPECT_EQ(cast->lastRequestedPosition(), static_cast<int>(played(kProgramme)));
    EXPECT_FLOAT_EQ(container->playerStartOffset(), played(kProgramme));

    // Paused: the next tick writes nothing and does not re-arm.
    controller()->pause();
    const float atPause = played(kProgramme);
    // The timer armed before the pause is still waiting, and these 3 s let it fire. It must then
    // leave no timer behind; the 9 s after it would have held three more ticks.
    advance(3.0);
    EXPECT_FALSE(container->updateProgressTimer());
    advance(9);
    EXPECT_FLOAT_EQ(played(kProgramme), atPause);

    // Playing again from the bar restarts the chain at once.
    container->play();
    EXPECT_TRUE(container->updateProgressTimer());
    advance(3.0);
    // The bound is well below the 3 s that passed because the position moves in observer steps and
    // may lag behind the clock.
    EXPECT_GT(played(kProgramme), atPause + 1.5);
}

TEST_F(ProgressAndRestoreTest, ANewProgrammeTakesNoPositionOfTheOneThatPlayedBefore) {
    startedUp();
    playProgramme(kProgramme);
    advance(2);
    RootViewController::shared()->dismissViewControllerAnimated(false);
    advance(0.5);
    container->play();  // the chain runs
    // Ten seconds hold the ticks at 3, 6 and 9 s, which is enough for a stored position above 5.
    advance(10);
    ASSERT_TRUE(localPlays());
    const float before = played(kProgramme);
    ASSERT_GT(before, 5);

    // As the radio guide plays a programme from a place of its own: no
    // resume, the place stored, the bar's play; the answer takes a while.
    const std::string next = "MORG202612010600";
    // The delayed answer opens the gap this test is about: the container already has the new id
    // while the player still sounds with the old programme. A write that trusted the player then
    // would put the old position under the new id.
    layFault(R"({"path": "/mediaelement/MORG202612010600", "delay": 2.0, "times": 1})");
    container->playProgramById(next, 600, false);
    // The place has to be stored before play is called, since play writes progress at once and the
    // checks below expect to read 600 from then on.
    HistoryManager::updatePlayedDuration(600, 0, next);
    container->play();
    EXPECT_FLOAT_EQ(played(next), 600) << "the bar's play";
    advance(3.1);
    EXPECT_FLOAT_EQ(played(next), 600) << "the tick the programme before had armed";
    advance(6);
    EXPECT_FLOAT_EQ(played(next), 600) << "the ticks while the programme before still sounds";
    EXPECT_FLOAT_EQ(container->playerStartOffset(), 600) << "the next programme's start stays";
    EXPECT_GE(played(kProgramme), before) << "what played before keeps its own place";

    // Once its own stream is there, it starts where it was asked to and
    // its own progress is written.
    ASSERT_TRUE(waitForAnswer(next));
    ASSERT_TRUE(facade->currentMediaElementDO());
    ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
    EXPECT_DOUBLE_EQ(controller()->startOffset(), 600);
    // Sound alone would not do, as the earlier programme may still be playing. It is only some
    // twenty seconds in, so a position above 600 must belong to the new stream.
    const auto heard = [&] { return localPlays() && controller()->progressFromZeroInSeconds() > 600; };
    // Each round moves the clock by 0.25 s and then gives runUntil a limit of 0.2 to see the
    // condition. Sixty rounds cap the wait at 15 s of clock time, and the ASSERT below reports a
    // stream that never got there.
    for (int i = 0; i < 60 && !heard(); ++i) {
        advance(0.25);
        runUntil(heard, 0.2);
    }
    ASSERT_TRUE(heard());
    container->play();
    // Both bounds count: a value below 600 would be the old programme's position, and one of 610
    // or more would mean the start offset was not used as given.
    EXPECT_GE(played(next), 600);
    EXPECT_LT(played(next), 610);
}

TEST_F(ProgressAndRestoreTest, NoProgressForAChannelAndAShareOfZeroWithoutADuration) {
    startedUp();
    playChannel("yox1");
    container->updatePlayProgress();
    EXPECT_FALSE(container->updateProgressTimer()) << "a channel has no progress chain";

    // An item without a duration above 0: the seconds, with share 0 (a
    // share that is not a number would read as heard to the end).
    container->setCurrentChannel(nullptr);
    // Just the container's record of what is current changes here. The live stream keeps playing,
    // so there is a position above 0 but no usable duration, the case in which a plain division
    // could not give a share.
    container->setCurrentProgramId(std::string("utenlengde"));
    ASSERT_LE(container->currentItemDuration(), 0) << "a live stream has no whole-seconds duration";
    container->updatePlayProgress();
    EXPECT_GT(played("utenlengde"), 0);
    EXPECT_EQ(share("utenlengde"), 0);
}

// ---- Progress events

TEST_F(ProgressAndRestoreTest, TheOnDemandEventFollowsTheStoredShare) {
    // The limits belong to the higher step: 49.9 is still Started and 50 is Halfway, 89.99 is
    // Halfway and 90 is Completed. A share of 0 also reports Started, so a programme has no silent
    // range, unlike the channel below.
    struct Case {
        float share;
        const char* action;
    } cases[] = {{0, "Started"}, {49.9f, "Started"}, {50.0f, "Halfway"}, {89.99f, "Halfway"}, {90.0f, "Completed"},
                 {100.0f, "Completed"}};
    container->setCurrentProgramId(std::string("p1"));
    for (const auto& c : cases) {
        // The report takes its share from the history, so this write is what sets the case up. The
        // 10 seconds stay the same throughout, which shows that the share alone decides.
        HistoryManager::updatePlayedDuration(10, c.share, std::string("p1"));
        // The round before left a category set. Without clearing it, the first half of this round
        // would report two events instead of one.
        container->setCurrentCategoryId(std::nullopt);
        auto before = events().size();
        container->reportProgressForProgram();
        EXPECT_EQ(eventsSince(before), std::vector<std::string>{std::string("ODM-progress/") + c.action + "/p1"})
            << c.share;
        // With a category set, one report gives two events with the same action, the programme's
        // first and the category's second. The vectors are compared in order.
        container->setCurrentCategoryId(std::string("musikk"));
        before = events().size();
        container->reportProgressForProgram();
        EXPECT_EQ(eventsSince(before), (std::vector<std::string>{std::string("ODM-progress/") + c.action + "/p1",
                                                                 std::string("ODM-category/") + c.action + "/musikk"}))
            << c.share;
    }
}

TEST_F(ProgressAndRestoreTest, TheLiveEventFollowsTheSecondsPlayed) {
    // Here the limits belong to the lower step: 60 s reports nothing and 61 s Started, 600 s is
    // Started and 601 s Halfway, 1800 s is Halfway and 1801 s Completed.
    struct Case {
        int seconds;
        const char* action;  // none: no event
    } cases[] = {{0, nullptr},        {60, nullptr},      {61, "Started"},  {600, "Started"},
                 {601, "Halfway"},    {1800, "Halfway"},  {1801, "Completed"}};
    container->setCurrentChannel(channel("yox1"));
    for (const auto& c : cases) {
        container->setNumberOfSecondsChannelPlayed(c.seconds);
        const auto before = events().size();
        container->reportProgressForChannel();
        std::vector<std::string> expected;
        // The null check must come first, because building a std::string from a null pointer is
        // undefined. An empty expected list then demands that no event at all was sent.
        if (c.action) expected.push_back(std::string("Live-progress/") + c.action + "/yox1");
        EXPECT_EQ(eventsSince(before), expected) << c.seconds;
    }
}

TEST_F(ProgressAndRestoreTest, TheEndOfAnItemReportsItsProgressOnce) {
    container->setCurrentProgramId(std::string("p1"));
    // A share of 95 lies above the limit of 90, hence Completed. Comparing the whole list of new
    // events also catches a second report of the same end.
    HistoryManager::updatePlayedDuration(1700, 95, std::string("p1"));
    auto before = events().size();
    container->playbackFinished();
    EXPECT_EQ(eventsSince(before), std::vector<std::string>{"ODM-progress/Completed/p1"});
    EXPECT_FALSE(TNSStreamingLogger::sharedTNSStreamingLogger()->isLogging());

    // The programme id is cleared before the channel is set, so that just one kind of item is
    // current when the end is reported.
    container->setCurrentProgramId(std::nullopt);
    container->setCurrentChannel(channel("kalo4"));
    // 900 s lies above 600 and not above 1800, hence Halfway.
    container->setNumberOfSecondsChannelPlayed(900);
    before = events().size();
    container->playbackFinished();
    EXPECT_EQ(eventsSince(before), std::vector<std::string>{"Live-progress/Halfway/kalo4"});
}

// ---- The last played item

TEST_F(ProgressAndRestoreTest, TheLastPlayedItemIsStoredInItsTwoShapes) {
    // Storing gives two slots: a channel dictionary and a programme id. The one not in use is
    // empty rather than missing. A channel without an id or a live address gets empty strings in
    // those places, so the stored shape stays the same.
    struct Case {
        base::Value channel;  // absent: an on-demand item
        std::optional<std::string> programId;
        base::Value stored;
    } cases[] = {
        {base::Dictionary{{"id", "yox1"}, {"title", "Yox 1"}, {"mediaAssetsLive", base::Dictionary{{"hlsUrl", "http://h/l.m3u8"}}}},
         std::nullopt,
         base::Dictionary{{"title", "Yox 1"}, {"id", "yox1"}, {"mediaAssetsLive", base::Dictionary{{"hlsUrl", "http://h/l.m3u8"}}}}},
        {base::Dictionary{{"id", "yox1"}, {"title", "Yox 1"}}, std::nullopt,
         base::Dictionary{{"title", "Yox 1"}, {"id", "yox1"}, {"mediaAssetsLive", base::Dictionary{{"hlsUrl", ""}}}}},
        {base::Dictionary{{"title", "Uten id"}}, std::nullopt,
         base::Dictionary{{"title", "Uten id"}, {"id", ""}, {"mediaAssetsLive", base::Dictionary{{"hlsUrl", ""}}}}},
        {base::Value(), std::string(kProgramme), base::Value::dictionary()},
    };
    for (const auto& c : cases) {
        // An absent value stands for no channel and becomes a null pointer; the programme id is
        // then the one that is set. Both setters run in each round, so nothing is left over from
        // the case before.
        container->setCurrentChannel(c.channel.isAbsent() ? nullptr : ChannelDO::createFromDictionary(c.channel));
        container->setCurrentProgramId(c.programId);
        container->storeLastPlayed();
        auto items = HistoryManager::getLastPlayedChannelOrProgram();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[std::size_t{0}], c.stored) << c.stored.description();
        EXPECT_EQ(items[std::size_t{1}].stringValue(), c.programId.value_or(""));
    }
    // Read back, the channel entry is a channel record.
    container->setCurrentProgramId(std::nullopt);
    container->setCurrentChannel(ChannelDO::createFromDictionary(cases[0].channel));
    container->storeLastPlayed();
    // Title, id and live address are what the stored entry holds, so a record built from it has no
    // illustration. The restore gets that later from the channel list.
    auto read = ChannelDO::createFromDictionary(HistoryManager::getLastPlayedChannelOrProgram()[std::size_t{0}]);
    ASSERT_TRUE(read && read->mediaAssetsLive());
    EXPECT_EQ(read->channelId(), "yox1");
    EXPECT_EQ(read->mediaAssetsLive()->hlsUrl(), "http://h/l.m3u8");
    EXPECT_TRUE(read->illustration().empty());
}

TEST_F(ProgressAndRestoreTest, AtStartAStoredProgrammeIsRestoredAtItsPositionWithoutSound) {
    // The last played entry names the programme but holds no position. The 300 s are kept
    // separately under the programme's id, so both writes are needed before the restore.
    HistoryManager::updatePlayedDuration(300, 10, std::string(kProgramme));
    HistoryManager::storeLastPlayedChannel(base::Value::dictionary(), base::Value(kProgramme));
    container->getLastPlayedAndStartPlaying(false);
    EXPECT_EQ(container->currentProgramId(), kProgramme);
    ASSERT_TRUE(waitForAnswer(kProgramme));
    ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
    // Three seconds is well beyond the 1.1 s after which a playing item is expected to sound, so
    // silence here is not just a slow start.
    advance(3);
    EXPECT_FALSE(localPlays()) << "loaded without sound";
    EXPECT_NEAR(controller()->AVPlayer()->currentTime().seconds(), 300, 1);
    EXPECT_EQ(RootViewController::shared()->presentedViewController(), nullptr);
    EXPECT_TRUE(container->startPlaying()) << "the next hand-over plays";
}

TEST_F(ProgressAndRestoreTest, WithNothingStoredNothingLoadsAndTheNextItemPlays) {
    // Two ways of having nothing: the key is missing altogether, or an entry exists with both of
    // its slots empty. The key is removed in both rounds, and the second then writes its empty
    // entry.
    for (const auto& stored : {base::Value(), base::Value(std::string())}) {
        base::UserDefaults::standard()->removeObjectForKey(HistoryManager::LAST_PLAYED_KEY);
        if (!stored.isAbsent()) HistoryManager::storeLastPlayedChannel(base::Value::dictionary(), stored);
        // Set to false first, so that the true read below must come from the restore itself.
        container->setStartPlaying(false);
        container->getLastPlayedAndStartPlaying(false);
        EXPECT_TRUE(container->startPlaying());
        EXPECT_FALSE(container->isPlayingChannel() || container->isPlayingProgram());
        EXPECT_FALSE(requestPending(""));
    }
}

TEST_F(ProgressAndRestoreTest, AStoredChannelIsRestoredSmallAndThenTakesItsFullRecord) {
    // The stored title serves as a marker: it differs from the one in the channel list, so a
    // changed title shows that the small record was replaced. The live address is empty, so the
    // stream has to come from the service.
    HistoryManager::storeLastPlayedChannel(base::Dictionary{{"title", "Lagret"}, {"id", "yox1"}, {"mediaAssetsLive", base::Dictionary{{"hlsUrl", ""}}}},
                                           base::Value(""));
    container->getLastPlayedAndStartPlaying(false);
    ASSERT_TRUE(container->currentChannel());
    EXPECT_EQ(container->currentChannel()->title(), "Lagret");
    ASSERT_TRUE(waitForAnswer("yox1"));
    ASSERT_TRUE(waitForItem(liveURL("yox1")));
    advance(2);
    EXPECT_FALSE(localPlays());
    // The channel list's first answer brings the full record.
    ASSERT_TRUE(runUntil([&] { return container->currentChannel()->title() != std::optional<std::string>("Lagret"); }));
    EXPECT_EQ(container->currentChannel()->channelId(), "yox1");
    EXPECT_FALSE(container->currentChannel()->illustration().empty());
    // This compares pointers: the facade must hold the same record object as the container, not
    // one that merely has equal fields.
    EXPECT_EQ(facade->currentChannel(), container->currentChannel()) << "the facade's copy follows";

    // A second restore listens once, not twice: one registration.
    const auto key = BaseManager::uniqueKeyFrom(ChannelListManager::kToken);
    // The count is compared with itself from before the second restore rather than with a fixed
    // number, since other listeners may be registered under the same key.
    const auto listeners = base::NotificationCenter::defaultCenter()->observerCount(key);
    container->getLastPlayedAndStartPlaying(false);
    EXPECT_EQ(base::NotificationCenter::defaultCenter()->observerCount(key), listeners);
}

TEST_F(ProgressAndRestoreTest, TheFullRecordIsTakenOnlyFromALiveChannelThatIsNoDistrict) {
    // These two build what the handler receives: a list of guide records, each wrapping one
    // channel, placed under the data key of the notification.
    auto guide = [](base::Value channel) {
        return base::Value(EpgDO::createFromDictionary(base::Dictionary{{"channel", channel}}));
    };
    auto notification = [](base::Value data) {
        base::Notification n;
        n.userInfo = base::Dictionary{{"data", data}};
        return n;
    };
    const auto small = channel("yox1_ostlandet", "Lite");
    container->setCurrentChannel(small);
    // Each of the three entries fails for one reason: the first has the right id but is a district
    // channel, the second is not live, the third is live but has another id. The current record
    // must stay the very same object.
    container->getFullChannelDO(notification(base::Array{
        guide(base::Dictionary{{"id", "yox1_ostlandet"}, {"title", "Distrikt"}, {"isLive", true}, {"isDistrictChannel", true}}),
        guide(base::Dictionary{{"id", "yox1_ostlandet"}, {"title", "Av"}, {"isLive", false}}),
        guide(base::Dictionary{{"id", "kalo4"}, {"title", "Annen"}, {"isLive", true}})}));
    EXPECT_EQ(container->currentChannel(), small);
    container->getFullChannelDO(notification(base::Array{
        guide(base::Dictionary{{"id", "yox1_ostlandet"}, {"title", "Full"}, {"isLive", true}, {"isDistrictChannel", false}})}));
    EXPECT_EQ(container->currentChannel()->title(), "Full");

    // An error reaches the log only.
    base::Notification failed;
    // The error travels under the same data key as the channel list, so the handler has to tell
    // the two apart by content.
    failed.userInfo = base::Dictionary{{"data", ErrorPayload::valueFor(base::Error::make("Test", 7, "ingen liste"))}};
    base::SystemConsole::clear();
    container->getFullChannelDO(failed);
    EXPECT_TRUE(base::SystemConsole::contains("handle error here: "));
    EXPECT_EQ(container->currentChannel()->title(), "Full");
}

TEST_F(ProgressAndRestoreTest, AFreshInstallChannelLoadsWithoutSound) {
    // The flag would allow sound, so the silence checked below has to come from
    // firstInitWithChannel and not from a flag left at false.
    container->setStartPlaying(true);
    container->firstInitWithChannel(channel("yox1"));
    ASSERT_TRUE(waitForAnswer("yox1"));
    ASSERT_TRUE(waitForItem(liveURL("yox1")));
    advance(3);
    EXPECT_TRUE(container->isPlayingChannelId(std::string("yox1")));
    EXPECT_FALSE(localPlays());
}

// ---- Restarts

TEST_F(ProgressAndRestoreTest, ANetworkRestartReturnsToTheSameDistanceBehindTheLiveEdge) {
    startedUp();
    playChannel("yox1");
    // Offsets count backwards from the live edge: -95.4 is 95.4 s behind it. The log line shows
    // this as a whole positive number, 95, while the event keeps the sign and the fraction.
    container->setFullscreenPlayerOffset(-95.4);
    base::SystemConsole::clear();
    const auto before = events().size();
    container->restartChannel();
    EXPECT_NEAR(container->fullscreenPlayerOffset(), -95.4, 0.001);
    EXPECT_TRUE(requestPending("yox1")) << "the stream is fetched again";
    EXPECT_EQ(logLines("Restarting channel"), 1u);
    EXPECT_EQ(logLines("--------          Channel offset 95        --------"), 1u);
    // (An open live player adds its own "Direct" events beside it.)
    const auto restartEvents = eventsSince(before);
    EXPECT_EQ(std::count(restartEvents.begin(), restartEvents.end(), "Live-start-time/Live-buffer/yox1/-95.4"), 1);
    // rfind with start position 0 tests for a prefix. The count before this finds the exact event
    // once; this one makes sure that no other start-time event was sent beside it.
    EXPECT_EQ(std::count_if(restartEvents.begin(), restartEvents.end(),
                            [](const std::string& e) { return e.rfind("Live-start-time/", 0) == 0; }),
              1);

    // At the live edge no offset line.
    ASSERT_TRUE(waitForAnswer("yox1"));
    container->setFullscreenPlayerOffset(0);
    // Time spent paused also counts as distance behind live, as the quality test below shows, so
    // an offset of 0 alone would not put the channel at the edge.
    controller()->resetPause();
    base::SystemConsole::clear();
    container->restartChannel();
    EXPECT_EQ(logLines("Channel offset"), 0u);
}

TEST_F(ProgressAndRestoreTest, ANetworkRestartLaysAnOpenLivePlayerOutAgainTwoSecondsLater) {
    // With no channel loaded only the refresh runs.
    auto player = FullscreenPlayerChannelViewController::initWithChannel(channel("yox1"));
    RootViewController::shared()->presentViewController(player, false);
    advance(0.5);
    // The planted view is a marker. As long as the player returns the same pointer, its scrub bar
    // has not been laid out again.
    auto planted = std::make_shared<ui::ImageView>();
    player->setScrubImageView(planted);
    container->restartChannel();
    EXPECT_FALSE(requestPending("yox1"));
    EXPECT_EQ(logLines("Restarting channel"), 0u);
    // The steps of 1.9 s and 0.2 s bracket the two-second delay: unchanged just before it,
    // replaced just after.
    advance(1.9);
    EXPECT_EQ(player->scrubImageView(), planted);
    advance(0.2);
    EXPECT_NE(player->scrubImageView(), planted) << "the scrub bar was cleared";
}

TEST_F(ProgressAndRestoreTest, AQualityRestartKeepsTheChosenOffsetAndOpensNoPlayer) {
    startedUp();
    playChannel("yox1");
    container->setFullscreenPlayerOffset(-600);
    controller()->pause();
    advance(20);
    controller()->play();
    // 600 s chosen plus 20 s of pause make 620 s behind live. A restart that took this sum as the
    // new offset would move the listener further back with each change of quality.
    ASSERT_NEAR(container->intervalBehindLive(), 620, 0.5);
    // The first play opened the full-screen player; the restart opens none.
    RootViewController::shared()->dismissViewControllerAnimated(false);
    advance(1);
    ASSERT_EQ(RootViewController::shared()->presentedViewController(), nullptr);
    container->restartPlayingAfterQualityChange();
    EXPECT_EQ(container->fullscreenPlayerOffset(), -600) << "the chosen offset, not the 620 s interval";
    ASSERT_TRUE(waitForAnswer("yox1"));
    ASSERT_TRUE(waitForItem(liveURL("yox1") ));
    advance(3);
    EXPECT_EQ(RootViewController::shared()->presentedViewController(), nullptr);
    // The restart sets a refusal to open the full-screen player and the answer must use it up; one
    // left standing would affect a later play as well.
    EXPECT_FALSE(container->refuseToOpenFullScreen()) << "the answer took the refusal";

    // A programme from its stored position.
    playProgramme(kProgramme);
    advance(1.1);
    // Playback is about a second in, so an offset of 420 after the restart can only have come from
    // the history and not from the player.
    HistoryManager::updatePlayedDuration(420, 20, std::string(kProgramme));
    container->restartPlayingAfterQualityChange();
    EXPECT_EQ(container->playerStartOffset(), 420);

    // Nothing sounds: nothing restarts.
    ASSERT_TRUE(waitForAnswer(kProgramme));
    // The pause comes after the answer to the restart before, so that a loaded but silent
    // programme is what the next restart meets.
    controller()->pause();
    const auto before = events().size();
    container->restartPlayingAfterQualityChange();
    EXPECT_EQ(eventsSince(before), std::vector<std::string>{});
}

TEST_F(ProgressAndRestoreTest, AQualityRestartLeavesAPodcastEpisodeAlone) {
    startedUp();
    auto episode = std::make_shared<PodcastPlaybackObject>(
        "lydlabben_18", service->url("/podcast/audio/lydlabben/lydlabben_18.mp3"), "Støy (2)", std::nullopt);
    container->playPodcast(episode);
    ASSERT_TRUE(waitForItem(episode->mediaLink()));
    advance(1.1);
    ASSERT_TRUE(localPlays());
    // The episode gets a stored position just as the programme did, so a restart that treated its
    // id as a programme's would have something to resume from.
    HistoryManager::updatePlayedDuration(12, 5, std::string("lydlabben_18"));
    const auto before = events().size();
    container->restartPlayingAfterQualityChange();
    EXPECT_FALSE(requestPending("lydlabben_18")) << "not fetched from the service";
    // The same episode object must still be current, and the empty event list below shows that no
    // new start was reported.
    EXPECT_EQ(container->podcast(), episode);
    EXPECT_EQ(eventsSince(before), std::vector<std::string>{});
}

}  // namespace
}  // namespace radio
