#pragma once

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// The links of a Discover plug (and of a section wrapper): plain texts,
// paths or addresses as the service gives them.
class DiscoverLinks {
public:
    // Never fails.
    static base::Decoded<DiscoverLinks> decode(base::JsonDecoder& json);

    const std::optional<std::string>& seriesLink() const { return seriesLink_; }
    const std::optional<std::string>& episodeLink() const { return episodeLink_; }
    const std::optional<std::string>& seasonLink() const { return seasonLink_; }
    // "mediaelement".
    const std::optional<std::string>& mediaElementLink() const { return mediaElementLink_; }
    const std::optional<std::string>& podcastEpisodeLink() const { return podcastEpisodeLink_; }
    const std::optional<std::string>& podcastLink() const { return podcastLink_; }
    const std::optional<std::string>& audioDownloadLink() const { return audioDownloadLink_; }

    // Compares the series, episode, season and media-element links only.
    bool operator==(const DiscoverLinks& other) const;

private:
    std::optional<std::string> seriesLink_;
    std::optional<std::string> episodeLink_;
    std::optional<std::string> seasonLink_;
    std::optional<std::string> mediaElementLink_;
    std::optional<std::string> podcastEpisodeLink_;
    std::optional<std::string> podcastLink_;
    std::optional<std::string> audioDownloadLink_;
};

}  // namespace radio
