#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cast {

// An image of a media item: its address and size in pixels.
struct MediaImage {
    std::string url;
    int width = 0;
    int height = 0;
    bool operator==(const MediaImage&) const = default;
};

// What a media item is: a type code (the receiver's: 0 generic, 1 movie,
// 2 TV show, 3 music track, 4 photo), texts by key and images.
class MediaMetadata {
public:
    static constexpr const char* kTitleKey = "title";
    static constexpr const char* kSubtitleKey = "subtitle";

    explicit MediaMetadata(int metadataType = 0) : type_(metadataType) {}

    int metadataType() const { return type_; }
    void setString(const std::string& key, std::string value) { strings_[key] = std::move(value); }
    std::optional<std::string> string(const std::string& key) const;
    std::vector<std::string> allKeys() const;
    void addImage(MediaImage image) { images_.push_back(std::move(image)); }
    const std::vector<MediaImage>& images() const { return images_; }

private:
    int type_;
    std::map<std::string, std::string> strings_;
    std::vector<MediaImage> images_;
};

}  // namespace cast
