#pragma once

#include "core/PodcastDO.h"
#include "core/PodcastEpisodeDO.h"

#include "base/Value.h"
#include "gfx/Image.h"
#include "rx/Observable.h"
#include "rx/ReplaySubject.h"
#include "ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class TableView;
class TableViewCell;
}  // namespace ui

namespace radio {

class ProgramDO;
class SeriesTableViewCell;

// The episode list the series page shows for a podcast: the episodes that
// came with the podcast, then page after page by the link each page
// carries to the one before it, with a one-point row at the end whose
// display asks for the next page. One expandable episode row per episode
// with its title, subtitle, duration, image, heard share, the play/pause
// indicator on the episode the player holds, and a download button wired
// to the offline store. The episode's id (the name of its audio file) is
// its id in the history, the player and the offline store.
//
// What a row's controls ask for later (a download's progress, a declined
// download, a finished deletion) is applied to the row that shows that
// episode then, found by the episode's id: rows are reused meanwhile.
class PodcastSeasonContainerDataSource : public base::Object {
public:
    using Episodes = std::vector<PodcastEpisodeDO>;
    using ListCallback = std::function<void(PodcastSeasonContainerDataSource&)>;
    using FocusCallback = std::function<void(int row, PodcastSeasonContainerDataSource&)>;

    static constexpr const char* kPodcastCellReuseIdentifier = "kPodcastCellReuseIdentifier";
    static constexpr const char* kLoadMoreCellReuseIdentifier = "kLoadMoreCellReuseIdentifier";
    static constexpr double kLoadMoreRowHeight = 1.0;
    static constexpr double kPlayDelay = 0.7;

    explicit PodcastSeasonContainerDataSource(PodcastDO podcast);
    static std::shared_ptr<PodcastSeasonContainerDataSource> init(PodcastDO podcast);
    std::string className() const override { return "PodcastSeasonContainerDataSource"; }

    const PodcastDO& podcast() const { return podcast_; }

    // ---- Paging

    // The page to fetch next; none once the last page was read.
    const std::optional<std::string>& currentMoreDataLink() const { return currentMoreDataLink_; }
    // Always: the load-more row is always there.
    bool hasNext() const { return true; }
    bool isFetchingData() const { return isFetchingData_; }
    void setIsFetchingData(bool fetching) { isFetchingData_ = fetching; }
    // Requests the next page unless one is under way or there is none; an
    // answer appends its episodes and moves the link on, a failure keeps
    // the link for the next try.
    void fetchNext();

    // The episodes so far, row i showing episode i.
    const Episodes& currentData() const { return currentData_; }
    // The whole list after every page appended.
    rx::Observable<std::optional<Episodes>> subjectForUpdatedData() const { return subjectForUpdatedData_.asObservable(); }

    // ---- Rows

    const std::optional<int>& currentExpandedIndex() const { return currentExpandedIndex_; }
    const std::optional<double>& currentExpandedCellHeight() const { return currentExpandedCellHeight_; }
    // The podcast's own image address; an episode with the same shows none.
    const std::optional<std::string>& urlStringOfMainImage() const { return urlStringOfMainImage_; }
    // The podcast's image once loaded: the cover stored with a download.
    const gfx::ImagePtr& mainPodcastImage() const { return mainPodcastImage_; }
    void setMainPodcastImage(gfx::ImagePtr image) { mainPodcastImage_ = std::move(image); }
    // Made for the owner; the podcast list sends nothing on it.
    rx::Observable<std::vector<std::shared_ptr<ProgramDO>>> hasDataSubject() const { return hasDataSubject_.asObservable(); }
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // After a further page was appended.
    const ListCallback& onContentUpdated() const { return onContentUpdated_; }
    void setOnContentUpdated(ListCallback callback) { onContentUpdated_ = std::move(callback); }
    // After a row's height changed (a row opened or closed, a download came or went).
    const ListCallback& onNeedsHeightUpdate() const { return onNeedsHeightUpdate_; }
    void setOnNeedsHeightUpdate(ListCallback callback) { onNeedsHeightUpdate_ = std::move(callback); }
    // Held for the owner; the list never calls it.
    const FocusCallback& onNeedsToFocusCellAtIndex() const { return onNeedsToFocusCellAtIndex_; }
    void setOnNeedsToFocusCellAtIndex(FocusCallback callback) { onNeedsToFocusCellAtIndex_ = std::move(callback); }

    // Every episode row and the load-more row, as laid out.
    double currentContentHeight() const;
    // The first row of the episode with that id.
    std::optional<int> indexOfEpisode(const std::string& id) const;

    // ---- The table's data source and delegate (one section)

    long numberOfRowsInSection(ui::TableView& table, long section);
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);

    // The player's own episode pauses or resumes; a downloaded one plays its
    // file under the full-screen cover 0.7 s later (also while casting);
    // while casting a streamed one plays by id at once from its stored
    // position; otherwise under the cover 0.7 s later, when it has an audio
    // link and a title.
    void playItem(const PodcastEpisodeDO& episode);
    void setDownloadStatusOnCellWithDownloadableContent(SeriesTableViewCell& cell, const PodcastEpisodeDO& episode);

private:
    void appendEpisodes(const Episodes& episodes);
    double rowHeight(std::size_t row) const;
    void expandHandler(SeriesTableViewCell& cell, int row, const std::weak_ptr<ui::TableView>& table);
    std::shared_ptr<SeriesTableViewCell> visibleCellForEpisodeId(const std::string& id);
    void startDownload(const PodcastEpisodeDO& episode);
    void downloadDidNotStart(const std::string& id);
    void downloadStateChanged(const std::string& id, bool availableOffline);
    std::weak_ptr<PodcastSeasonContainerDataSource> weakSelf();

    PodcastDO podcast_;
    std::optional<std::string> currentMoreDataLink_;
    Episodes currentData_;
    rx::ReplaySubject<std::optional<Episodes>> subjectForUpdatedData_{1};
    bool isFetchingData_ = false;
    std::optional<int> currentExpandedIndex_;
    std::optional<double> currentExpandedCellHeight_;
    std::optional<std::string> urlStringOfMainImage_;
    gfx::ImagePtr mainPodcastImage_;
    rx::ReplaySubject<std::vector<std::shared_ptr<ProgramDO>>> hasDataSubject_{1};
    int index_ = 0;
    ListCallback onContentUpdated_ = [](PodcastSeasonContainerDataSource&) {};
    ListCallback onNeedsHeightUpdate_ = [](PodcastSeasonContainerDataSource&) {};
    FocusCallback onNeedsToFocusCellAtIndex_ = [](int, PodcastSeasonContainerDataSource&) {};
    // The table the rows were last asked for by.
    std::weak_ptr<ui::TableView> table_;
};

}  // namespace radio
