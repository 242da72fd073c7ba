/*
 * Exercises a PlayerContainer's play requests for channels, programmes, podcast episodes,
 * downloads and local addresses, and checks what each leaves on the container, the facade, the
 * local player, the tracker and the screen. A fetched request runs in stages the tests step
 * through: the call itself changes state and sends events, the service's answer sets the media
 * element and hands over an address, the item becomes ready, and moving the clock on makes it
 * play. Episodes and downloads skip the fetch and start from what they carry. The container
 * reaches the facade and the cast player only after a first progress tick, so most tests begin
 * with startedUp(), and those that leave it out depend on that.
 */
#include "playback/PlayerContainer.h"

#include "playback/PlaybackFixture.h"

#include "downloads/OfflineMediaObject.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/PodcastPlaybackObject.h"
#include "uikit/YoxLabel.h"

#include "core/IllustrationDO.h"
#include "core/WebImageDO.h"
#include "services/ChannelListManager.h"
#include "services/HistoryManager.h"
#include "services/ImageService.h"
#include "services/LiveElementsPollingManager.h"
#include "services/PlayQueueManager.h"

#include "fixtures/ToneMp3.h"

#include "net/ImageDownloader.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"

#include <fstream>

namespace radio {
namespace {

using test::PlaybackFixture;

// The two ...ToTheEnd helpers use ASSERT macros, which on failure leave only the helper: the
// calling test records the failure but runs on with whatever state was reached.
class PlayRequestsTest : public PlaybackFixture {
protected:
    // As the start-up leaves the container: its restore has taken the
    // facade, and with nothing stored the next item plays.
    void startedUp() {
        // This tick sets playerInterface() and ccPlayer(); until then they are null, element
        // answers are dropped and the play/pause toggle has no effect on the player.
        container->updatePlayProgress();
        container->setStartPlaying(true);
    }
    std::string liveURL(const std::string& id) { return service->url("/live/" + id + "/master.m3u8"); }
    // A channel request answered and playing on the local player.
    void playChannelToTheEnd(const std::string& id) {
        container->playChannel(channel(id, "Kanal " + id));
        ASSERT_TRUE(waitForAnswer(id));
        ASSERT_TRUE(waitForItem(liveURL(id)));
        // A ready item does not yet count as playing: localPlays() turns true only once the clock
        // has moved on, here by 1.1 s.
        advance(1.1);
        ASSERT_TRUE(localPlays());
    }
    void playProgrammeToTheEnd(const std::string& id) {
        container->playProgramById(id, 0, false);
        ASSERT_TRUE(waitForAnswer(id));
        // The address to wait for comes from the element the answer delivered, so the element has
        // to be asserted before the next line dereferences it.
        ASSERT_TRUE(facade->currentMediaElementDO());
        ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        advance(1.1);
        ASSERT_TRUE(localPlays());
    }
    // An absent payload gives a notification with no userInfo; an empty array is still a payload
    // and travels under "data".
    static base::Notification answer(base::Value payload) {
        base::Notification n;
        if (!payload.isAbsent()) n.userInfo = base::Dictionary{{"data", payload}};
        return n;
    }
    // Callers cast the result with dynamic_pointer_cast, which gives null both when nothing is
    // presented and when a different kind of controller is, so one ASSERT_TRUE on the cast covers
    // both.
    static std::shared_ptr<ui::ViewController> presented() {
        return RootViewController::shared()->presentedViewController();
    }
    // Joins the four labels with bars so that one comparison also shows which are empty: "Støy
    // (2)|||" means that only the title is filled.
    std::string texts() const {
        return container->title()->text() + "|" + container->subTitle()->text() + "|" +
               container->channelTitle()->text() + "|" + container->titleWideChannelImage()->text();
    }
    // Each call builds a new object, but the id stays "lydlabben_18" and the default link is the
    // same, so positions stored under that id apply and links of two separate calls can be
    // compared.
    std::shared_ptr<PodcastPlaybackObject> episode(std::string mediaLink = "") {
        if (mediaLink.empty()) mediaLink = service->url("/podcast/audio/lydlabben/lydlabben_18.mp3");
        return std::make_shared<PodcastPlaybackObject>("lydlabben_18", mediaLink, "Støy (2)",
                                                      service->url("/images/podcasts/lydlabben/300.png"));
    }
};

// ---- End to end

TEST_F(PlayRequestsTest, AChannelRequestIsFetchedReadAndPlaysWithThePlayPauseNotification) {
    startedUp();
    int heard = 0;
    int identity = 0;
    // The observer is known by the address of a local and its callback writes to another local, so
    // it has to be removed before the test returns.
    container->addPlayPauseObserver(&identity, [&](const base::Notification&) { ++heard; });
    container->playChannel(channel("yox2", "Yox 2"));
    EXPECT_EQ(bufferings, 1);
    EXPECT_TRUE(requestPending("yox2"));
    // From here to the answer the checks describe what playChannel() does before it returns:
    // channel, history, event and icons do not wait for the service.
    EXPECT_EQ(container->currentChannel()->channelId(), "yox2");
    EXPECT_EQ(facade->currentChannel(), container->currentChannel());
    EXPECT_EQ(count(events(), "Live-start-time/Live/yox2"), 1u);
    EXPECT_EQ(HistoryManager::playDateForChannelId("yox2"), now());
    EXPECT_TRUE(container->programIcon()->isHidden());
    EXPECT_FALSE(container->channelIcon()->isHidden());
    EXPECT_TRUE(container->playPauseIcon()->layer()->animationKeys().size() > 0) << "the icon pulses while it loads";

    ASSERT_TRUE(waitForAnswer("yox2"));
    EXPECT_EQ(changes, 1) << "the answer ends with a value on the signal";
    ASSERT_TRUE(facade->currentChannelMediaElementDO());
    EXPECT_EQ(logLines("Media element fetched for channel ID"), 1u);
    EXPECT_EQ(logLines("Playing " + liveURL("yox2")), 1u);
    ASSERT_TRUE(waitForItem(liveURL("yox2")));
    // The local player's readiness opened the live player at once.
    auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented());
    ASSERT_TRUE(live);
    EXPECT_EQ(live->channel(), container->currentChannel());
    EXPECT_TRUE(container->fullscreenOpening());

    // The live player is already on screen while the item is not yet playing; opening follows
    // readiness, not playback.
    EXPECT_FALSE(localPlays());
    advance(1.1);
    EXPECT_TRUE(localPlays());
    EXPECT_GE(playPauses, 1);
    EXPECT_EQ(heard, playPauses);
    // One change comes from the answer and one from each play/pause notification, so with a single
    // notification the total would be 2.
    EXPECT_EQ(changes, 1 + playPauses);
    EXPECT_TRUE(container->startPlaying());

    container->removePlayPauseObserver(&identity);
    facade->pause();
    EXPECT_FALSE(localPlays());
    // The pause raises playPauses once more while the removed observer stays silent, which leaves
    // heard exactly one behind.
    EXPECT_EQ(heard, playPauses - 1);
}

TEST_F(PlayRequestsTest, AProgrammeRequestIsFetchedReadAndPlaysFromTheStart) {
    startedUp();
    playProgrammeToTheEnd(kProgramme);
    EXPECT_EQ(bufferings, 1);
    EXPECT_GE(playPauses, 1);
    const auto& element = facade->currentMediaElementDO();
    EXPECT_EQ(element->elementId(), kProgramme);
    EXPECT_EQ(container->currentProgramId(), kProgramme);
    EXPECT_FALSE(container->currentChannel());
    // Only the title label is filled for a programme; the three bars stand for an empty subtitle
    // and two empty channel labels.
    EXPECT_EQ(texts(), element->title().value_or("") + "|||");
    EXPECT_FALSE(container->programIcon()->isHidden());
    EXPECT_TRUE(container->channelIcon()->isHidden());
    const auto history = HistoryManager::getProgramHistory();
    ASSERT_FALSE(history.empty());
    auto shown = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(presented());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mediaElement(), element);
    EXPECT_FALSE(shown->displayDelayed()) << "shown once the item had a duration";
    // The programme's own answer gives its category.
    EXPECT_TRUE(runUntil([&] { return container->currentCategoryId().has_value(); }));
    EXPECT_EQ(count(events(), std::string("Play/Program/") + kProgramme), 1u);
    EXPECT_EQ(count(events(), std::string("ODM-start-time/From-start/") + kProgramme), 1u);
    EXPECT_EQ(dimension(1), std::string("prf:") + kProgramme);
    EXPECT_EQ(dimension(2), "prf:" + element->title().value_or(""));
}

TEST_F(PlayRequestsTest, APodcastEpisodeStartsOnTheLocalPlayerWithoutTheBufferingNotification) {
    startedUp();
    // Stored before the request because playPodcast() looks the position up itself: the 42 returns
    // as the container's start offset and then as the local player's.
    HistoryManager::updatePlayedDuration(42, 10, std::string("lydlabben_18"));
    container->setRefuseToOpenFullScreen(true);
    auto e = episode();
    container->playPodcast(e);
    EXPECT_EQ(bufferings, 0);
    EXPECT_EQ(container->podcast(), e);
    EXPECT_FALSE(container->offlineMediaObject());
    EXPECT_FALSE(container->currentChannel());
    EXPECT_EQ(container->currentProgramId(), "lydlabben_18");
    EXPECT_EQ(facade->currentProgramId(), "lydlabben_18");
    ASSERT_TRUE(facade->currentMediaElementDO());
    EXPECT_EQ(facade->currentMediaElementDO()->title(), "Støy (2)");
    EXPECT_EQ(container->playerStartOffset(), 42.0f);
    EXPECT_EQ(texts(), "Støy (2)|||");
    EXPECT_FALSE(container->programIcon()->isHidden());
    EXPECT_TRUE(container->isPlayingProgram()) << "an episode counts as a programme";

    // Read from the stored position and played; its player opened although
    // the opening was refused.
    ASSERT_TRUE(waitForItem(e->mediaLink()));
    EXPECT_TRUE(controller()->startPlayer());
    EXPECT_EQ(controller()->startOffset(), 42.0);
    auto shown = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(presented());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->podcast(), e);
    EXPECT_FALSE(shown->displayDelayed());
    EXPECT_TRUE(container->refuseToOpenFullScreen()) << "this opening does not consume the refusal";
    advance(2.5);
    EXPECT_TRUE(localPlays());
    EXPECT_GE(playPauses, 1);
    // The episode image arrives on the programme icon.
    EXPECT_TRUE(runUntil([&] { return container->programIcon()->image() != nullptr; }));
}

// ---- Channel requests

TEST_F(PlayRequestsTest, TheLoadedChannelAtTheLiveEdgeIsNotFetchedAgain) {
    startedUp();
    playChannelToTheEnd("yox2");
    const int bufferingsBefore = bufferings;

    // Playing at the live edge: the dimensions and the media-analytics
    // session end all the same.
    CommonTracker::shared()->setEventDimension(1, std::string("earlier"));
    container->setMediaAnalyticsBeaconURL(net::URL::parse(service->url("/analytics/beacon/yox2")));
    container->playChannel(channel("yox2"));
    EXPECT_FALSE(requestPending("yox2"));
    EXPECT_EQ(bufferings, bufferingsBefore);
    EXPECT_EQ(dimension(1), "");
    EXPECT_FALSE(container->mediaAnalyticsBeaconURL());
    EXPECT_TRUE(localPlays());

    // Paused, without a cast device: it plays on.
    controller()->pause();
    container->playChannel(channel("yox2"));
    EXPECT_FALSE(requestPending("yox2"));
    EXPECT_TRUE(localPlays());

    // Paused while casting: nothing more.
    controller()->pause();
    cast->setPlaybackMode(2);
    container->playChannel(channel("yox2"));
    EXPECT_FALSE(requestPending("yox2"));
    EXPECT_FALSE(localPlays());
    // Back to the local mode, so that the last case differs from the first only in its offset.
    cast->setPlaybackMode(1);

    // 30 s behind the live edge: a whole request from the live edge.
    container->setFullscreenPlayerOffset(-30);
    container->playChannel(channel("yox2"));
    EXPECT_TRUE(requestPending("yox2"));
    EXPECT_EQ(bufferings, bufferingsBefore + 1);
    EXPECT_EQ(container->fullscreenPlayerOffset(), 0);
    ASSERT_TRUE(waitForAnswer("yox2"));
}

TEST_F(PlayRequestsTest, AnOffsetIntoTheLiveBufferIsItsOwnStartEventAndSkipsTheProgressTick) {
    // startedUp() is left out on purpose: playerInterface() is still null, so whether a request
    // ran the progress tick can be read from it afterwards. The values set here are leftovers of
    // an earlier channel that the request has to reset.
    container->setLastChannelProgramID(std::string("PROG1"));
    container->setChannelBarWidth(600);
    container->setChannelStartIndex(3000);
    container->setNumberOfSecondsChannelPlayed(90);
    container->playChannel(channel("yox1"), -600);
    // A start inside the buffer carries its offset at the end of the event, as in
    // "Live-buffer/yox1/-600"; a start at 0 is sent as "Live" with the channel id alone.
    EXPECT_EQ(events().back(), "Live-start-time/Live-buffer/yox1/-600");
    EXPECT_FALSE(container->playerInterface()) << "no progress tick for an offset start";
    EXPECT_EQ(container->fullscreenPlayerOffset(), -600);
    EXPECT_EQ(container->playerStartOffset(), -600);
    EXPECT_EQ(container->channelBarWidth(), 0);
    EXPECT_EQ(container->channelStartIndex(), 0);
    EXPECT_EQ(container->numberOfSecondsChannelPlayed(), 0);
    EXPECT_FALSE(container->lastChannelProgramID());
    EXPECT_EQ(bufferings, 1);
    ASSERT_TRUE(waitForAnswer("yox1"));

    container->playChannel(channel("yox1"), 0);
    EXPECT_EQ(events().back(), "Live-start-time/Live/yox1");
    // The request at offset 0 did run the tick, which is what set both references.
    EXPECT_EQ(container->playerInterface(), facade);
    EXPECT_EQ(container->ccPlayer(), cast);
    ASSERT_TRUE(waitForAnswer("yox1"));
}

TEST_F(PlayRequestsTest, AChannelRequestRestartsTheNowPlayingAggregationUnderTheMarker) {
    ChannelListManager::shared();
    // The channel list is awaited before the listener is attached, so the markers gathered start
    // from a state in which the list is there.
    ASSERT_TRUE(runUntil([] { return !ChannelListManager::shared()->latestData().isAbsent(); }));
    std::vector<std::optional<std::string>> markers;
    // Declared after the vector its callback writes to, so it is destroyed first. The callback
    // copies the id at the moment of posting, because playChannel() has cleared it again by the
    // time it returns.
    auto listener = PlayQueueManager::listenPlain(
        [&](const base::Notification&) { markers.push_back(container->lastChannelProgramID()); });
    container->setLastChannelProgramID(std::string("PROG1"));
    container->playChannel(channel("yox2"), 0);
    ASSERT_FALSE(markers.empty()) << "the restart posts the item at once";
    // A listener sees neither "PROG1" nor an empty id during the restart, only the marker; the id
    // becomes empty after the posting.
    for (const auto& marker : markers) EXPECT_EQ(marker, PlayerContainer::kTNSSetupMarker);
    EXPECT_FALSE(container->lastChannelProgramID());
    auto& queue = PlayQueueManager::shared();
    EXPECT_EQ(queue->currentChannelId(), "yox2");
    EXPECT_EQ(LiveElementsPollingManager::shared()->channelId(), "yox2");
    ASSERT_TRUE(waitForAnswer("yox2"));

    // An on-demand item stops following the channel.
    container->playPodcast(episode());
    EXPECT_FALSE(LiveElementsPollingManager::shared()->automaticUpdateEnabled());
    EXPECT_FALSE(queue->timer()->isValid());
}

TEST_F(PlayRequestsTest, AnotherItemPausesWhileTheNewOneLoadsButARestartOfTheChannelDoesNot) {
    startedUp();
    playProgrammeToTheEnd(kProgramme);
    container->playChannel(channel("yox2"), 0);
    EXPECT_FALSE(localPlays()) << "the programme stops while the channel loads";
    // The old programme's id and element are gone before the channel's answer comes, so a failing
    // channel request would not find them either.
    EXPECT_FALSE(container->currentProgramId());
    EXPECT_FALSE(facade->currentMediaElementDO());
    ASSERT_TRUE(waitForAnswer("yox2"));
    ASSERT_TRUE(waitForItem(liveURL("yox2")));
    advance(1.1);
    ASSERT_TRUE(localPlays());

    // Another offset makes this a new request, not the shortcut, yet the running item is not
    // paused as the programme was above.
    container->playChannel(channel("yox2"), -60);
    EXPECT_TRUE(localPlays()) << "the same channel at another offset goes on until its new item";
    ASSERT_TRUE(waitForAnswer("yox2"));
}

// The answer for a channel asked for earlier comes after the answer for what
// was asked for since: it plays nothing, and what was asked for last stays.
TEST_F(PlayRequestsTest, ALateAnswerForAnItemNoLongerWantedPlaysNothing) {
    startedUp();
    struct Case {
        const char* what;
        bool lateIsProgramme;  // else the channel yox1
        bool sinceIsProgramme;  // else the channel yox2
    };
    // The programme first: once it plays, asking for it again only resumes it.
    for (const Case c : {Case{"a programme, then a channel", true, false},
                         Case{"a channel, then another channel", false, false},
                         Case{"a channel, then a programme", false, true}}) {
        SCOPED_TRACE(c.what);
        const std::string late = c.lateIsProgramme ? kProgramme : "yox1";
        // Read before the request is made, since a late answer that is rightly ignored would leave
        // no element to take the address from.
        const std::string lateURL = c.lateIsProgramme ? *element(kProgramme)->mediaUrl() : liveURL("yox1");
        // The fault holds back one answer by 0.5 s, so the second request, made straight after the
        // first, is answered before it.
        layFault(R"({"path": "/mediaelement/)" + late + R"(", "delay": 0.5, "times": 1})");
        // yox1 is the late item in two rounds, so the log is emptied to count only the lines of
        // the current one.
        base::SystemConsole::clear();
        if (c.lateIsProgramme)
            container->playProgramById(kProgramme, 0, false);
        else
            container->playChannel(channel("yox1"));
        std::string wanted;
        if (c.sinceIsProgramme) {
            // The programme is fetched here although the first round asked for it too: its late
            // answer was ignored then, so it never became the loaded item.
            container->playProgramById(kProgramme, 0, false);
            ASSERT_TRUE(waitForAnswer(kProgramme));
            ASSERT_TRUE(facade->currentMediaElementDO());
            wanted = *facade->currentMediaElementDO()->mediaUrl();
        } else {
            container->playChannel(channel("yox2"));
            ASSERT_TRUE(waitForAnswer("yox2"));
            wanted = liveURL("yox2");
        }
        // Checked once before the late answer and again after it, so a difference in the second
        // check can only come from the late answer's arrival.
        ASSERT_EQ(controller()->currentURL()->absoluteString(), wanted);
        ASSERT_TRUE(waitForAnswer(late));
        EXPECT_EQ(logLines("Playing " + lateURL), 0u);
        EXPECT_EQ(controller()->currentURL()->absoluteString(), wanted);
        // After a programme request no channel may be left, hence the empty optional on both
        // sides; otherwise the later channel, yox2, must still be the current one.
        EXPECT_EQ(container->currentChannel() ? container->currentChannel()->channelId() : std::nullopt,
                  c.sinceIsProgramme ? std::nullopt : std::optional<std::string>("yox2"));
        ASSERT_TRUE(waitForItem(wanted));
        // Closes the player this round opened, so that the next round starts with none presented.
        RootViewController::shared()->dismissViewControllerAnimated(false);
    }
}

TEST_F(PlayRequestsTest, AChannelAfterAPodcastOrADownloadChoosesTheLivePlayer) {
    startedUp();
    container->playPodcast(episode());
    ASSERT_TRUE(waitForItem(episode()->mediaLink()));
    RootViewController::shared()->dismissViewControllerAnimated(false);
    container->playChannel(channel("yox2"), 0);
    EXPECT_FALSE(container->podcast());
    EXPECT_FALSE(container->offlineMediaObject());
    // Asked before the channel's answer arrives: the choice rests on the state the request set, in
    // which podcast and download have been cleared.
    EXPECT_TRUE(std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(
        container->controllerForCurrentStateWithDelayedDisplay(true)));
    ASSERT_TRUE(waitForAnswer("yox2"));
}

// ---- Programme requests

TEST_F(PlayRequestsTest, TheProgrammeRequestsEventsOffsetsAndToggle) {
    startedUp();
    playProgrammeToTheEnd(kProgramme);
    struct Case {
        const char* what;
        std::string id;
        float offset;
        bool resume;
        bool pausedBefore;
        std::vector<std::string> newEvents;  // empty: only the toggle
        // The value expected on the cast player, in whole seconds: 12.7 becomes 12. It is not
        // compared in the two toggle rows, which leave the loop early.
        int castingOffset;
    };
    // The loaded programme is kProgramme; the suffixes X and Y give each later row an id that
    // differs from the one before, so that no row ends in the toggle.
    const std::string other = "NYHT202612011200";
    const std::vector<Case> cases = {
        {"the loaded programme, playing", kProgramme, 0, true, false, {}, -1},
        {"the loaded programme, paused", kProgramme, 0, false, true, {}, -1},
        {"another, resumed at 12.7", other, 12.7f, true, false,
         {"Play/Resumed/" + other, "ODM-start-time/From-time/" + other + "/12.7"}, 12},
        {"another from the start, resumed", other + "X", 0, true, false,
         {"Play/Program/" + other + "X", "ODM-start-time/From-start/" + other + "X"}, 0},
        {"another at 5, not resumed", other + "Y", 5, false, false,
         {"Play/Program/" + other + "Y", "ODM-start-time/From-time/" + other + "Y/5"}, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pausedBefore) controller()->pause();
        // A value no row expects from a real request, so a cast offset left unwritten would show
        // up.
        cast->setCastingOffset(-1);
        const auto before = events().size();
        const int bufferingsBefore = bufferings;
        container->playProgramById(c.id, c.offset, c.resume);
        std::vector<std::string> starts;
        // Copied once so that begin and end belong to the same sequence. The loop starts at the
        // old length and keeps only the two kinds of start event, since a request may send others.
        const auto sent = events();
        for (auto it = sent.begin() + static_cast<long>(before); it != sent.end(); ++it)
            if (it->rfind("Play/", 0) == 0 || it->rfind("ODM-start-time/", 0) == 0) starts.push_back(*it);
        EXPECT_EQ(starts, c.newEvents);
        if (c.newEvents.empty()) {
            EXPECT_EQ(bufferings, bufferingsBefore);
            EXPECT_FALSE(requestPending(c.id));
            EXPECT_TRUE(localPlays()) << "the toggle plays a paused programme, and leaves a playing one";
            continue;
        }
        EXPECT_EQ(bufferings, bufferingsBefore + 1);
        EXPECT_TRUE(requestPending(c.id));
        EXPECT_EQ(cast->castingOffset(), c.castingOffset);
        // The local start offset keeps its fraction, 12.7, while the cast offset above has dropped
        // it.
        EXPECT_EQ(container->playerStartOffset(), c.offset);
        EXPECT_EQ(container->fullscreenPlayerOffset(), 0);
        EXPECT_EQ(container->currentProgramId(), c.id);
        EXPECT_FALSE(container->currentChannel());
        EXPECT_FALSE(facade->currentChannelMediaElementDO());
        EXPECT_EQ(dimension(1), "prf:" + c.id);
        EXPECT_EQ(dimension(10), "prf:" + c.id);
        // The request empties these at once; the title in dimension 2 is filled only when an
        // element is played, so values of the previous programme cannot be sent with the new id.
        for (long long d : {2, 3, 4, 5}) EXPECT_EQ(dimension(d), "") << d;
        ASSERT_TRUE(waitForAnswer(c.id));
    }
}

TEST_F(PlayRequestsTest, AnElementAnswerThatFailsOrIsEmptyPlaysNothingNew) {
    startedUp();
    playProgrammeToTheEnd(kProgramme);
    const auto playing = facade->currentMediaElementDO();
    struct Case {
        const char* what;
        bool refused;
        bool empty;
    };
    layFault(R"({"path": "/mediaelement/GONE*", "status": 503})");
    int n = 0;
    for (const Case& c : {Case{"refused by the service", false, false}, Case{"the same, opening refused", true, false},
                          Case{"an empty answer", false, true}}) {
        SCOPED_TRACE(c.what);
        // The counter runs over the three rows, giving GONE1, GONE2 and EMPTY3; the first two
        // match the fault's GONE* path.
        const std::string id = (c.empty ? "EMPTY" : "GONE") + std::to_string(++n);
        coverTheBar();
        container->setRefuseToOpenFullScreen(c.refused);
        base::SystemConsole::clear();
        if (c.empty) {
            // The notification is handed in directly, with no request before it, so the id that
            // playProgramById() would have set is set by hand.
            container->setCurrentProgramId(id);
            container->elementFetched(answer(base::Value::array()));
        } else {
            container->playProgramById(id, 0, false);
            ASSERT_TRUE(waitForAnswer(id));
        }
        // A failure closes the cover put up by coverTheBar(), except when opening the full screen
        // was refused.
        EXPECT_EQ(coverClosed(), !c.refused);
        EXPECT_EQ(logLines("Player error - elementFetched: "), 1u);
        EXPECT_EQ(container->currentProgramId(), id) << "the request's id stays";
        // The failed programme answer leaves the old element loaded and playing, whereas a channel
        // request clears it before its answer comes.
        EXPECT_EQ(facade->currentMediaElementDO(), playing);
        EXPECT_TRUE(localPlays()) << "what played before goes on";
        EXPECT_EQ(controller()->currentURL()->absoluteString(), *playing->mediaUrl());
    }
}

// On the very first start nothing plays, so no play/pause change follows a
// request that fails: the failure itself ends the icon's pulse.
TEST_F(PlayRequestsTest, ARequestThatWillNotLoadEndsTheIconsPulse) {
    startedUp();
    const auto icon = container->playPauseIcon();
    // Looks for an animation that repeats forever, so a finite one still on the layer does not
    // count as pulsing.
    const auto pulses = [&] {
        for (const auto& key : icon->layer()->animationKeys())
            if (icon->layer()->animationForKey(key)->repeatsForever()) return true;
        return false;
    };
    layFault(R"({"path": "/mediaelement/GONE*", "status": 503})");
    layFault(R"({"path": "/mediaelement/yox2", "status": 503})");
    // This answer succeeds but its element has an empty mediaUrl, so the failure arises later,
    // when the element is to be played, and not in the fetch.
    layFault(R"({"path": "/mediaelement/NOURL", "body": "{\"id\": \"NOURL\", \"title\": \"Ingen lyd\", \"mediaUrl\": \"\"}"})");
    struct Case {
        const char* what;
        std::function<void()> request;
        std::string id;
        const char* logLine;
    };
    // Each row reaches a different log line: the channel's element answer, the programme's element
    // answer, and the on-demand start that finds no address.
    const Case cases[] = {
        {"a channel refused", [&] { container->playChannel(channel("yox2", "Yox 2")); }, "yox2",
         "Player error - playChannelWithMediaElementNotification - elementFetched: "},
        {"a programme refused", [&] { container->playProgramById("GONE1", 0, false); }, "GONE1",
         "Player error - elementFetched: "},
        {"a programme without sound", [&] { container->playProgramById("NOURL", 0, false); }, "NOURL",
         "Player error - playOnDemandWithMediaElement: no media URL for NOURL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base::SystemConsole::clear();
        c.request();
        // The pulse has to be seen running first, or its absence after the answer would prove
        // nothing.
        ASSERT_TRUE(pulses());
        ASSERT_TRUE(waitForAnswer(c.id));
        advance(0.5);
        EXPECT_EQ(logLines(c.logLine), 1u);
        EXPECT_FALSE(pulses());
        EXPECT_EQ(icon->transform(), gfx::AffineTransform::makeScale(1.0, 1.0)) << "not left enlarged";
        EXPECT_EQ(icon->image(), gfx::Image::named("icon_playFilled_dark.png"));
    }

    // With something playing, the icon shows it going on.
    playProgrammeToTheEnd(kProgramme);
    container->playProgramById("GONE2", 0, false);
    ASSERT_TRUE(pulses());
    ASSERT_TRUE(waitForAnswer("GONE2"));
    advance(0.5);
    EXPECT_FALSE(pulses());
    EXPECT_TRUE(localPlays());
    // The pause image stands for something still playing; the rows above, with nothing playing,
    // end on the play image.
    EXPECT_EQ(icon->image(), gfx::Image::named("icon_pauseFilled_dark.png"));
}

TEST_F(PlayRequestsTest, ADateEpisodeFillsTheYearMonthAndDayDimensions) {
    startedUp();
    struct Case {
        const char* episodeNumberOrDate;
        const char* year;
        const char* month;
        const char* day;
    };
    // Only the full two-digit form is split: "03.02.2017" gives 2017, 02 and 03 with the zeros
    // kept, while "3.02.2017", one character shorter, and the plain number "12" leave the three
    // dimensions empty.
    for (const Case& c : {Case{"03.02.2017", "prf:2017", "prf:02", "prf:03"}, Case{"3.02.2017", "", "", ""},
                          Case{"12", "", "", ""}}) {
        SCOPED_TRACE(c.episodeNumberOrDate);
        // Without this the first row's 2017, 02 and 03 could still be there when the later rows
        // expect empty values.
        for (long long d : {3, 4, 5}) CommonTracker::shared()->setEventDimension(d, std::nullopt);
        // The element has no mediaUrl, so the dimensions are seen to be filled even though
        // playback then stops with a log line.
        auto e = MediaElementDO::createFromDictionary(
            base::Dictionary{{"id", "DATED1"}, {"title", "Datert"}, {"episodeNumberOrDate", c.episodeNumberOrDate}});
        container->playMediaElement(e);
        EXPECT_EQ(dimension(1), "prf:DATED1");
        EXPECT_EQ(dimension(2), "prf:Datert");
        EXPECT_EQ(dimension(3), c.year);
        EXPECT_EQ(dimension(4), c.month);
        EXPECT_EQ(dimension(5), c.day);
        EXPECT_EQ(logLines("no media URL for DATED1"), 1u) << "an element without an address plays nothing";
        base::SystemConsole::clear();
    }
}

TEST_F(PlayRequestsTest, TheProgrammeArtworkAppliesOnlyToTheElementStillLoaded) {
    startedUp();
    auto programme = element(kProgramme);
    auto other = element("yox1");
    ASSERT_TRUE(programme && other);
    auto& downloader = ImageService::shared()->downloader();

    // The element is set on the facade directly, without a request, so that it can be swapped
    // while its image is still loading.
    facade->setCurrentMediaElementDO(programme);
    container->updateProgramImage();
    facade->setCurrentMediaElementDO(other);
    // Both steps are needed before the check: the downloads must end, and then whatever they
    // queued on the main loop must run. Checked earlier, the image could be missing merely because
    // it had not been delivered yet.
    ASSERT_TRUE(runUntil([&] { return downloader->activeDownloadCount() == 0; }));
    base::RunLoop::main().runPending();
    EXPECT_FALSE(container->lastProgramImage()) << "the image came for an element no longer loaded";

    container->updateProgramImage();
    EXPECT_TRUE(runUntil([&] { return container->lastProgramImage() != nullptr; }));

    // No element, no image.
    facade->setCurrentMediaElementDO(nullptr);
    // The image from the step above is still set here, so this shows that it is removed and not
    // merely left unset.
    container->updateProgramImage();
    EXPECT_FALSE(container->lastProgramImage());
}

// ---- Podcast episodes, downloads and the local hand-over

TEST_F(PlayRequestsTest, ALocalHandOverStartsEvenWhenStartingWasNotWanted) {
    // Only the tick is run, without setStartPlaying(true), so startPlaying() is false and the
    // hand-over itself has to turn it on.
    container->updatePlayProgress();
    ASSERT_FALSE(container->startPlaying());
    auto e = episode();
    container->playLocalURL(*net::URL::parse(e->mediaLink()), {});
    EXPECT_TRUE(controller()->startPlayer()) << "the local player is told to start";
    EXPECT_TRUE(container->startPlaying());
    ASSERT_TRUE(waitForItem(e->mediaLink()));
    EXPECT_EQ(controller()->currentURL()->absoluteString(), e->mediaLink()) << "used as it is";
    advance(1.1);
    EXPECT_TRUE(localPlays());
}

TEST_F(PlayRequestsTest, APodcastWhoseLinkIsNoURLLeavesThePlayerAsItIs) {
    startedUp();
    playProgrammeToTheEnd(kProgramme);
    const auto url = controller()->currentURL();
    // A non-empty link goes into the episode unchanged. It fails to parse, and the running
    // programme keeps its address and goes on playing.
    container->playPodcast(episode("not a link"));
    EXPECT_EQ(logLines("Player error - playPodcast"), 1u);
    EXPECT_EQ(controller()->currentURL(), url);
    EXPECT_TRUE(localPlays());
}

TEST_F(PlayRequestsTest, ADownloadedItemPlaysItsFileWithItsCover) {
    startedUp();
    const std::string audio = base::FileSystem::join(home(), "episode.mp3");
    // The stream is a temporary that closes at the end of the statement, so the file is completely
    // written before the player opens it; the cover below is written the same way.
    std::ofstream(audio, std::ios::binary) << fixtures::ToneMp3::fileBytes(32, {}, fixtures::ToneMp3::framesFor(30), 0,
                                                                           1 << 24);
    const std::string cover = base::FileSystem::join(home(), "cover.png");
    auto png = gfx::Image::filled(8, 8, gfx::Pixel{200, 10, 10, 255})->pngData();
    std::ofstream(cover, std::ios::binary) << std::string(png.begin(), png.end());

    auto item = std::make_shared<OfflineMediaObject>();
    item->setMediaElement(MediaElementDO::createFromDictionary(
        base::Dictionary{{"id", "DL1"}, {"title", "Lastet ned"}, {"episodeNumberOrDate", "01.12.2026"}}));
    item->setFullMediaPath(audio);
    item->setFullImagePath(cover);
    HistoryManager::updatePlayedDuration(7, 20, std::string("DL1"));
    container->playDownloadedProgram(item);
    EXPECT_EQ(bufferings, 0);
    EXPECT_EQ(container->offlineMediaObject(), item);
    EXPECT_FALSE(container->podcast());
    EXPECT_EQ(container->currentProgramId(), "DL1");
    EXPECT_EQ(facade->currentMediaElementDO(), item->mediaElement());
    EXPECT_EQ(container->playerStartOffset(), 7.0f);
    EXPECT_EQ(texts(), "Lastet ned|01.12.2026||");
    // Checked without waiting: the cover is read from its file during the call, unlike an
    // episode's image, which arrives later. The width of 8 is that of the picture written above.
    ASSERT_TRUE(container->programIcon()->image());
    EXPECT_EQ(container->programIcon()->image()->pixelWidth(), 8);

    // The player reports its item as a file URL, so the plain path has to be converted before
    // waiting for it.
    const std::string fileURL = net::URL::fileURLWithPath(audio)->absoluteString();
    ASSERT_TRUE(waitForItem(fileURL));
    auto shown = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(presented());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->offlineMediaObject(), item);
    advance(2.5);
    EXPECT_TRUE(localPlays());
}

// ---- Before the first progress tick

TEST_F(PlayRequestsTest, UntilTheFirstProgressTickTheFacadeReferencesAnswerNoAndDoNothing) {
    ASSERT_FALSE(container->playerInterface());
    ASSERT_FALSE(container->ccPlayer());
    // An element answer is not taken, and the toggle neither plays nor pauses.
    container->setCurrentProgramId(std::string(kProgramme));
    // The answer is well formed and carries the element whose id was just set; only the missing
    // facade reference keeps it from being taken.
    container->elementFetched(answer(base::Value(base::Array{base::Value(element(kProgramme))})));
    EXPECT_FALSE(facade->currentMediaElementDO());
    EXPECT_FALSE(controller()->currentURL());
    container->playPause();
    // The toggle still records the wish to play, although there is no player it could reach.
    EXPECT_TRUE(container->startPlaying());
    EXPECT_FALSE(controller()->currentURL());
    // The facade's loaded item is not seen either.
    facade->setCurrentMediaElementDO(element(kProgramme));
    // The container looks for the loaded item through its own reference, which is null, and so
    // finds no player to show even though the facade holds an element.
    EXPECT_FALSE(container->controllerForCurrentStateWithDelayedDisplay(true));

    container->updatePlayProgress();
    EXPECT_EQ(container->playerInterface(), facade);
    EXPECT_EQ(container->ccPlayer(), cast);
}

}  // namespace
}  // namespace radio
