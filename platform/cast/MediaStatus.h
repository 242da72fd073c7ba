#pragma once

#include "cast/MediaInformation.h"

#include "base/Value.h"

#include <cstddef>
#include <memory>

namespace cast {

enum class MediaPlayerState { Unknown = 0, Idle = 1, Playing = 2, Paused = 3, Buffering = 4, Loading = 5 };
enum class MediaIdleReason { None = 0, Finished = 1, Cancelled = 2, Interrupted = 3, Error = 4 };

const char* playerStateName(MediaPlayerState state);

// What a receiver reports about its media: the item (with the receiver's
// custom data, such as "liveProgress" for a live stream), the player's
// state and its position at the moment of the report.
struct MediaStatus {
    std::shared_ptr<const MediaInformation> mediaInformation;
    MediaPlayerState playerState = MediaPlayerState::Idle;
    MediaIdleReason idleReason = MediaIdleReason::None;
    // Seconds from the start of the item, or of a live stream's window.
    double streamPosition = 0;
    double playbackRate = 0;
    bool isMuted = false;
    std::size_t queueItemCount = 0;
    long long mediaSessionID = 0;
    base::Value customData;
    // The run loop's clock when the receiver reported it.
    double reportTime = 0;
};

}  // namespace cast
