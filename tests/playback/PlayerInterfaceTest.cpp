/*
 * Drives the playback facade through its public calls and compares what the local player, the
 * simulated cast receiver, the container and the analytics each saw. Without a session, playback
 * calls end at the local player; after connectCast() play and pause become receiver commands,
 * while seeks touch both sides. Media elements come from the local content service, so cases that
 * depend on an answer run the clock until the player has its item or the one-shot request is gone.
 * The cases work on shared objects, so the order of setup, connection and the call under test
 * decides the outcome.
 */
#include "playback/PlayerInterface.h"

#include "playback/PlaybackFixture.h"

#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "uikit/YoxLabel.h"

#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/RuntimeSettings.h"
#include "core/ShortIndexPointDO.h"
#include "core/WebImageDO.h"

#include "cast/MediaStatus.h"
#include "gfx/Image.h"

#include "base/Shared.h"

#include <cmath>
#include <limits>

namespace radio {
namespace {

using test::PlaybackFixture;

// Adds the steps several cases share: a programme already running locally, a filter for cast
// analytics, and hand-built notifications that let a case call the facade's answer handlers
// without a request.
class PlayerInterfaceTest : public PlaybackFixture {
protected:
    // An on-demand programme on the local player, playing.
    void playProgrammeLocally() {
        auto programme = element(kProgramme);
        container->updatePlayProgress();
        // The start flag is raised before the programme is handed over, because the wait below
        // only proves that the item is there; the local player must also begin on its own for the
        // last assertion to hold.
        container->setStartPlaying(true);
        facade->playOnDemandWithMediaElement(programme, [] {});
        ASSERT_TRUE(waitForItem(*programme->mediaUrl()));
        // These 1.1 seconds count towards the time since the asset started: the state query case
        // adds 5 and expects 6.1, so changing this step changes that figure too.
        advance(1.1);
        ASSERT_TRUE(localPlays());
    }
    // The answer of a one-shot media-element request, as the bus posts it.
    // The cast events among those sent since the count given (the local
    // player's seeks send progress events of their own).
    static std::vector<std::string> castEvents(std::size_t since) {
        std::vector<std::string> out;
        // events() rebuilds its list at each call, so one snapshot is taken and walked. A count at
        // or beyond its end gives an empty result.
        const auto sent = events();
        for (std::size_t i = since; i < sent.size(); ++i)
            if (sent[i].find("/Chromecast-") != std::string::npos) out.push_back(sent[i]);
        return out;
    }
    // The payload travels under the "data" key. An absent payload leaves the user info unset,
    // which differs from an empty array: there the key exists but holds no element.
    static base::Notification answer(base::Value payload) {
        base::Notification n;
        if (!payload.isAbsent()) n.userInfo = base::Dictionary{{"data", payload}};
        return n;
    }
};

TEST_F(PlayerInterfaceTest, PlayPauseAndSeeksGoToTheLocalPlayerOrTheReceiver) {
    playProgrammeLocally();
    // Counted after playback has begun, so the events of starting the programme stay out of the
    // comparisons below.
    const auto before = events().size();

    // Without a session only the local player hears them.
    facade->pause();
    EXPECT_FALSE(localPlays());
    facade->play();
    EXPECT_TRUE(localPlays());
    facade->seekToLocation(120);
    EXPECT_EQ(controller()->currentPlayerLocation(), 120);
    facade->seekToDelta(-15);
    // 120 less 15 is 105. This reads the player's own clock in fractional seconds, hence the small
    // tolerance.
    EXPECT_NEAR(controller()->AVPlayer()->currentTime().seconds(), 105, 0.01);
    EXPECT_EQ(castEvents(before), std::vector<std::string>{}) << "no cast event without a session";

    // With one, play and pause reach only the receiver, each with its event;
    // seeks move the local player first, then the receiver.
    connectCast();
    // Marks the sender as already holding media. Otherwise the first play would hand the item over
    // and a "load" would appear in the command list expected below.
    cast->setMediaNotLoaded(false);
    // The local player is stopped directly, so finding it still stopped after the facade's play
    // shows that the call went past it.
    controller()->pause();
    facade->play();
    EXPECT_FALSE(localPlays());
    facade->pause();
    // The fraction tells the two seeks apart: the local player cuts 125.7 to 125 and forwards
    // that, then the facade sends the value uncut.
    facade->seekToLocation(125.7f);
    EXPECT_EQ(controller()->currentPlayerLocation(), 125);
    EXPECT_EQ(receiverCommands(), (std::vector<std::string>{"play", "pause", "seek 125", "seek 125.7"}))
        << "the local player's own seek reaches the receiver in whole seconds before the facade's";
    EXPECT_TRUE(cast->locationUpdateSentRecently());
    // Read before the seek, which would move it. The expected target is cut to whole seconds: a
    // position of 125.7 would give 110.7 and so "seek 110".
    const auto receiverAt = cast->approximateStreamPosition();
    facade->seekToDelta(-15);
    EXPECT_EQ(receiverCommands().back(), "seek " + std::to_string(static_cast<int>(receiverAt - 15)))
        << receiverAt;
    const std::string screen = RootViewController::shared()->nameOfVisibleViewcontroller();
    // The list is compared whole, so it also shows that the seeks made during the session add no
    // cast event of their own.
    EXPECT_EQ(castEvents(before),
              (std::vector<std::string>{screen + "/Chromecast-persistent-controls-play/Play",
                                        screen + "/Chromecast-persistent-controls-play/Pause"}));
}

TEST_F(PlayerInterfaceTest, TheFirstPlayOfASessionWithoutTheSendersMediaHandsTheItemOver) {
    container->updatePlayProgress();
    facade->playOnDemandWithMediaElement(element(kProgramme), [] {});
    // The session starts after the programme was handed over, so the receiver has not been given
    // it yet and the first play must do the loading.
    connectCast();
    ASSERT_TRUE(cast->mediaNotLoaded());
    facade->play();
    EXPECT_FALSE(cast->mediaNotLoaded());
    const auto commands = receiverCommands();
    // Only the start of each command is matched, since a start position may follow the id. Exactly
    // one match rules out a second load.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& c) { return c.rfind(std::string("load ") + kProgramme, 0) == 0; }),
              1);
}

TEST_F(PlayerInterfaceTest, OnDemandWhileConnectedCastsFirstThenCallsBackOnceThenPlays) {
    connectCast();
    auto programme = element(kProgramme);
    container->updatePlayProgress();
    // A channel is set first so that the checks further down can see the programme clear it from
    // both the facade and the container.
    container->setCurrentChannel(channel("yox2"));
    const std::string play = RootViewController::shared()->nameOfVisibleViewcontroller() +
                             "/Chromecast-persistent-controls-play/Play";
    int callbacks = 0;
    // Starts at a value the count cannot plausibly reach, so a callback that never ran is not
    // mistaken for one that saw zero events.
    std::size_t playEventsAtCallback = 99;
    std::vector<std::string> commandsAtCallback;
    // The callback captures locals by reference and records what had happened by then. It runs
    // before the call returns, as the count of one straight after shows.
    facade->playOnDemandWithMediaElement(programme, [&] {
        ++callbacks;
        playEventsAtCallback = count(events(), play);
        commandsAtCallback = receiverCommands();
    });
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(playEventsAtCallback, 0u) << "the callback comes before the receiver is told to play";
    ASSERT_FALSE(commandsAtCallback.empty());
    EXPECT_EQ(std::count_if(commandsAtCallback.begin(), commandsAtCallback.end(),
                            [](const std::string& c) { return c.rfind("load ", 0) == 0; }),
              1);
    EXPECT_EQ(count(events(), play), 1u);
    EXPECT_EQ(receiverCommands().back().rfind("play", 0), 0u) << receiverCommands().back();

    // What the facade now holds, and the local player holding the item silently.
    EXPECT_FALSE(facade->currentChannel());
    EXPECT_FALSE(container->currentChannel());
    EXPECT_EQ(facade->currentProgramId(), kProgramme);
    EXPECT_EQ(container->currentProgramId(), kProgramme);
    EXPECT_EQ(facade->currentMediaElementDO(), programme);
    // Exact equality holds because the clock is not advanced between the call and this check.
    EXPECT_EQ(facade->AssetPlayStartTime(), now());
    ASSERT_TRUE(controller()->currentURL());
    EXPECT_EQ(controller()->currentURL()->absoluteString(), *programme->mediaUrl()) << "no quality suffix";
    EXPECT_FALSE(controller()->startPlayer());
    EXPECT_EQ(cast->currentChromecastItem(), kProgramme);
    EXPECT_EQ(cast->lastChromecastItemRequested(), kProgramme);
}

TEST_F(PlayerInterfaceTest, OnDemandWithoutASessionLeavesTheCallbackToTheLocalPlayer) {
    container->updatePlayProgress();
    container->setStartPlaying(true);
    int callbacks = 0;
    auto programme = element(kProgramme);
    facade->playOnDemandWithMediaElement(programme, [&] { ++callbacks; });
    // Checked as soon as the call returns, before the clock runs: while connected the same call
    // would already have made its callback.
    EXPECT_EQ(callbacks, 0);
    ASSERT_TRUE(waitForItem(*programme->mediaUrl()));
    EXPECT_TRUE(controller()->startPlayer());
    // The local player's readiness opened the on-demand player.
    auto shown = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(
        RootViewController::shared()->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->mediaElement(), programme);
    // Its content shows once the item has a duration.
    advance(0.2);
    EXPECT_FALSE(shown->displayDelayed());
}

TEST_F(PlayerInterfaceTest, AChannelAnswerThatFailsOrHoldsNoElementClosesTheCoverAndStillSignals) {
    container->updatePlayProgress();
    auto earlier = element("yox1");
    // This element stands in for what was loaded before. Each failing answer must leave it in
    // place, which the loop checks by comparing against this same object.
    facade->setCurrentChannelMediaElementDO(earlier);
    struct Case {
        const char* what;
        std::function<void()> request;
        bool refused;
    };
    // The first two cases go through a real failing request, each laying its own fault because one
    // fault serves a single answer. The last two call the handler directly. The flag is whether
    // opening the full screen is refused, and only then does the cover stay up.
    const Case cases[] = {
        {"a refused request",
         [&] {
             layFault(R"({"path": "/mediaelement/yox2", "status": 503, "times": 1})");
             container->playChannel(channel("yox2"), 0);
             // The wait belongs inside the request, since the loop compares the signal count as
             // soon as it returns. A failed assertion here leaves only the lambda, so the loop's
             // checks still run.
             ASSERT_TRUE(waitForAnswer("yox2"));
         },
         false},
        {"the same while the opening is refused",
         [&] {
             layFault(R"({"path": "/mediaelement/yox2", "status": 503, "times": 1})");
             container->playChannel(channel("yox2"), 0);
             ASSERT_TRUE(waitForAnswer("yox2"));
         },
         true},
        {"an empty answer", [&] { facade->playChannelWithMediaElementNotification(answer(base::Value::array())); },
         false},
        {"no user info", [&] { facade->playChannelWithMediaElementNotification(answer({})); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cover, refusal flag and log are set afresh for each case, because the one before may
        // have closed the cover and has written the same log line.
        coverTheBar();
        container->setRefuseToOpenFullScreen(c.refused);
        base::SystemConsole::clear();
        const int before = changes;
        c.request();
        EXPECT_EQ(changes, before + 1) << "one value on the currently-playing signal";
        EXPECT_EQ(coverClosed(), !c.refused);
        EXPECT_EQ(logLines("Player error - playChannelWithMediaElementNotification"), 1u);
        EXPECT_EQ(facade->currentChannelMediaElementDO(), earlier);
        EXPECT_FALSE(controller()->currentURL()) << "nothing reaches the local player";
    }
}

TEST_F(PlayerInterfaceTest, TheCastAdoptionsSetTheFacadeThroughTheContainersSetters) {
    // Without a session the programme adoption only stops the next start.
    container->setStartPlaying(true);
    container->updateMediaElementFromCast(kProgramme);
    EXPECT_FALSE(container->startPlaying());
    EXPECT_FALSE(facade->currentProgramId());
    EXPECT_FALSE(requestPending(kProgramme));

    connectCast();
    container->updatePlayProgress();
    // Channel state is put in place so the adoption has something to clear. The channel and the
    // programme id change at once; the elements follow only when the answer arrives.
    container->setCurrentChannel(channel("yox2"));
    facade->setCurrentChannelMediaElementDO(element("yox2"));
    container->updateMediaElementFromCast(kProgramme);
    EXPECT_FALSE(container->currentChannel());
    EXPECT_FALSE(facade->currentChannel());
    EXPECT_EQ(container->currentProgramId(), kProgramme);
    EXPECT_EQ(facade->currentProgramId(), kProgramme);
    // Taken before the answer is awaited and compared again after the channel adoption, so one
    // count covers both silent paths.
    const int before = changes;
    ASSERT_TRUE(waitForAnswer(kProgramme));
    ASSERT_TRUE(facade->currentMediaElementDO());
    EXPECT_EQ(facade->currentMediaElementDO()->elementId(), kProgramme);
    EXPECT_EQ(facade->currentProgramId(), kProgramme);
    EXPECT_FALSE(facade->currentChannelMediaElementDO());
    EXPECT_FALSE(facade->currentChannel());
    EXPECT_EQ(container->title()->text(), facade->currentMediaElementDO()->title().value_or(""));
    EXPECT_EQ(changes, before) << "a cast adoption sends nothing";
    EXPECT_FALSE(controller()->currentURL()) << "nothing is handed to the local player";

    // The channel adoption: both elements, the local player loaded silently.
    auto live = element("yox2");
    // The handler expects an array under "data", so the single element is wrapped in one, as a
    // fetched answer would be.
    facade->setChannelFromCastWithMediaElementNotification(answer(base::Value(base::Array{base::Value(live)})));
    EXPECT_EQ(facade->currentChannelMediaElementDO(), live);
    EXPECT_EQ(facade->currentMediaElementDO(), live);
    ASSERT_TRUE(controller()->currentURL());
    EXPECT_EQ(controller()->currentURL()->absoluteString(), *live->mediaUrl());
    EXPECT_FALSE(controller()->startPlayer());
    EXPECT_EQ(changes, before);
    EXPECT_EQ(logLines("Media element fetched for channel ID from cast"), 1u);
}

TEST_F(PlayerInterfaceTest, ThePlayPauseIconByNameForEveryState) {
    // One row of inputs and the image name they must give. An inactive player gets the play icon
    // even while something plays, as the seventh and last rows show.
    struct Case {
        bool connected;
        bool playing;  // local rate, or the status's state while connected
        bool active;
        bool dark;
        bool filled;
        const char* name;
    };
    // The names are matched literally and their underscores are uneven: the unfilled dark pause is
    // "icon_pause_dark.png" but its play counterpart is "icon_play_dark_.png". Tidying one here
    // would make the lookup miss.
    const Case cases[] = {
        {false, true, true, false, false, "icon_pause_.png"},
        {false, false, true, false, false, "icon_play_.png"},
        {false, true, true, true, true, "icon_pauseFilled_dark.png"},
        {false, false, true, true, true, "icon_playFilled_dark.png"},
        {false, true, true, true, false, "icon_pause_dark.png"},
        {false, false, true, true, false, "icon_play_dark_.png"},
        {false, true, false, true, true, "icon_playFilled_dark.png"},
        {true, true, true, false, false, "icon_pause_.png"},
        {true, false, true, false, false, "icon_play_.png"},
        {true, true, false, true, false, "icon_play_dark_.png"},
    };
    playProgrammeLocally();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode 2 stands for connected and 1 for local. Setting the mode is enough here, so no
        // session is opened; the status built below supplies the receiver's state and stays null
        // in the local rows.
        cast->setPlaybackMode(c.connected ? 2 : 1);
        if (c.playing) controller()->play(); else controller()->pause();
        std::shared_ptr<cast::MediaStatus> status;
        if (c.connected) {
            status = std::make_shared<cast::MediaStatus>();
            status->playerState = c.playing ? cast::MediaPlayerState::Playing : cast::MediaPlayerState::Paused;
        }
        auto icon = facade->getPlayPauseForPlayer(status, c.dark, c.active, c.filled);
        // Comes before the comparison because two missing images would compare equal and hide a
        // wrong name.
        ASSERT_TRUE(icon) << "the bundle has it";
        EXPECT_EQ(icon, gfx::Image::named(c.name));
    }
}

TEST_F(PlayerInterfaceTest, StateQueriesWhileCastingAndTheirEdges) {
    playProgrammeLocally();
    EXPECT_TRUE(facade->isPlaying());
    EXPECT_TRUE(facade->isPlayingOnLocalPlayer());
    EXPECT_TRUE(facade->isPlayingOrCasting());
    EXPECT_FALSE(facade->isPlayingProgramId(std::nullopt));
    EXPECT_TRUE(facade->isPlayingProgramId(std::string(kProgramme)));
    EXPECT_FALSE(facade->isPlayingChannelId(std::string("yox1")));
    advance(5);
    // The 1.1 seconds spent in playProgrammeLocally() plus the 5 above.
    EXPECT_NEAR(facade->timeSinceAssetStart(), 6.1, 0.01);

    // Connected to a paused receiver: casting, but not playing.
    connectCast();
    EXPECT_TRUE(facade->isPlayingOrCasting());
    EXPECT_FALSE(facade->isPlaying());
    EXPECT_FALSE(facade->isPlayingOnLocalPlayer()) << "the local player runs, but the receiver is the one asked";
    EXPECT_DOUBLE_EQ(facade->currentItemDuration(),
                     ISO8601DurationHelper::parseISO8601Duration(facade->currentMediaElementDO()->duration()))
        << "the element's own duration while casting";
    EXPECT_GT(facade->currentItemDuration(), 0);

    // A channel's place in the live window comes from "liveProgress".
    container->setCurrentChannel(channel("yox1"));
    // The live progress is a percentage of the buffer: 50 gives half the default buffer in seconds
    // and a fraction of 0.5, while the default start position is the full buffer length.
    cast->setLastLiveProgress(50);
    EXPECT_DOUBLE_EQ(facade->progressFromZeroInSeconds(), RuntimeSettings::defaultLiveBufferDuration() / 2);
    EXPECT_FLOAT_EQ(facade->currentItemPercentage(), 0.5f);
    EXPECT_FLOAT_EQ(facade->defaultStartPosition(), RuntimeSettings::defaultLiveBufferDuration());
}

TEST_F(PlayerInterfaceTest, ThePercentageIsZeroForADurationThatIsNotAboveZeroOrNotFinite) {
    // Nothing handed to the local player yet: no duration.
    container->updatePlayProgress();
    // An id alone loads nothing, so the duration asked for next has no item behind it.
    container->setCurrentProgramId(std::string("nothing-loaded"));
    EXPECT_EQ(facade->currentItemPercentage(), 0.0f);

    connectCast();
    container->updatePlayProgress();
    facade->playOnDemandWithMediaElement(element(kProgramme), [] {});
    cast->setPlaybackMode(2);
    struct Case {
        const char* duration;
        float expected;
    };
    // A zero, an empty and an unreadable duration. Dividing by the resulting length could give NaN
    // or infinity, so the fraction must be forced to zero before it reaches anything that draws
    // it.
    for (const Case& c : {Case{"PT0S", 0}, Case{"", 0}, Case{"garbage", 0}}) {
        SCOPED_TRACE(c.duration);
        // While casting, the duration is taken from the current element, so replacing the element
        // is enough to vary it without loading anything.
        auto e = MediaElementDO::createFromDictionary(base::Dictionary{{"id", kProgramme}, {"duration", c.duration}});
        facade->setCurrentMediaElementDO(e);
        const float fraction = facade->currentItemPercentage();
        EXPECT_TRUE(std::isfinite(fraction));
        EXPECT_EQ(fraction, c.expected);
    }
}

TEST_F(PlayerInterfaceTest, TheIndexPointAndDefaultImageFollowWhatIsLoaded) {
    playProgrammeLocally();
    auto programme = facade->currentMediaElementDO();
    // With a single index point, a lookup that ignored the position would still pass.
    ASSERT_GE(programme->shortIndexPoints().size(), 2u);
    advance(30);
    // Cut to whole seconds because the index point lookup takes an integer offset. The position is
    // read from the facade, so the expected point follows actual playback.
    const auto at = static_cast<long long>(facade->progressFromZeroInSeconds());
    ASSERT_GT(at, 0);
    ASSERT_TRUE(facade->currentPlayingIndexPoint());
    EXPECT_EQ(facade->currentPlayingIndexPoint()->title(), programme->indexPointForOffset(at)->title());
    EXPECT_EQ(facade->currentDefaultImage(), programme->images()->defaultSizedImage()->imageUrl());

    container->setCurrentChannel(channel("yox1"));
    // The programme id is cleared as well, so that the image has to come from the channel's side,
    // which has no element yet.
    container->setCurrentProgramId(std::nullopt);
    EXPECT_FALSE(facade->currentDefaultImage()) << "a channel without its element";
    auto live = element("yox1");
    facade->setCurrentChannelMediaElementDO(live);
    EXPECT_EQ(facade->currentDefaultImage(), live->images()->defaultSizedImage()->imageUrl());
}

TEST_F(PlayerInterfaceTest, TheSharedObjectsThatHoldEachOtherAreFreedByTheReset) {
    // Weak pointers watch the objects without keeping them alive, so they can tell afterwards
    // whether each one was destroyed.
    std::weak_ptr<PlayerInterface> weakFacade = facade;
    std::weak_ptr<PlayerContainer> weakContainer = container;
    std::weak_ptr<ChromecastPlayer> weakCast = cast;
    container->updatePlayProgress();
    // Confirms that the two really do refer to each other before the reset; without that link the
    // case would prove nothing.
    ASSERT_EQ(container->playerInterface(), facade);
    ASSERT_EQ(facade->pContainer(), container);
    // The fixture's own references must go before the shared ones are reset, or they would keep
    // the objects alive and the weak pointers would not expire. TearDown resets them again, which
    // does nothing on empty pointers.
    facade.reset();
    container.reset();
    cast.reset();
    window.reset();  // the root controller's view holds the bar
    base::Shared::resetAll();
    EXPECT_TRUE(weakFacade.expired());
    EXPECT_TRUE(weakContainer.expired());
    EXPECT_TRUE(weakCast.expired());
}

}  // namespace
}  // namespace radio
