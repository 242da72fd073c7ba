#pragma once

#include "core/ImagesDO.h"
#include "core/TitlesDO.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// The series of a Discover plug or episode.
class DiscoverSeries {
public:
    // Never fails.
    static base::Decoded<DiscoverSeries> decode(base::JsonDecoder& json);

    const std::optional<std::string>& id() const { return id_; }
    const std::optional<TitlesDO>& titles() const { return titles_; }
    const std::optional<ImagesDO>& image() const { return image_; }
    // From the integer "numberOfEpisodes": "1 episode", "12 episoder"; none
    // when it is missing or not an integer (a number written as text too).
    const std::optional<std::string>& numberOfEpisodesString() const { return numberOfEpisodesString_; }

    bool operator==(const DiscoverSeries&) const = default;

private:
    std::optional<std::string> id_;
    std::optional<TitlesDO> titles_;
    std::optional<ImagesDO> image_;
    std::optional<std::string> numberOfEpisodesString_;
};

}  // namespace radio
