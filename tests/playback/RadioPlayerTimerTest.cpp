#include "playback/RadioPlayerTimer.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/PlayerContainer.h"
#include "shell/RootViewController.h"

#include "core/ChannelDO.h"

#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

#include "base/SystemConsole.h"

#include "support/RadioTest.h"

#include <cmath>
#include <limits>

namespace radio {
namespace {

using media::Time;
using media::TimeRange;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The time keeper fed with what an item would report: its time (in
// milliseconds, so that the whole-second results are visible) and one
// seekable range.
class RadioPlayerTimerTest : public test::RadioTest {
protected:
    std::int64_t report(double headSeconds, double rangeStart, double rangeLength = 600) {
        return timer->updateRangeStart(Time::withSeconds(headSeconds, 1000),
                                       {TimeRange::withSeconds(rangeStart, rangeLength, 1000)});
    }
    static std::size_t lines(const std::string& fragment) {
        std::size_t n = 0;
        for (const auto& line : base::SystemConsole::tail()) n += line.find(fragment) != std::string::npos;
        return n;
    }

    std::shared_ptr<RadioPlayerTimer> timer = std::make_shared<RadioPlayerTimer>();
};

TEST_F(RadioPlayerTimerTest, RangeGuardsAnswerTheLastResultAndMoveOnlyThePlayPosition) {
    // Before any range change in the process.
    EXPECT_EQ(timer->updateRangeStart(Time::withSeconds(12, 1000), {}), -1);
    EXPECT_EQ(timer->lastReceivedPlayPosition(), 12);
    EXPECT_EQ(timer->updateRangeStart(nullptr), -1);
    EXPECT_TRUE(std::isnan(timer->lastReceivedPlayPosition()));

    struct Case {
        std::size_t ranges;
        bool logged;
    };
    for (Case c : {Case{1000, false}, Case{1001, true}}) {
        SCOPED_TRACE(c.ranges);
        base::SystemConsole::clear();
        std::vector<TimeRange> many(c.ranges, TimeRange::withSeconds(50, 10, 1000));
        EXPECT_EQ(timer->updateRangeStart(Time::withSeconds(20, 1000), many), -1);
        EXPECT_EQ(timer->lastReceivedPlayPosition(), 20);
        EXPECT_EQ(timer->lastReceivedRangeStart(), RadioPlayerTimer::kResetRangeStart);
        EXPECT_EQ(lines("    -------------- updateRangeStart EXPLOSION AVOIDED"), c.logged ? 1u : 0u);
    }

    // A range starting at 0 is a change after a reset, and only then.
    EXPECT_EQ(report(12.5, 0), 12);
    EXPECT_EQ(lines("----------NEW TIME!!!! 12500 / 1000 = 12.50"), 1u);
    EXPECT_EQ(report(14.9, 0), 12);
    timer->resetTime();
    EXPECT_EQ(report(14.9, 0), 14);
    EXPECT_EQ(lines("----------NEW TIME!!!!"), 2u);

    // The result is the process's: the next item answers it until its own first change.
    auto next = std::make_shared<RadioPlayerTimer>();
    EXPECT_EQ(next->updateRangeStart(Time::withSeconds(3, 1000), {}), 14);
}

TEST_F(RadioPlayerTimerTest, TheRangeStartIsCarriedForwardByThePlayTime) {
    report(500, 100);
    report(530, 100);
    EXPECT_EQ(timer->playHeadAtLastReceivedRangeStart(), 500);
    EXPECT_EQ(timer->calculatedCurrentRangeStart(), 130);
    EXPECT_FLOAT_EQ(timer->progress(nullptr), (530.0f - 130.0f) / 600.0f);
    EXPECT_FLOAT_EQ(timer->negativeTimeOffsetInSeconds(), 530.0f - (130.0f + 600.0f));
    EXPECT_FLOAT_EQ(timer->progressFromZeroInSeconds(), 530.0f);

    report(531, 200, 0);  // a range of no length
    EXPECT_EQ(timer->progress(nullptr), 0.0f);
}

TEST_F(RadioPlayerTimerTest, ARangeChangeTellsTheContainerWhereTheStreamStood) {
    auto& container = PlayerContainer::shared();
    container->setRestartInProgress(true);
    advance(7);
    report(321.75, 40);
    EXPECT_EQ(container->restartPlayTarget(), 321.75f);
    EXPECT_EQ(container->lastUpdateStartRangeDate(), now());
    EXPECT_FALSE(container->restartInProgress());

    // The start index is taken once: 0, negative and not a number are unset.
    for (double unset : {0.0, -1.0, kNaN}) {
        SCOPED_TRACE(unset);
        container->setChannelStartIndex(unset);
        timer->resetTime();
        report(400, 40);
        EXPECT_EQ(container->channelStartIndex(), 400);
    }
    timer->resetTime();
    report(410, 40);
    EXPECT_EQ(container->channelStartIndex(), 400);
}

TEST_F(RadioPlayerTimerTest, AfterAStallTheRangeMovingOnAtALaterTimeRecovers) {
    auto& container = PlayerContainer::shared();
    container->setPlayerItemStallError(true);
    timer->pause();
    // The first change of the process is compared with 99999 s: no recovery.
    report(100, 10);
    EXPECT_TRUE(container->playerItemStallError());
    // The range moves on while the play head stays stuck: still none.
    report(100, 20);
    EXPECT_TRUE(container->playerItemStallError());
    EXPECT_TRUE(timer->pauseTime());

    report(130, 30);
    EXPECT_FALSE(container->playerItemStallError());
    EXPECT_FALSE(container->playerItemTimeError());
    EXPECT_FALSE(timer->pauseTime()) << "the pause clock runs no more";

    // The failure to reach the end recovers the same way; a change at an
    // earlier time does not.
    container->setPlayerItemTimeError(true);
    report(120, 40);
    EXPECT_TRUE(container->playerItemTimeError());
    report(121, 50);
    EXPECT_FALSE(container->playerItemTimeError());
}

TEST_F(RadioPlayerTimerTest, PauseClock) {
    timer->pause();
    advance(5);
    timer->pause();  // the running pause is folded in and starts again
    EXPECT_EQ(timer->totalPauseDuration(), 5);
    advance(3);
    EXPECT_FLOAT_EQ(timer->pauseDurationForCurrentAsset(), 8);
    timer->resume();
    EXPECT_EQ(timer->totalPauseDuration(), 8);
    advance(10);
    timer->resume();  // no pause runs: nothing changes
    EXPECT_FLOAT_EQ(timer->pauseDurationForCurrentAsset(), 8);

    struct Case {
        double total;
        float delta;
        double expected;
    };
    for (Case c : {Case{20, -30, 0}, Case{20, 30, 50}, Case{20, -5, 15}}) {
        SCOPED_TRACE(c.delta);
        timer->resetTime();
        timer->deltaPause(static_cast<float>(c.total));
        timer->deltaPause(c.delta);
        EXPECT_EQ(timer->totalPauseDuration(), c.expected);
        EXPECT_FALSE(timer->pauseTime());
    }

    // A delta during a pause folds the running pause in first.
    timer->resetTime();
    timer->pause();
    advance(4);
    timer->deltaPause(10);
    EXPECT_EQ(timer->totalPauseDuration(), 14);
    EXPECT_EQ(timer->pauseTime(), now());

    // Reset during a pause: the pause runs on from now, the total is gone.
    advance(6);
    timer->resetPause();
    EXPECT_EQ(timer->totalPauseDuration(), 0);
    EXPECT_EQ(timer->pauseTime(), now());
    advance(2);
    EXPECT_FLOAT_EQ(timer->pauseDurationForCurrentAsset(), 2);
    // While playing it only clears the total.
    timer->resume();
    timer->resetPause();
    EXPECT_EQ(timer->totalPauseDuration(), 0);
    EXPECT_FALSE(timer->pauseTime());

    timer->pause();
    timer->resetTime();
    EXPECT_FALSE(timer->pauseTime());
    EXPECT_EQ(timer->totalPauseDuration(), 0);
}

// The first start index of a channel rebuilds the scrub bar of the open
// full-screen player.
class OpenFullscreenPlayerTest : public RadioPlayerTimerTest {
protected:
    void SetUp() override {
        RadioPlayerTimerTest::SetUp();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        RadioPlayerTimerTest::TearDown();
    }
    template <class Player>
    std::shared_ptr<Player> present() {
        auto player = ui::ViewController::make<Player>();
        auto bar = std::make_shared<ui::ScrollView>();
        auto image = std::make_shared<ui::ImageView>();
        image->layer()->addSublayer(std::make_shared<ui::Layer>());
        bar->addSubview(image);
        RootViewController::shared()->presentViewController(player, false);
        advance(1);
        // Given once the player is on screen: appearing, it builds its own.
        player->view()->addSubview(bar);
        player->setScrubScrollView(bar);
        player->setScrubImageView(image);
        EXPECT_TRUE(RootViewController::shared()->isFullscreenPlayerOpen());
        return player;
    }

    std::shared_ptr<ui::Window> window;
};

TEST_F(OpenFullscreenPlayerTest, TheLivePlayerDropsItsScrubBarAndIsLaidOutAgain) {
    PlayerContainer::shared()->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}}));
    auto player = present<FullscreenPlayerChannelViewController>();
    auto bar = player->scrubScrollView();
    auto image = player->scrubImageView();
    ASSERT_TRUE(bar && image);
    player->setForceWaveformRedraw(false);
    // The player measured its bar by the edition's buffer until the stream
    // tells the real start.
    PlayerContainer::shared()->setChannelStartIndex(-1);
    report(900, 300);
    // The old bar and its waveform went; a new one is built from the index.
    EXPECT_FALSE(bar->superview());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_FALSE(image->superview());
    EXPECT_TRUE(image->layer()->sublayers().empty());
    ASSERT_TRUE(player->scrubScrollView());
    EXPECT_NE(player->scrubScrollView(), bar);
    EXPECT_TRUE(player->scrubScrollView()->superview());
    EXPECT_TRUE(player->forceWaveformRedraw());

    // Once the index is set, a later change leaves the player alone.
    player->setForceWaveformRedraw(false);
    timer->resetTime();
    report(910, 310);
    EXPECT_FALSE(player->forceWaveformRedraw());
}

TEST_F(OpenFullscreenPlayerTest, WithoutAChannelTheOpenPlayerKeepsItsScrubBarButIsLaidOutAgain) {
    auto player = present<FullscreenPlayerOnDemandViewController>();
    player->setDisplayDelayed(true);
    player->scrubScrollView()->setHidden(true);
    report(900, 300);
    EXPECT_TRUE(player->scrubScrollView());
    EXPECT_FALSE(player->scrubScrollView()->isHidden());
    EXPECT_FALSE(player->displayDelayed());
}

}  // namespace
}  // namespace radio
