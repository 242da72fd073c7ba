#include "core/PodcastEpisodeDO.h"

#include "core/ISO8601DurationHelper.h"
#include "core/MediaElementDO.h"
#include "core/OvUtilLib.h"

#include "base/DateFormatter.h"
#include "base/Shared.h"

namespace radio {

namespace {

struct DownloadedLookupSlot {
    PodcastEpisodeDO::DownloadedLookup lookup;
    DownloadedLookupSlot() {
        // The reset captures this, so the slot must stay at one address; the static in
        // downloadedLookup() sees to that. It returns true only if a lookup was actually cleared.
        base::Shared::registerReset([this] {
            if (!lookup) return false;
            lookup = nullptr;
            return true;
        });
    }
};

// A machine format: the POSIX locale and the Gregorian calendar, whatever
// the device's region; the text carries its own offset.
const base::DateFormatter& publishDateFormatter() {
    // One formatter per thread, built on that thread's first use and then kept.
    thread_local const base::DateFormatter formatter =
        base::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX");
    return formatter;
}

DownloadedLookupSlot& downloadedLookup() {
    static DownloadedLookupSlot slot;
    return slot;
}

}  // namespace

base::Decoded<PodcastEpisodeDO> PodcastEpisodeDO::decode(base::JsonDecoder& json) {
    PodcastEpisodeDO episode;
    json.require("titles", episode.titles_);
    json.optional("imageUrl", episode.imageUrlString_);
    json.optional("downloadables", episode.downloadables_, base::ElementRule::dropElement);
    std::optional<std::string> launched;
    json.optional("lastLaunchDate", launched);
    // Without the key the date stays unset rather than taking some default.
    if (launched) episode.publishDate_ = publishDateFormatter().dateFromString(*launched);
    std::optional<std::string> duration;
    json.optional("duration", duration);
    episode.duration_ = ISO8601DurationHelper::parseISO8601Time(duration);
    json.optional("_links.podcastEpisode.href", episode.episodeLink_);
    return json.finish(std::move(episode));
}

std::string PodcastEpisodeDO::elementId() const {
    if (!downloadables_ || downloadables_->empty()) return "";
    auto& audio = downloadables_->front().audio();
    if (!audio || !audio->urlString()) return "";
    // split returns at least one piece, so back() has an element to read. "a/b/ep1.mp3" gives
    // "ep1.mp3" here and "ep1" after the removal.
    std::string last = OvUtilLib::split(*audio->urlString(), "/").back();
    return OvUtilLib::remove(last, ".mp3");
}

bool PodcastEpisodeDO::isDownloaded() const {
    auto& lookup = downloadedLookup().lookup;
    // With no lookup installed the answer is false and the id is not computed.
    return lookup && lookup(elementId());
}

std::shared_ptr<MediaElementDO> PodcastEpisodeDO::mockMediaElement() const {
    base::Value dictionary = base::Value::dictionary();
    // The id is set only together with a title, so an untitled episode gives an element made from
    // an empty dictionary.
    if (titles_.title()) {
        dictionary.set("title", *titles_.title());
        dictionary.set("id", elementId());
    }
    auto element = std::make_shared<MediaElementDO>();
    element->initWithDictionary(dictionary);
    return element;
}

void PodcastEpisodeDO::setDownloadedLookup(DownloadedLookup lookup) { downloadedLookup().lookup = std::move(lookup); }

}  // namespace radio
