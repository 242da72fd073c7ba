/*
 * Drives the container's shared player controller through stream and file set-ups and checks what
 * comes out: the player's rate and position, the play/pause posts, the console lines and the
 * container's flags. A test hands a URL over, waits for the current item to be replaced, then
 * moves the virtual clock by hand past the delays it wants to see: a plain start comes 1 s after
 * the item is prepared, a start with an offset first looks for data after 2 s. The container, the
 * cast player and the media simulation are shared objects, so what a test sets there holds for the
 * calls that follow. Console counts are running totals, which makes the order of checks and clock
 * steps part of each expectation.
 */
#include "playback/RadioPlayerController.h"

#include "playback/AssetStatusHandler.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerTimer.h"
#include "shell/SettingsViewController.h"

#include "fixtures/ToneMp3.h"

#include "ui/Application.h"

#include "media/AudioSession.h"
#include "media/MediaError.h"
#include "media/MediaSimulation.h"
#include "media/PlayerItem.h"
#include "media/URLAsset.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"

#include "support/LocalContentService.h"
#include "support/TableRows.h"

#include <cmath>
#include <fstream>
#include <limits>

namespace radio {
namespace {

// The container's one local player, playing the content service's streams
// on the virtual clock (only reading the playlists is real I/O).
class RadioPlayerControllerTest : public test::LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        controller = PlayerContainer::shared()->playerController();
        // The post carries neither an object nor user info, so listeners have to ask the
        // controller for its state. The virtual time of each post is kept, which lets a test check
        // when a post came as well as how many there were.
        playPauseObserver = base::NotificationCenter::defaultCenter()->observe(
            RadioPlayerController::kPlayPauseNotification, [this](const base::Notification& n) {
                EXPECT_FALSE(n.object);
                EXPECT_TRUE(n.userInfo.isAbsent());
                playPauses.push_back(elapsed());
            });
    }
    void TearDown() override {
        // The observer goes first because its callback writes into this fixture; the base class,
        // set up first, is torn down last.
        playPauseObserver.reset();
        controller.reset();
        LocalContentServiceTest::TearDown();
    }

    // The parse result is dereferenced unchecked, so the text has to be a valid URL.
    static net::URL url(const std::string& text) { return *net::URL::parse(text); }
    net::URL live(const std::string& channel = "yox1") { return url(service->url("/live/" + channel + "/master.m3u8")); }
    net::URL onDemand() { return url(service->url("/ondemand/SAMT202612011130/master.m3u8")); }

    // Hands the URL over and waits until its asset has been checked and its
    // item prepared.
    bool prepare(const net::URL& u, float offset, bool start, bool local = false,
                 std::function<void()> ready = {}) {
        // Readiness is told by the item's identity, not by its status: an item that has already
        // failed still counts as prepared, while an asset that is refused leaves the old item and
        // makes this return false. Tests that expect a refusal, or need the tick callback, call
        // setURL themselves.
        auto before = controller->currentPlayerItem();
        controller->setURL(u, offset, start, {}, local, std::move(ready));
        return runUntil([&] { return controller->currentPlayerItem() != before; }, 10);
    }

    // A local on-demand playlist of the given length.
    net::URL localPlaylist(double seconds) {
        std::string path = base::FileSystem::join(home(), "programme.m3u8");
        // The target duration is rounded up because a playlist may not hold a segment longer than
        // it: 3599.9 gives 3600. Default stream output keeps six significant digits, enough for
        // 3599.9 but not for a longer fraction. The temporary stream closes at the end of the
        // statement, so the file is complete before its URL is returned.
        std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" << std::ceil(seconds)
                            << "\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:" << seconds << ",\nseg0.mp3\n#EXT-X-ENDLIST\n";
        return *net::URL::fileURLWithPath(path);
    }
    // A local audio file of about the given length.
    net::URL localAudio(double seconds) {
        std::string path = base::FileSystem::join(home(), "episode.mp3");
        // The length is made of whole MP3 frames, hence "about": comparisons with the requested
        // seconds need a tolerance of one frame.
        long long frames = fixtures::ToneMp3::framesFor(seconds);
        std::ofstream(path, std::ios::binary) << fixtures::ToneMp3::fileBytes(32, {}, frames, 0, 1 << 24);
        return *net::URL::fileURLWithPath(path);
    }

    const std::shared_ptr<media::Player>& player() const { return controller->AVPlayer(); }
    // Rounded to microseconds so that whole-second positions such as 125 can be compared exactly
    // in spite of floating-point noise.
    double position() const { return std::round(player()->currentTime().seconds() * 1e6) / 1e6; }
    float rate() const { return player()->rate(); }
    // Counts console lines, not occurrences: a line holding the fragment twice adds one. Earlier
    // lines stay counted until the console is cleared, so later expectations in a test include the
    // earlier ones.
    static std::size_t lines(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : base::SystemConsole::tail()) n += line.find(fragment) != std::string::npos;
        return n;
    }
    // The bar as a cover leaves it; the cover closing brings it back.
    static void coverTheBar() { PlayerContainer::shared()->setAlpha(0); }
    static bool coverClosed() { return PlayerContainer::shared()->alpha() == 1.0; }

    std::shared_ptr<RadioPlayerController> controller;
    // Virtual times of the play/pause posts in the order they came; a test clears it to count a
    // later phase by itself.
    std::vector<double> playPauses;
    base::ObserverToken playPauseObserver;
};

// With quality 1, ".../master.m3u8" becomes ".../master.m3u8?b=0-100" and two of the three
// variants remain; with 2 it becomes "?b=100-999" and one remains. No setting, 0 and the unknown
// value 5 leave the URL and all three variants alone, and a local file keeps its URL even with
// quality 2.
TEST_F(RadioPlayerControllerTest, TheStreamQualityIsAppendedToStreamedURLsOnly) {
    std::string fileURL = localAudio(20).absoluteString();
    std::string query = service->url("/live/yox1/master.m3u8?channel=1");
    struct Case {
        std::optional<long long> quality;
        std::string given;
        bool local;
        std::string expected;
        std::size_t variants;  // what the service offers for it; 0: not loaded
    };
    const std::string master = live().absoluteString();
    const std::vector<Case> cases = {
        {std::nullopt, master, false, master, 3},
        {0, master, false, master, 3},
        {1, master, false, master + "?b=0-100", 2},
        {2, master, false, master + "?b=100-999", 1},
        {5, master, false, master, 3},
        {2, fileURL, true, fileURL, 0},
        // As it stands, after the query: the service refuses the second "?".
        {1, query, false, query + "?b=0-100", 0},
    };
    test::forEachRow(cases, [&](const auto& c) {
        SCOPED_TRACE(c.expected);
        auto& defaults = base::UserDefaults::standard();
        // Removing the key gives the case of a setting that was never made, which is not the same
        // as a stored 0 although both must leave the URL unchanged.
        if (c.quality)
            defaults->setInteger(*c.quality, SettingsViewController::kStreamQualityKey);
        else
            defaults->removeObjectForKey(SettingsViewController::kStreamQualityKey);
        // A 0 skips loading for streamed rows only. For the local row it is a real expectation:
        // the file is loaded and must report no variants.
        if (!c.local && c.variants == 0) {
            EXPECT_EQ(controller->urlWithSelectedBitrate(url(c.given)).absoluteString(), c.expected);
            return;
        }
        ASSERT_TRUE(prepare(url(c.given), 0, false, c.local));
        EXPECT_EQ(controller->currentURL()->absoluteString(), c.expected);
        // Checked on the asset as well as on the controller, so that the URL remembered and the
        // URL loaded cannot drift apart.
        EXPECT_EQ(controller->currentPlayerItem()->asset()->url(), c.expected);
        EXPECT_EQ(controller->currentPlayerItem()->asset()->variants().size(), c.variants);
    });
}

TEST_F(RadioPlayerControllerTest, TheReadinessCallbackRunsAtOnceOnlyForAStartInTheForegroundWithoutCasting) {
    struct Case {
        const char* what;
        bool start;
        ui::ApplicationState state;
        bool casting;
        bool called;
    };
    const Case cases[] = {
        {"start, active", true, ui::ApplicationState::Active, false, true},
        {"start, inactive", true, ui::ApplicationState::Inactive, false, true},
        {"start, background", true, ui::ApplicationState::Background, false, false},
        {"start while casting", true, ui::ApplicationState::Active, true, false},
        {"no start", false, ui::ApplicationState::Active, false, false},
    };
    auto& app = ui::Application::shared();
    test::forEachRow(cases, [&](const auto& c) {
        SCOPED_TRACE(c.what);
        // Each row first brings the application back to the foreground and active, since the row
        // before may have left it inactive or in the background.
        app->enterForeground();
        app->becomeActive();
        if (c.state == ui::ApplicationState::Inactive) app->resignActive();
        if (c.state == ui::ApplicationState::Background) app->enterBackground();
        ASSERT_EQ(app->applicationState(), c.state);
        ChromecastPlayer::shared()->setPlaybackMode(c.casting ? 2 : 1);
        int calls = 0;
        auto before = controller->currentPlayerItem();
        // The callback is expected inside setURL itself, while the old item is still current. That
        // is why the count is checked straight after the call, and once more when the new item is
        // there, to catch a late or second call.
        controller->setURL(live(), 0, c.start, {}, false, [&] {
            ++calls;
            EXPECT_EQ(controller->currentPlayerItem(), before) << "before the asset loads";
        });
        EXPECT_EQ(calls, c.called ? 1 : 0);
        ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }));
        EXPECT_EQ(calls, c.called ? 1 : 0);
        // Cancels the delayed start of this row, which could otherwise fire during the next one.
        controller->pause();
    });
    // The playback mode belongs to the shared cast player, so it is put back before the last
    // check, which starts with an empty callback.
    ChromecastPlayer::shared()->setPlaybackMode(1);
    EXPECT_TRUE(prepare(live(), 0, true)) << "no callback given";
}

TEST_F(RadioPlayerControllerTest, AnItemFromTheStartPlaysOneSecondAfterItIsPrepared) {
    // A leftover value other than 0, so that the reset to 0 during preparation shows.
    PlayerContainer::shared()->setRestartPlayTarget(55);
    ASSERT_TRUE(prepare(live(), 0, true));
    EXPECT_EQ(PlayerContainer::shared()->restartPlayTarget(), 0.0f);
    // Equal to the current time because preparing takes no virtual time; the delays below can
    // therefore be counted from here.
    EXPECT_EQ(PlayerInterface::shared()->AssetPlayStartTime(), now());
    EXPECT_EQ(controller->playerOffset(), 0);
    EXPECT_FALSE(player()->allowsExternalPlayback());
    EXPECT_TRUE(controller->currentPlayerItem()->canUseNetworkResourcesForLiveStreamingWhilePaused());
    // The two steps bracket the delay: at 0.999 s nothing has happened, at 1.001 s it plays. The
    // post is still stamped 1.0, since a timer fires at its due time and not at the end of the
    // step.
    advance(0.999);
    EXPECT_EQ(rate(), 0.0f);
    EXPECT_TRUE(playPauses.empty());
    advance(0.002);
    EXPECT_EQ(rate(), 1.0f);
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_EQ(playPauses, (std::vector<double>{1.0}));
    EXPECT_EQ(lines("player started"), 1u);

    // Without a start it stays paused and says nothing.
    playPauses.clear();
    ASSERT_TRUE(prepare(onDemand(), 0, false));
    advance(5);
    EXPECT_EQ(rate(), 0.0f);
    EXPECT_EQ(position(), 0);
    EXPECT_TRUE(playPauses.empty());
}

TEST_F(RadioPlayerControllerTest, AnOffsetStartWaitsForDataAndThenStepsBackIntoTheLiveBuffer) {
    media::MediaSimulation::setLoadRate(0);  // nothing arrives until said
    ASSERT_TRUE(prepare(live(), -600, true));
    // The live edge before the step back; the target of the offset start is measured from it.
    const double edge = position();
    EXPECT_EQ(PlayerContainer::shared()->fullscreenPlayerOffset(), -600);
    EXPECT_EQ(controller->playerOffset(), -600);
    EXPECT_EQ(rate(), 0.0f);

    // The checks run at 2.0 s and then every 0.25 s. The steps end at 1.99, 2.01, 2.26 and 2.96 s,
    // which gives 0, 1, 2 and 4 waiting lines.
    advance(1.99);
    EXPECT_EQ(lines("playAsset waiting"), 0u);
    advance(0.02);  // the first check, at 2.0 s
    EXPECT_EQ(lines("playAsset waiting"), 1u);
    advance(0.25);
    EXPECT_EQ(lines("playAsset waiting"), 2u);
    advance(0.7);  // 2.25, 2.5 and 2.75 s
    EXPECT_EQ(lines("playAsset waiting"), 4u);
    EXPECT_FALSE(controller->playerRestartedWithOffset());

    media::MediaSimulation::setLoadRate(10);  // at 2.95 s: data from 3.95 s on
    advance(1.2);                             // the check at 4.0 s finds it
    // The checks at 3.0, 3.25, 3.5 and 3.75 s still find nothing and add four lines to the earlier
    // four; the one at 4.0 s starts playback instead of logging a wait.
    EXPECT_EQ(lines("playAsset waiting"), 8u);
    EXPECT_EQ(lines("playAsset starting from -600"), 1u);
    EXPECT_TRUE(controller->playerRestartedWithOffset());
    EXPECT_EQ(rate(), 1.0f);
    // Single-precision steps: within a millisecond or two at these times.
    EXPECT_NEAR(position(), edge - 600, 2e-3);
    advance(5);  // the data there arrives 1 s after the seek
    // The clock now stands at 9.16 s. The seek was made at 4.0 s and its data came at 5.0 s, so
    // 4.16 s have been played, although the rate has been 1 since the seek.
    EXPECT_NEAR(position(), edge - 600 + 4.16, 2e-3);
    EXPECT_EQ(lines("playAsset waiting"), 8u) << "no further checks";
}

TEST_F(RadioPlayerControllerTest, AnOffsetStartWithoutPlayingStaysPausedAndNeverGoesBeforeTheStart) {
    // Far more than the stream holds, so the target would be negative and has to end at 0. The
    // step back is made even without a start; only playing is left out.
    ASSERT_TRUE(prepare(live(), -50000, false));
    advance(2.5);
    EXPECT_TRUE(controller->playerRestartedWithOffset());
    EXPECT_EQ(position(), 0);
    EXPECT_EQ(rate(), 0.0f);
    EXPECT_TRUE(playPauses.empty());

    // Forward into a stored on-demand position.
    ASSERT_TRUE(prepare(onDemand(), 754.9f, true));
    // Just past the first check at 2.0 s, so the offset has been applied but hardly any play time
    // can have been added to it.
    advance(2.1);
    EXPECT_NEAR(position(), 754.9, 1e-3);
    EXPECT_EQ(rate(), 1.0f);
}

TEST_F(RadioPlayerControllerTest, SeeksAreClampedToTheItem) {
    ASSERT_TRUE(prepare(localPlaylist(3599.9), 0, true, true));
    // The fraction is cut off, not rounded: 3599.9 becomes 3599, and that is also where a seek
    // past the end lands.
    EXPECT_EQ(controller->currentItemDuration(), 3599);
    advance(2);
    ASSERT_EQ(rate(), 1.0f);

    // The clock stands still during these seeks, so each starts exactly where the last one ended:
    // 125.7 is cut to 125, 125 - 200 is raised to 0, and 0 + 10000 is lowered to 3599, where the
    // player stops.
    controller->seekToLocation(125.7f);
    EXPECT_EQ(position(), 125);
    EXPECT_EQ(controller->currentPlayerLocation(), 125);
    controller->seekToDelta(-200);
    EXPECT_EQ(position(), 0) << "never before the start";
    EXPECT_EQ(rate(), 1.0f);
    controller->seekToDelta(10000);
    EXPECT_EQ(position(), 3599) << "the whole-second duration";
    EXPECT_EQ(rate(), 0.0f);

    // A live stream has no end to clamp at: the player stops at its live edge.
    ASSERT_TRUE(prepare(live(), 0, true));
    advance(1.5);
    const double edge = position();
    // For a live stream the duration is the negated range start, not a length, so it cannot serve
    // as an upper limit for a seek.
    EXPECT_EQ(controller->currentItemDuration(), -controller->startRange());
    controller->seekToDelta(100);
    EXPECT_NEAR(position(), edge, 0.5);
    EXPECT_EQ(rate(), 1.0f);
    // A negative location goes to location 0, then forward by its size.
    controller->seekToLocation(-600);
    // The 600 s are counted from the start of the seekable range, not back from the live edge.
    EXPECT_NEAR(position(), controller->currentPlayerItem()->seekableTimeRanges().at(0).start.seconds() + 600, 2e-3);
    controller->playLive();
    EXPECT_EQ(controller->currentPlayerLocation(), 0);
}

TEST_F(RadioPlayerControllerTest, PlayAndPauseArePostedFromTheObservedRate) {
    ASSERT_TRUE(prepare(onDemand(), 0, false));
    // The post comes within the call, with no clock step between, because it follows the change of
    // the player's rate directly.
    controller->play();
    EXPECT_EQ(playPauses.size(), 1u);
    EXPECT_TRUE(controller->isPlaying());
    EXPECT_EQ(lines(" now has rate 1"), 1u);
    advance(5);
    controller->pause();
    EXPECT_EQ(playPauses.size(), 2u);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(lines("player stopped"), 1u);
    advance(7);
    EXPECT_NEAR(controller->timeAssetHasSpentPaused(), 7, 1e-6);
    // Set on the player itself, past the controller's own play and pause: the third post can only
    // come from observing the rate.
    player()->setRate(-1);  // no reverse play: stopped
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(playPauses.size(), 3u);
    controller->play();
    // Playing again ends the pause but keeps its length; the 7 s are a running total for the
    // asset.
    EXPECT_FLOAT_EQ(controller->timeAssetHasSpentPaused(), 7);
    controller->stayAwake();
    // The fourth post belongs to play(); stayAwake adds none.
    EXPECT_EQ(playPauses.size(), 4u) << "the same rate again changes nothing";

    // The player lets go of its item; the controller keeps it.
    auto item = controller->currentPlayerItem();
    controller->discardPlayerItem();
    EXPECT_FALSE(player()->currentItem());
    EXPECT_EQ(controller->currentPlayerItem(), item);
}

TEST_F(RadioPlayerControllerTest, WhileCastingASeekToALocationGoesToTheReceiverToo) {
    ASSERT_TRUE(prepare(onDemand(), 0, true));
    advance(2);
    auto& cast = ChromecastPlayer::shared();
    // A seek without casting comes first, to show that the flag is raised by the casting mode and
    // not by seeking as such.
    controller->seekToLocation(30);
    EXPECT_FALSE(cast->locationUpdateSentRecently());
    cast->setPlaybackMode(2);
    controller->seekToLocation(125.7f);
    EXPECT_EQ(position(), 125);
    EXPECT_TRUE(cast->locationUpdateSentRecently()) << "its position reports are held back";
    // The hold-back runs out by itself; 2.1 s are enough for it.
    advance(2.1);
    EXPECT_FALSE(cast->locationUpdateSentRecently());
}

TEST_F(RadioPlayerControllerTest, AnInterruptionResumesOnlyWhatPlayedBeforeIt) {
    auto& session = media::AudioSession::sharedInstance();
    ASSERT_TRUE(prepare(onDemand(), 0, true));
    advance(2);
    ASSERT_TRUE(controller->isPlaying());
    session->beginInterruption();
    // Beginning an interruption stops playback and records whether something was playing; ending
    // it resumes only if that record is true. A pause made beforehand therefore stays a pause, as
    // the second round shows.
    EXPECT_TRUE(controller->playingBeforeInterrupt());
    EXPECT_FALSE(controller->isPlaying());
    advance(10);
    session->endInterruption();
    EXPECT_TRUE(controller->isPlaying());

    controller->pause();
    session->beginInterruption();
    EXPECT_FALSE(controller->playingBeforeInterrupt());
    session->endInterruption();
    EXPECT_FALSE(controller->isPlaying());

    // Without a type nothing happens.
    base::NotificationCenter::defaultCenter()->post(media::AudioSession::InterruptionNotification, session);
    EXPECT_FALSE(controller->isPlaying());
}

TEST_F(RadioPlayerControllerTest, TheLiveBufferFollowsTheLoadedDataAndAnEmptyListLeavesIt) {
    ASSERT_TRUE(prepare(live(), 0, true));
    advance(3);
    const double buffered = controller->availableLiveDuration();
    EXPECT_GT(buffered, 0);
    // The buffer is the distance from the play head to the end of the first loaded range, so it
    // counts what lies ahead and not what has been played.
    EXPECT_NEAR(buffered, controller->currentPlayerItem()->loadedTimeRanges().at(0).end().seconds() -
                              player()->currentTime().seconds(), 1e-6);
    // Goes back 300 s with zero tolerance, to a place where nothing is loaded. With no range to
    // measure, the controller keeps its last value rather than falling to 0.
    player()->seekToTime(player()->currentTime() - media::Time(300, 1), media::Time::zero(), media::Time::zero());
    ASSERT_TRUE(controller->currentPlayerItem()->loadedTimeRanges().empty());
    EXPECT_EQ(controller->availableLiveDuration(), buffered);
}

TEST_F(RadioPlayerControllerTest, TheEndOfAnItemStopsThePlayer) {
    ASSERT_TRUE(prepare(localAudio(3), 0, true, true));
    // Playing since 1 s, so about 0.5 s of the 3 s are gone and the end comes near 4 s; the next
    // step goes well past it.
    advance(1.5);
    ASSERT_EQ(playPauses.size(), 1u);
    advance(10);
    EXPECT_EQ(rate(), 0.0f);
    EXPECT_EQ(lines("RadioPlayerController playerItemDidReachEnd"), 1u);
    EXPECT_GE(playPauses.size(), 2u);
    EXPECT_NEAR(controller->availableOnDemandDuration(), 3, fixtures::ToneMp3::kFrameSeconds);
}

TEST_F(RadioPlayerControllerTest, AStallOrAFailureIsHandedToTheContainerAndTheTimeKeeper) {
    auto& container = PlayerContainer::shared();
    ASSERT_TRUE(prepare(live(), 0, true));
    advance(15);
    ASSERT_TRUE(controller->isPlaying());
    // The stall lasts 30 s. The checks 25 s and 45 s later fall on either side of its end. It
    // raises the container's stall flag and starts the pause clock at once, so the stalled time
    // counts as paused.
    media::MediaSimulation::stallPlayingItems(30);
    EXPECT_TRUE(container->playerItemStallError());
    EXPECT_TRUE(controller->playerTimer()->pauseTime());
    // The window moves on while the play head is stuck: nothing recovers.
    advance(25);
    EXPECT_TRUE(container->playerItemStallError());
    // Data again; the next range change at a later stream time recovers.
    advance(20);
    EXPECT_FALSE(container->playerItemStallError());
    EXPECT_FALSE(controller->playerTimer()->pauseTime());
    EXPECT_TRUE(controller->isPlaying());

    media::MediaSimulation::failPlayingItems(base::Error::make("Test", 1, "segment gone"));
    // A failure raises a different flag from a stall, but starts the pause clock in the same way.
    EXPECT_TRUE(container->playerItemTimeError());
    EXPECT_TRUE(controller->playerTimer()->pauseTime());
}

TEST_F(RadioPlayerControllerTest, AnItemThatFailsEndsAsAFailedLoadAndAPlaySetsItUpAgain) {
    struct Case {
        const char* what;
        bool live;
        double playFor;
        double startsAt;  // seconds from the item's start; live: behind the edge
    };
    // The on-demand item plays for 20 s less the 1 s start delay, so it stands near 19 s when it
    // fails. The live row returns to the edge, so its place in the item does not matter.
    test::forEachRow({Case{"live", true, 15, 0}, Case{"on demand", false, 20, 19}}, [&](const Case& c) {
        ASSERT_TRUE(prepare(c.live ? live() : onDemand(), 0, true)) << c.what;
        advance(c.playFor);
        ASSERT_TRUE(controller->isPlaying()) << c.what;
        auto failed = controller->currentPlayerItem();
        coverTheBar();
        // Posts and console are cleared just before the failure, so the counts of one below belong
        // to it alone.
        playPauses.clear();
        base::SystemConsole::clear();
        media::MediaSimulation::failPlayingItems(base::Error::make("Test", 1, "segment gone"));
        EXPECT_FALSE(controller->isPlaying()) << c.what << ": the button says play";
        EXPECT_EQ(playPauses.size(), 1u) << c.what;
        EXPECT_EQ(lines("error: segment gone"), 1u) << c.what;
        EXPECT_TRUE(coverClosed()) << c.what;
        EXPECT_TRUE(PlayerContainer::shared()->playerItemTimeError()) << c.what << ": for the restart policy";
        // Time passes to show that the controller neither restarts by itself nor reports the same
        // failure again.
        advance(10);
        EXPECT_FALSE(controller->isPlaying()) << c.what;
        EXPECT_EQ(lines("error: "), 1u) << c.what << ": once";

        // Play again: the same stream, set up afresh.
        const double stoodAt = failed->currentTime().seconds();
        controller->play();
        ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != failed; })) << c.what;
        EXPECT_EQ(controller->currentPlayerItem()->asset()->url(), failed->asset()->url()) << c.what;
        // The live stream starts 1 s after it is prepared. The on-demand one resumes at an offset,
        // whose first check for data comes after 2 s, and so needs the longer step.
        advance(c.live ? 1.5 : 3);
        EXPECT_TRUE(controller->isPlaying()) << c.what;
        if (c.live) {
            EXPECT_NEAR(position(), controller->currentPlayerItem()->seekableTimeRanges().at(0).end().seconds(), 1.6)
                << "at the live edge";
        } else {
            EXPECT_NEAR(stoodAt, c.startsAt, 1.5);
            EXPECT_NEAR(position(), stoodAt, 2) << "where it stood";
        }
        controller->pause();
    });
}

TEST_F(RadioPlayerControllerTest, AnItemTheRendererCannotPlayFailsAsItIsMadeAndEndsAsAFailedLoad) {
    // A wave file is an audio file, but the renderer plays MPEG audio only.
    std::string wav = std::string("RIFF") + std::string("\x2c\x00\x01\x00", 4) + "WAVEfmt " +
                      std::string("\x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00", 20) +
                      "data" + std::string("\x00\x00\x01\x00", 4) + std::string(65536, '\0');
    std::string path = base::FileSystem::join(home(), "voice.wav");
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(path, wav));
    base::LaunchSettings::set("audio", "silent");
    coverTheBar();
    // The item becomes the current one although it cannot play, so preparing succeeds and the
    // failure has to be read from its status.
    ASSERT_TRUE(prepare(*net::URL::fileURLWithPath(path), 0, true, true));
    EXPECT_EQ(controller->currentPlayerItem()->status(), media::PlayerItem::Status::Failed);
    EXPECT_EQ(lines("error: The renderer plays MPEG audio files only."), 1u);
    EXPECT_TRUE(coverClosed());
    EXPECT_EQ(playPauses.size(), 1u) << "it stopped before it played";
    // Past the 1 s start delay, which must find the failed item and neither play nor post again.
    advance(2);
    EXPECT_FALSE(controller->isPlaying()) << "the delayed start does not pretend to play";
    EXPECT_EQ(playPauses.size(), 1u);
}

TEST_F(RadioPlayerControllerTest, TheTimeKeeperFollowsTheLiveRangeOnEveryTick) {
    auto& container = PlayerContainer::shared();
    int ticks = 0;
    auto before = controller->currentPlayerItem();
    controller->setURL(live(), 0, true, [&](RadioPlayerController& c) {
        EXPECT_EQ(&c, controller.get());
        ++ticks;
    }, false, {});
    ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }));
    // The range start was taken while the player was prepared, at the live edge.
    const double edge = position();
    EXPECT_NEAR(container->channelStartIndex(), edge, 1e-6);
    EXPECT_EQ(lines("----------NEW TIME!!!!"), 1u);

    // 1 s until the start, then 20.1 s of play: 20.1 divided by 2/3 is 30.15, so 30 ticks. The
    // extra 0.1 s keeps the last tick clear of the end of the step.
    advance(1 + 20.1);  // playing for 20 s: a tick every 2/3 s
    EXPECT_EQ(ticks, 30);
    // Again at the first tick after the reset, then each time the window moved on.
    EXPECT_EQ(lines("----------NEW TIME!!!!"), 1u + 1u + 2u);
    // The range start is the play position at the last window move, cut to whole seconds.
    EXPECT_EQ(controller->startRange(), static_cast<std::int64_t>(container->restartPlayTarget()));
    EXPECT_NEAR(container->restartPlayTarget(), edge + 19, 1.0);
    EXPECT_NEAR(container->channelStartIndex(), edge, 1e-6) << "taken once";
    // The progress dates from the last tick, so it may trail the player by up to one interval of
    // 2/3 s.
    EXPECT_NEAR(controller->progressFromZeroInSeconds(), position(), 0.7);
    EXPECT_LE(controller->negativeTimeOffsetInSeconds(), 0);
    EXPECT_GT(controller->progress(), 0.99);
    // Asking again without a new range returns the last result instead of computing another.
    EXPECT_EQ(controller->updateRangeStart(), controller->startRange());

    controller->pause();
    advance(30);
    EXPECT_EQ(ticks, 30) << "no ticks while paused";
    EXPECT_NEAR(controller->timeAssetHasSpentPaused(), 30, 1e-3);
}

TEST_F(RadioPlayerControllerTest, AnAssetThatCannotPlayClosesTheCoverAndLeavesThePlayerAsItWas) {
    ASSERT_TRUE(prepare(onDemand(), 0, false));
    auto item = controller->currentPlayerItem();
    auto before = player();
    coverTheBar();
    controller->setURL(url(service->url("/live/nosuch/master.m3u8")), 0, true, {}, false, {});
    // Waits for the error line, because the current item will not change here.
    ASSERT_TRUE(runUntil([] { return lines("error: ") > 0; }));
    EXPECT_EQ(lines("error: Item cannot be played"), 1u);
    EXPECT_TRUE(coverClosed());
    EXPECT_EQ(controller->currentPlayerItem(), item);
    EXPECT_EQ(player(), before);
    // Longer than the start delay: a refused asset must not leave a start pending that would play
    // the old item.
    advance(5);
    EXPECT_TRUE(playPauses.empty());

    // The check: a playable asset passes unless one of its keys reported an
    // error; one that cannot play fails with the not-playable error.
    auto playable = controller->currentPlayerItem()->asset();
    EXPECT_FALSE(AssetStatusHandler::getErrorFromAsset(*playable, {media::URLAsset::kPlayableKey}));
    bool loaded = false;
    // Completion runs even though the key is unknown; it says that the request is over, not that
    // it succeeded. The error is kept per key and is found only when that key is asked about.
    playable->loadValuesAsynchronously({"tracks"}, [&] { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }));
    auto keyError = AssetStatusHandler::getErrorFromAsset(*playable, {"tracks", media::URLAsset::kPlayableKey});
    ASSERT_TRUE(keyError);
    EXPECT_EQ(keyError->code(), media::MediaError::UnknownKey);

    auto error = AssetStatusHandler::createNotPlayableAssetError();
    EXPECT_EQ(error->domain(), "YoxStreamPlayer");
    EXPECT_EQ(error->code(), 0);
    EXPECT_EQ(error->userInfo()[AssetStatusHandler::kLocalizedFailureReasonKey],
              base::Value("The assets tracks were loaded, but could not be made playable."));
}

// ---- What a pause, a later set-up or a bad value must not be overridden by.

TEST_F(RadioPlayerControllerTest, APauseBeforeTheDelayedStartWins) {
    // Before the offset start finds its data.
    media::MediaSimulation::setLoadRate(0);
    ASSERT_TRUE(prepare(live(), -600, true));
    const double edge = position();
    // The checks at 2.0, 2.25 and 2.5 s have found nothing. The pause has to end the wait itself,
    // or the data arriving later would step back and start playing.
    advance(2.5);
    controller->pause();
    media::MediaSimulation::setLoadRate(10);
    advance(5);
    EXPECT_EQ(rate(), 0.0f);
    EXPECT_EQ(position(), edge);
    EXPECT_EQ(lines("playAsset starting from"), 0u);

    // Before the start one second after preparing.
    ASSERT_TRUE(prepare(live(), 0, true));
    // Halfway through the 1 s delay, so the start is still pending when the pause comes.
    advance(0.5);
    controller->pause();
    advance(3);
    EXPECT_EQ(rate(), 0.0f);
    EXPECT_EQ(lines("player started"), 0u);
}

// A set-up without sound replaces the playing item; play is asked for
// while its asset still loads, so it lands on the item about to go.
TEST_F(RadioPlayerControllerTest, APlayWhileTheItemLoadsStartsItOnceReadyAndAPauseTakesThatBack) {
    for (const bool pausedAgain : {false, true}) {
        SCOPED_TRACE(pausedAgain ? "paused again while loading" : "play only");
        ASSERT_TRUE(prepare(live(), 0, true));
        advance(1.1);
        ASSERT_TRUE(controller->isPlaying());
        controller->pause();
        const auto before = controller->currentPlayerItem();
        // The delay applies to the load begun by the next call and can be taken back right after
        // it. That leaves a gap of 2 s in which play and pause reach the old item.
        media::MediaSimulation::setAssetLoadDelay(2);
        controller->setURL(live(), 0, false, {}, false, {});
        media::MediaSimulation::setAssetLoadDelay(0);
        controller->play();
        if (pausedAgain) controller->pause();
        ASSERT_TRUE(runUntil([&] {
            // The load delay runs on the virtual clock, so the condition has to move the clock
            // itself or the new item would not arrive.
            advance(0.1);
            return controller->currentPlayerItem() != before;
        }));
        // Covers the 1 s start delay of the new item; the further 3 s show that the outcome lasts.
        advance(1.1);
        EXPECT_EQ(controller->isPlaying(), !pausedAgain);
        advance(3);
        EXPECT_EQ(controller->isPlaying(), !pausedAgain);
    }
}

TEST_F(RadioPlayerControllerTest, ANewSetUpEndsTheWaitOfTheOldOne) {
    media::MediaSimulation::setLoadRate(0);
    ASSERT_TRUE(prepare(live(), -600, true));
    advance(2.5);
    ASSERT_EQ(lines("playAsset waiting"), 3u);
    ASSERT_TRUE(prepare(live(), -600, true));
    const double edge = position();
    media::MediaSimulation::setLoadRate(10);  // data from 3.5 s on; the new wait checks first at 4.5 s
    // Ends 5.3 s after the first set-up. A surviving old wait would have found the data from 3.5 s
    // on and stepped back as well, giving a second starting line.
    advance(2.8);
    EXPECT_EQ(lines("playAsset starting from -600"), 1u);
    EXPECT_NEAR(position(), edge - 600, 2e-3) << "stepped back once";
}

TEST_F(RadioPlayerControllerTest, AnOffsetStartGivesUpAfterWaitingThirtySeconds) {
    media::MediaSimulation::setLoadRate(0);
    ASSERT_TRUE(prepare(live(), -600, true));
    coverTheBar();
    advance(31.9);
    EXPECT_FALSE(coverClosed());
    // Checks from 2.0 s to 31.75 s every 0.25 s: 29.75 / 0.25 + 1 = 120. The 30 s limit counts
    // from the first check, so the wait ends at 32 s and not at 30 s.
    EXPECT_EQ(lines("playAsset waiting"), 120u);
    advance(0.2);  // the check at 32 s
    EXPECT_TRUE(coverClosed());
    EXPECT_EQ(lines("playAsset gave up waiting for data after 30 s"), 1u);
    advance(10);
    EXPECT_EQ(lines("playAsset waiting"), 120u);
    EXPECT_EQ(rate(), 0.0f);
}

TEST_F(RadioPlayerControllerTest, TheAssetOfAnEarlierSetUpIsDropped) {
    // The first asset's check comes late, after the second item plays.
    media::MediaSimulation::failAssetLoads(base::Error::make("Test", 1, "gone"), "/live/yox2/");
    media::MediaSimulation::setAssetLoadDelay(5);
    controller->setURL(live("yox2"), 0, true, {}, false, {});
    // Failure and delay are taken up when a load begins, so clearing them now spares the second
    // set-up while the first is still to fail 5 s later.
    media::MediaSimulation::failAssetLoads(nullptr);
    media::MediaSimulation::setAssetLoadDelay(0);
    ASSERT_TRUE(prepare(live(), 0, true));
    auto item = controller->currentPlayerItem();
    coverTheBar();
    // Past the 5 s, so the late failure has come in. It must not log, bring the bar back or
    // disturb the item that replaced it.
    advance(6);
    EXPECT_EQ(lines("error: "), 0u);
    EXPECT_FALSE(coverClosed());
    EXPECT_EQ(controller->currentPlayerItem(), item);
    EXPECT_TRUE(controller->isPlaying());
}

TEST_F(RadioPlayerControllerTest, ASeekToALocationThatIsNoFiniteNumberIsIgnored) {
    ASSERT_TRUE(prepare(onDemand(), 0, true));
    advance(2);
    controller->seekToLocation(125.7f);
    // A value that is not finite cannot be clamped or cut to whole seconds sensibly, so both kinds
    // of seek drop it before position, location or rate change. The clock stands still, which
    // keeps the position at exactly 125.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        controller->seekToLocation(bad);
        controller->seekToDelta(bad);
        EXPECT_EQ(position(), 125);
        EXPECT_EQ(controller->currentPlayerLocation(), 125);
        EXPECT_EQ(rate(), 1.0f);
    }
}

}  // namespace
}  // namespace radio
