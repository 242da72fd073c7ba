#pragma once

#include "media/Time.h"
#include "media/TimeRange.h"

#include "base/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace media {
class Player;
class PlayerItem;
}  // namespace media

namespace radio {

// The time facts of the current item that the player does not hand out:
// where a live stream's seekable range starts and how long it is, where the
// play head stands in it, and how long playback has been paused (how far a
// paused live stream has fallen behind its live edge). It notices when the
// live range moves on, tells the player container where the stream stood
// then, fixes the channel's start index, and recovers playback after a
// stall once the range moves on again. The local player owns the one
// instance and resets it at every item.
class RadioPlayerTimer : public std::enable_shared_from_this<RadioPlayerTimer> {
public:
    // No real range start has this value, so the first update after a reset
    // always counts as a change.
    static constexpr double kResetRangeStart = -1000.0;

    void resetTime();

    // The pause clock.
    void resetPause();
    void pause();
    void resume();
    void deltaPause(float seconds);
    float pauseDurationForCurrentAsset() const;

    // Reads the item's play head and seekable range and returns the item's
    // time at the last range change in whole seconds (the previous result
    // while the range stands still).
    std::int64_t updateRangeStart(const std::shared_ptr<media::PlayerItem>& item);
    // The same from what an item reports.
    std::int64_t updateRangeStart(media::Time currentTime, const std::vector<media::TimeRange>& seekableRanges);

    // The play head's place in the range as a fraction (refreshing the range
    // first while paused); 0 while the range has no length.
    float progress(const std::shared_ptr<media::PlayerItem>& item);
    // How far the play head is behind the end of the range: 0 or negative.
    float negativeTimeOffsetInSeconds() const;
    float progressFromZeroInSeconds() const;
    // Seeks the player to the fraction of the range and plays once there.
    void seekPlayer(const std::shared_ptr<media::Player>& player, const std::shared_ptr<media::PlayerItem>& item,
                    float progress);

    double lastReceivedRangeStart() const { return lastReceivedRangeStart_; }
    double lastReceivedDuration() const { return lastReceivedDuration_; }
    double lastReceivedPlayPosition() const { return lastReceivedPlayPosition_; }
    double playHeadAtLastReceivedRangeStart() const { return playHeadAtLastReceivedRangeStart_; }
    double calculatedCurrentRangeStart() const { return calculatedCurrentRangeStart_; }
    const std::optional<base::Date>& pauseTime() const { return pauseTime_; }
    double totalPauseDuration() const { return totalPauseDuration_; }

private:
    double lastReceivedRangeStart_ = kResetRangeStart;
    double lastReceivedDuration_ = 0;
    double lastReceivedPlayPosition_ = 0;
    double playHeadAtLastReceivedRangeStart_ = 0;
    double calculatedCurrentRangeStart_ = 0;
    std::optional<base::Date> pauseTime_;
    double totalPauseDuration_ = 0;
};

}  // namespace radio
