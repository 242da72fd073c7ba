#pragma once

#include "core/PodcastDownloadableDO.h"
#include "core/TitlesDO.h"

#include "base/Date.h"
#include "base/JsonDecoder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class MediaElementDO;

// One episode of a podcast.
class PodcastEpisodeDO {
public:
    // Fails without a "titles" object; an entry of "downloadables" that is
    // not an object is left out.
    static base::Decoded<PodcastEpisodeDO> decode(base::JsonDecoder& json);

    const TitlesDO& titles() const { return titles_; }
    // "imageUrl": the episode's image.
    const std::optional<std::string>& imageUrlString() const { return imageUrlString_; }
    const std::optional<std::vector<PodcastDownloadableDO>>& downloadables() const { return downloadables_; }
    // "lastLaunchDate", in the form 2024-03-01T06:00:00.000+01:00; no other
    // key is consulted.
    const std::optional<base::Date>& publishDate() const { return publishDate_; }
    // The display text of "duration" (1t 30min); "duration" itself is not kept.
    const std::optional<std::string>& duration() const { return duration_; }
    // "_links.podcastEpisode.href": the episode's own link.
    const std::optional<std::string>& episodeLink() const { return episodeLink_; }

    // The id under which the episode is played, kept in history and
    // downloaded: the last "/" piece of the first downloadable's audio
    // address, with every ".mp3" removed; "" without one. It is taken from a
    // remote address as it stands, so it may be "", "." or ".." or carry a
    // query: never use it as a file name unchecked.
    std::string elementId() const;
    // Whether the offline store holds this episode (by elementId).
    bool isDownloaded() const;
    // A new media element for the code that speaks in media elements: with
    // a title it carries that title and elementId as its id, otherwise
    // nothing. Made without the media element's index-point rules.
    std::shared_ptr<MediaElementDO> mockMediaElement() const;

    // The offline store's answer to "is the item with this id downloaded?".
    // The download manager installs it; until then nothing is downloaded.
    using DownloadedLookup = std::function<bool(const std::string& programId)>;
    static void setDownloadedLookup(DownloadedLookup lookup);

private:
    TitlesDO titles_;
    std::optional<std::string> imageUrlString_;
    std::optional<std::vector<PodcastDownloadableDO>> downloadables_;
    std::optional<base::Date> publishDate_;
    std::optional<std::string> duration_;
    std::optional<std::string> episodeLink_;
};

}  // namespace radio
