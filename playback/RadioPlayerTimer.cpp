/*
 * Turns the play head and first seekable range an item reports into a position within a moving
 * live window, and keeps a pause clock beside it. updateRangeStart feeds the rest: when the range
 * start changes it stores the start, the length and the play head of that moment as an anchor, and
 * between changes it moves a calculated start along with the play head. The progress, offset and
 * seek methods work from those stored figures, so they are as fresh as the last update. A change
 * also drives stall recovery and the player container's restart data.
 */
#include "playback/RadioPlayerTimer.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "shell/RootViewController.h"

#include "media/Player.h"
#include "media/PlayerItem.h"

#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

namespace radio {

namespace {

// Kept for the whole process and shared by every instance: a new item's
// first range change is compared with the previous item's last one.
struct ProcessTimes {
    // Starts high so that the stall check, which needs a time later than this one, fails for times
    // up to 99999 s until a change has been recorded.
    float lastChangeTime = 99999.0f;   // the item's time at the last range change, seconds
    std::int64_t lastRangeResult = -1;  // the same in whole seconds; what updateRangeStart answers
};

ProcessTimes& processTimes() {
    static base::SharedSlot<ProcessTimes> slot;
    return *slot.get();
}

double secondsSince(const base::Date& date) { return base::Date::now().timeIntervalSince(date); }

// The presented full-screen player drops its scrub bar, to build it again
// from the new start index.
void clearPresentedScrubBar() {
    auto presented = RootViewController::shared()->presentedViewController();
    if (auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(presented))
        live->clearScrubBar();
    else if (auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(presented))
        onDemand->clearScrubBar();
}

}  // namespace

// The old length and anchor stay in place until the next usable range, which counts as a change
// and overwrites them.
void RadioPlayerTimer::resetTime() {
    pauseTime_.reset();
    totalPauseDuration_ = 0.0;
    lastReceivedRangeStart_ = kResetRangeStart;
}

// A running pause keeps running but is counted from now.
void RadioPlayerTimer::resetPause() {
    if (pauseTime_) pauseTime_ = base::Date::now();
    totalPauseDuration_ = 0.0;
}

// A repeated pause banks the stretch so far and starts a new one, so no time counts twice: paused
// at 0 s, again at 10 s and resumed at 15 s gives 10 + 5 = 15.
void RadioPlayerTimer::pause() {
    if (pauseTime_) totalPauseDuration_ += secondsSince(*pauseTime_);
    pauseTime_ = base::Date::now();
}

void RadioPlayerTimer::resume() {
    if (pauseTime_) totalPauseDuration_ += secondsSince(*pauseTime_);
    pauseTime_.reset();
}

void RadioPlayerTimer::deltaPause(float seconds) {
    // Banks the running stretch first so that the floor of 0 applies to the whole pause: 5 s
    // banked, 20 s running and a delta of -30 give 0, not 20.
    if (pauseTime_) pause();
    totalPauseDuration_ = std::max(static_cast<double>(seconds) + totalPauseDuration_, 0.0);
}

float RadioPlayerTimer::pauseDurationForCurrentAsset() const {
    float total = static_cast<float>(totalPauseDuration_);
    if (pauseTime_) total = static_cast<float>(total + secondsSince(*pauseTime_));
    return total;
}

std::int64_t RadioPlayerTimer::updateRangeStart(const std::shared_ptr<media::PlayerItem>& item) {
    if (!item) {
        // Not a number marks the position as unknown; offsets worked out from it are then not
        // numbers either.
        lastReceivedPlayPosition_ = std::numeric_limits<double>::quiet_NaN();
        return processTimes().lastRangeResult;
    }
    return updateRangeStart(item->currentTime(), item->seekableTimeRanges());
}

std::int64_t RadioPlayerTimer::updateRangeStart(media::Time currentTime,
                                                const std::vector<media::TimeRange>& seekableRanges) {
    auto& process = processTimes();
    lastReceivedPlayPosition_ = currentTime.seconds();
    if (seekableRanges.size() >= 1001) base::SystemConsole::log("    -------------- updateRangeStart EXPLOSION AVOIDED");
    // The play head is already stored by now, while the range figures and the calculated start
    // keep their earlier values.
    if (seekableRanges.empty() || seekableRanges.size() > 999) return process.lastRangeResult;

    const media::TimeRange& range = seekableRanges.front();
    const double rangeStart = range.start.seconds();
    if (rangeStart != lastReceivedRangeStart_) {
        lastReceivedRangeStart_ = rangeStart;
        playHeadAtLastReceivedRangeStart_ = lastReceivedPlayPosition_;
        const std::int64_t value = currentTime.value();
        const std::int32_t timescale = currentTime.timescale();
        lastReceivedDuration_ = range.duration.seconds();
        // A time that is not a number has no timescale: its seconds are not a number either.
        const double t = timescale > 0 ? static_cast<double>(value) / timescale : currentTime.seconds();
        char line[160];
        std::snprintf(line, sizeof line, "----------NEW TIME!!!! %" PRId64 " / %d = %.2lf", value, timescale, t);
        base::SystemConsole::log(line);

        auto& container = PlayerContainer::shared();
        // Must run before lastChangeTime is overwritten below: playback recovers only if this
        // change lies later than the previous one. Clearing both flags keeps the next change from
        // recovering again.
        if ((container->playerItemStallError() || container->playerItemTimeError()) &&
            static_cast<double>(process.lastChangeTime) < t) {
            container->setPlayerItemStallError(false);
            container->setPlayerItemTimeError(false);
            resume();
            process.lastChangeTime = 0;
            // Never under a cast receiver: the phone would play along with it.
            auto& facade = PlayerInterface::shared();
            const auto& controller = container->playerController();
            auto player = controller ? controller->AVPlayer() : nullptr;
            if (player && player->rate() == 0.0f && facade->isPlaying() && !facade->isConnectedToCastDevice())
                player->setRate(1.0f);
        }

        process.lastChangeTime = static_cast<float>(t);
        // Integer division drops the fraction: 12500 / 1000 is 12.5 s in t but 12 here. Without a
        // valid timescale the previous result stands.
        if (timescale > 0) process.lastRangeResult = value / timescale;

        container->setRestartPlayTarget(static_cast<float>(t));
        container->setLastUpdateStartRangeDate(base::Date::now());
        container->setRestartInProgress(false);

        // Only a change that finds the index unset fixes it. The index is stored before the scrub
        // bar is dropped and the screen updated, so the rebuild can use it.
        if (!container->isChannelStartIndexSet()) {
            container->setChannelStartIndex(t);
            auto& root = RootViewController::shared();
            if (root->isFullscreenPlayerOpen() && PlayerInterface::shared()->isPlayingChannel()) clearPresentedScrubBar();
            root->updateOpenFullscreenPlayer();
        }
    }
    // Assumes the range moves as fast as the play head. With start 100 and play head 400 at the
    // change, a play head of 410 gives a calculated start of 110.
    calculatedCurrentRangeStart_ = lastReceivedRangeStart_ + currentTime.seconds() - playHeadAtLastReceivedRangeStart_;
    return process.lastRangeResult;
}

float RadioPlayerTimer::progress(const std::shared_ptr<media::PlayerItem>& item) {
    if (pauseTime_) updateRangeStart(item);
    // Also turns away a length that is not a number, since that comparison is false.
    if (lastReceivedDuration_ > 0.0)
        return static_cast<float>((lastReceivedPlayPosition_ - calculatedCurrentRangeStart_) / lastReceivedDuration_);
    return 0.0f;
}

// With a calculated start of 100, a length of 600 and the play head at 400, the answer is 400 -
// 700 = -300.
float RadioPlayerTimer::negativeTimeOffsetInSeconds() const {
    return static_cast<float>(lastReceivedPlayPosition_ - (calculatedCurrentRangeStart_ + lastReceivedDuration_));
}

float RadioPlayerTimer::progressFromZeroInSeconds() const { return static_cast<float>(lastReceivedPlayPosition_); }

void RadioPlayerTimer::seekPlayer(const std::shared_ptr<media::Player>& player,
                                  const std::shared_ptr<media::PlayerItem>& item, float progress) {
    if (!player) return;
    const float target = static_cast<float>(calculatedCurrentRangeStart_ + progress * lastReceivedDuration_);
    // The anchor jumps with the play head; otherwise the next update would take the seek distance
    // for movement of the range.
    playHeadAtLastReceivedRangeStart_ = target;
    // Needs this object to be owned by a shared_ptr. The weak references keep a pending seek from
    // prolonging the life of the timer, player or item.
    std::weak_ptr<RadioPlayerTimer> weakSelf = shared_from_this();
    std::weak_ptr<media::Player> weakPlayer = player;
    std::weak_ptr<media::PlayerItem> weakItem = item;
    player->seekToTime(media::Time::withSeconds(target, 1000000000), [weakSelf, weakPlayer, weakItem](bool) {
        // The player calls back on the main loop.
        auto self = weakSelf.lock();
        auto player = weakPlayer.lock();
        if (!self || !player) return;
        player->setRate(1.0f);
        // The player may land beside the target, so the anchor is taken again from where the item
        // really stands.
        if (auto item = weakItem.lock()) self->playHeadAtLastReceivedRangeStart_ = item->currentTime().seconds();
    });
}

}  // namespace radio
