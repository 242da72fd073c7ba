#pragma once

#include "cast/MediaMetadata.h"

#include "base/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace cast {

enum class MediaStreamType { None = 0, Buffered = 1, Live = 2, Unknown = 99 };

// A media item as a receiver loads it. Fixed once made.
class MediaInformation {
public:
    MediaInformation(std::optional<std::string> contentID, MediaStreamType streamType, std::string contentType,
                     std::shared_ptr<const MediaMetadata> metadata, double streamDuration,
                     base::Value customData = {});

    const std::optional<std::string>& contentID() const { return contentID_; }
    MediaStreamType streamType() const { return streamType_; }
    const std::string& contentType() const { return contentType_; }
    const std::shared_ptr<const MediaMetadata>& metadata() const { return metadata_; }
    // Seconds; for a live stream the length of the window that ends at the live edge.
    double streamDuration() const { return streamDuration_; }
    // A dictionary, or absent.
    const base::Value& customData() const { return customData_; }

    // The same item with other custom data.
    std::shared_ptr<const MediaInformation> withCustomData(base::Value customData) const;

private:
    std::optional<std::string> contentID_;
    MediaStreamType streamType_;
    std::string contentType_;
    std::shared_ptr<const MediaMetadata> metadata_;
    double streamDuration_;
    base::Value customData_;
};

// What a sender gathers for a load: the item and whether it is to play at once.
class MediaQueueItemBuilder {
public:
    std::shared_ptr<const MediaInformation> mediaInformation() const { return info_; }
    void setMediaInformation(std::shared_ptr<const MediaInformation> info) { info_ = std::move(info); }
    bool autoplay() const { return autoplay_; }
    void setAutoplay(bool autoplay) { autoplay_ = autoplay; }

private:
    std::shared_ptr<const MediaInformation> info_;
    bool autoplay_ = true;
};

}  // namespace cast
