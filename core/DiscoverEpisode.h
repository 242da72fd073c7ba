#pragma once

#include "core/DiscoverSeries.h"
#include "core/ImagesDO.h"
#include "core/TitlesDO.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// The episode of a Discover plug.
class DiscoverEpisode {
public:
    // Fails without decodable "titles", "image" and "series" objects.
    static base::Decoded<DiscoverEpisode> decode(base::JsonDecoder& json);

    // Decoded from "id", but a plug replaces it with its own item id.
    const std::optional<std::string>& id() const { return id_; }
    void setId(std::optional<std::string> id) { id_ = std::move(id); }
    const TitlesDO& titles() const { return titles_; }
    const ImagesDO& image() const { return image_; }
    const DiscoverSeries& series() const { return series_; }
    // The display text of the ISO 8601 "duration".
    const std::optional<std::string>& duration() const { return duration_; }

    bool operator==(const DiscoverEpisode&) const = default;

private:
    std::optional<std::string> id_;
    TitlesDO titles_;
    ImagesDO image_;
    DiscoverSeries series_;
    std::optional<std::string> duration_;
};

}  // namespace radio
