#pragma once

#include "core/PodcastDO.h"

#include "base/Date.h"
#include "base/Value.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace radio {

class MediaElementDO;
class SeriesDO;
class SeriesPageViewController;

// A downloaded item of the offline store: its media element and where its
// audio and cover files lie. Every field is absent until the store fills it
// from the item's record; nobody changes an item after that.
class OfflineMediaObject : public base::Object {
public:
    std::string className() const override { return "OfflineMediaObject"; }

    // The stem of the item's three file names.
    const std::optional<std::string>& id() const { return id_; }
    void setId(std::optional<std::string> id) { id_ = std::move(id); }
    // When the download was started.
    const std::optional<base::Date>& downloadTimestamp() const { return downloadTimestamp_; }
    void setDownloadTimestamp(std::optional<base::Date> date) { downloadTimestamp_ = date; }
    // Absolute paths of the audio file and the cover image file.
    const std::optional<std::string>& fullMediaPath() const { return fullMediaPath_; }
    void setFullMediaPath(std::optional<std::string> path) { fullMediaPath_ = std::move(path); }
    const std::optional<std::string>& fullImagePath() const { return fullImagePath_; }
    void setFullImagePath(std::optional<std::string> path) { fullImagePath_ = std::move(path); }
    // The downloaded item's element; its elementId is the item's id.
    const std::shared_ptr<MediaElementDO>& mediaElement() const { return mediaElement_; }
    void setMediaElement(std::shared_ptr<MediaElementDO> element) { mediaElement_ = std::move(element); }
    // The programme's series (a record without fields for a podcast episode).
    const std::shared_ptr<SeriesDO>& series() const { return series_; }
    void setSeries(std::shared_ptr<SeriesDO> series) { series_ = std::move(series); }
    // The podcast of a podcast episode; programmes have none.
    const std::optional<PodcastDO>& podcast() const { return podcast_; }
    void setPodcast(std::optional<PodcastDO> podcast) { podcast_ = std::move(podcast); }

    // Another downloaded item with the same id; items without an id equal
    // nothing.
    bool isEqual(const base::Object* other) const;
    // Agrees with isEqual.
    std::size_t hash() const;

    // The item's title where it is listed: a podcast episode's title, or a
    // programme's title, " - " and its episode number or date.
    std::string titleString() const;
    // The item's series page: its podcast's, or its series'; none without.
    std::shared_ptr<SeriesPageViewController> controllerForSeriesPage() const;

private:
    std::optional<std::string> id_;
    std::optional<base::Date> downloadTimestamp_;
    std::optional<std::string> fullMediaPath_;
    std::optional<std::string> fullImagePath_;
    std::shared_ptr<MediaElementDO> mediaElement_;
    std::shared_ptr<SeriesDO> series_;
    std::optional<PodcastDO> podcast_;
};

}  // namespace radio
