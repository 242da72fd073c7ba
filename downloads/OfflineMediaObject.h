#pragma once

#include <memory>
#include <optional>
#include <string>

namespace radio {

class MediaElementDO;

// A downloaded item of the offline store: its media element and where its
// audio and cover files lie. Every field is absent until the store fills it.
class OfflineMediaObject {
public:
    // The downloaded item's element; its elementId is the item's id.
    const std::shared_ptr<MediaElementDO>& mediaElement() const { return mediaElement_; }
    void setMediaElement(std::shared_ptr<MediaElementDO> element) { mediaElement_ = std::move(element); }
    // Absolute paths of the audio file and the cover image file.
    const std::optional<std::string>& fullMediaPath() const { return fullMediaPath_; }
    void setFullMediaPath(std::optional<std::string> path) { fullMediaPath_ = std::move(path); }
    const std::optional<std::string>& fullImagePath() const { return fullImagePath_; }
    void setFullImagePath(std::optional<std::string> path) { fullImagePath_ = std::move(path); }

private:
    std::shared_ptr<MediaElementDO> mediaElement_;
    std::optional<std::string> fullMediaPath_;
    std::optional<std::string> fullImagePath_;
};

}  // namespace radio
