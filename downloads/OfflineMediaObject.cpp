/*
 * Identifies a downloaded item by its id alone and derives its list title and series page, both of
 * which depend on whether it has a podcast.
 */
#include "downloads/OfflineMediaObject.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/MediaElementDO.h"
#include "core/SeriesDO.h"

#include <functional>

namespace radio {

bool OfflineMediaObject::isEqual(const base::Object* other) const {
    const auto* item = dynamic_cast<const OfflineMediaObject*>(other);
    return item && id_ && item->id_ && *id_ == *item->id_;
}

// Built from the id only: mixing in a field that isEqual ignores could give equal items different
// hashes.
std::size_t OfflineMediaObject::hash() const { return id_ ? std::hash<std::string>{}(*id_) : 0; }

std::string OfflineMediaObject::titleString() const {
    if (!mediaElement_) return "";
    if (podcast_) return mediaElement_->title().value_or("");
    return mediaElement_->title().value_or("") + " - " + mediaElement_->episodeNumberOrDate().value_or("");
}

std::shared_ptr<SeriesPageViewController> OfflineMediaObject::controllerForSeriesPage() const {
    // The podcast is tested first because a podcast episode may carry a series too, one without
    // fields.
    if (podcast_) return SeriesPageViewController::initWithPodcast(*podcast_);
    if (series_) {
        if (auto seriesId = series_->seriesId()) return SeriesPageViewController::initWithSeriesId(*seriesId);
    }
    return nullptr;
}

}  // namespace radio
