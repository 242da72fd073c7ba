/*
 * Looks up metadata texts, builds and copies media items, and gives printable names for the cast
 * and player states.
 */
#include "cast/MediaInformation.h"

#include "cast/CastState.h"
#include "cast/MediaStatus.h"

namespace cast {

// A missing key gives nullopt while a stored empty text gives "", so callers can tell the two
// apart. The text is returned as a copy.
std::optional<std::string> MediaMetadata::string(const std::string& key) const {
    auto it = strings_.find(key);
    if (it == strings_.end()) return std::nullopt;
    return it->second;
}

// The keys come out in ascending order, because strings_ is a std::map.
std::vector<std::string> MediaMetadata::allKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : strings_) keys.push_back(k);
    return keys;
}

MediaInformation::MediaInformation(std::optional<std::string> contentID, MediaStreamType streamType,
                                   std::string contentType, std::shared_ptr<const MediaMetadata> metadata,
                                   double streamDuration, base::Value customData)
    : contentID_(std::move(contentID)), streamType_(streamType), contentType_(std::move(contentType)),
      metadata_(std::move(metadata)), streamDuration_(streamDuration), customData_(std::move(customData)) {}

// Leaves this item unchanged and makes a new one that shares the same metadata object.
// Receiver::status uses it to add live progress to a report without touching the loaded item.
std::shared_ptr<const MediaInformation> MediaInformation::withCustomData(base::Value customData) const {
    return std::make_shared<const MediaInformation>(contentID_, streamType_, contentType_, metadata_, streamDuration_,
                                                    std::move(customData));
}

const char* castStateName(CastState state) {
    switch (state) {
    case CastState::NoDevicesAvailable: return "no devices available";
    case CastState::NotConnected: return "not connected";
    case CastState::Connecting: return "connecting";
    case CastState::Connected: return "connected";
    }
    // Reached only for a value outside the listed enumerators. With no default case, compilers can
    // warn when a new state is not handled above.
    return "?";
}

const char* playerStateName(MediaPlayerState state) {
    switch (state) {
    case MediaPlayerState::Unknown: return "unknown";
    case MediaPlayerState::Idle: return "idle";
    case MediaPlayerState::Playing: return "playing";
    case MediaPlayerState::Paused: return "paused";
    case MediaPlayerState::Buffering: return "buffering";
    case MediaPlayerState::Loading: return "loading";
    }
    return "?";
}

}  // namespace cast
