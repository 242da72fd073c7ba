#pragma once

#include "base/Value.h"

#include <memory>

namespace media {

// The system's now-playing entry (lock screen, control centre): one
// dictionary the application writes whole.
class NowPlayingInfoCenter {
public:
    static constexpr const char* kTitle = "title";
    static constexpr const char* kArtist = "artist";
    static constexpr const char* kAlbumTitle = "albumTitle";
    static constexpr const char* kArtwork = "artwork";  // an image object
    static constexpr const char* kPlaybackRate = "playbackRate";
    static constexpr const char* kElapsedPlaybackTime = "elapsedPlaybackTime";  // seconds
    static constexpr const char* kPlaybackDuration = "playbackDuration";        // seconds

    static const std::shared_ptr<NowPlayingInfoCenter>& defaultCenter();

    // A copy of the entry; absent when none is set.
    base::Value nowPlayingInfo() const { return info_.copy(); }
    // A dictionary (kept as a copy), or absent to clear the entry.
    void setNowPlayingInfo(const base::Value& info);

private:
    base::Value info_;
};

}  // namespace media
