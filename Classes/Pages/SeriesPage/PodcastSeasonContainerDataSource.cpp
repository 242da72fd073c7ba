/*
 * Feeds a table with a podcast's episodes, page by page, and carries out what a row's taps ask
 * for. Showing the extra last row fetches the next page, which is appended and announced to the
 * owner. One row at most is recorded as expanded, with its measured height, and rowHeight prefers
 * that record to a computed height. Selecting a row toggles, or starts, playback from the offline
 * store, a cast device or the network. Download results arrive later, so they find their row again
 * by episode id, not through the cell that started them.
 */
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"

#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorHelper.h"
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/PodcastPlaybackObject.h"
#include "services/HistoryManager.h"
#include "services/HistoryManagerRX.h"
#include "services/ImageService.h"
#include "services/PodcastAPIServiceRX.h"
#include "shell/RootViewController.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

#include "base/RunLoop.h"
#include "transfer/TransferProgress.h"
#include "ui/ImageView.h"
#include "ui/ProgressRingView.h"
#include "ui/TableView.h"

namespace radio {

namespace {

// An episode with an empty id counts as not downloaded, without asking the store.
bool isDownloaded(const PodcastEpisodeDO& episode) {
    const std::string id = episode.elementId();
    return !id.empty() && DownloadManager::shared()->isDownloadedWithProgramId(id);
}

}  // namespace

PodcastSeasonContainerDataSource::PodcastSeasonContainerDataSource(PodcastDO podcast) : podcast_(std::move(podcast)) {
    const auto& embedded = podcast_.episodes();
    // Reads the member, since the parameter has been moved from. The link called previous is the
    // one paging follows; without it the list stays at the embedded episodes.
    if (embedded && embedded->links()) currentMoreDataLink_ = embedded->links()->previous();
    urlStringOfMainImage_ = podcast_.imageUrlString();
    if (embedded && embedded->episodes()) currentData_ = *embedded->episodes();
}

std::shared_ptr<PodcastSeasonContainerDataSource> PodcastSeasonContainerDataSource::init(PodcastDO podcast) {
    return std::make_shared<PodcastSeasonContainerDataSource>(std::move(podcast));
}

// shared_from_this needs an object already owned by a shared_ptr, as init makes it; one built on
// the stack would throw here.
std::weak_ptr<PodcastSeasonContainerDataSource> PodcastSeasonContainerDataSource::weakSelf() {
    return std::static_pointer_cast<PodcastSeasonContainerDataSource>(shared_from_this());
}

// ---- Paging

void PodcastSeasonContainerDataSource::fetchNext() {
    // One request at a time: the load-more row may be asked for again while a page is on its way,
    // and each time calls this.
    if (isFetchingData_ || !currentMoreDataLink_) return;
    isFetchingData_ = true;
    auto weak = weakSelf();
    PodcastAPIServiceRX::fetchEpisodes(*currentMoreDataLink_)
        .subscribe(
            [weak](const PodcastEpisodesDO& page) {
                auto self = weak.lock();
                if (!self) return;
                // Appended while the fetching flag is still set and the link is still the old one.
                // If a listener reloads the table from within this call, fetchNext returns at once
                // and does not ask for the same page twice.
                if (page.episodes()) self->appendEpisodes(*page.episodes());
                self->currentMoreDataLink_ = page.links() ? page.links()->previous() : std::nullopt;
                self->isFetchingData_ = false;
            },
            [weak](const base::ErrorPtr&) {
                // The link stays: the same page is asked for at the next try.
                if (auto self = weak.lock()) self->isFetchingData_ = false;
            });
}

// Builds the joined list aside and moves it in whole before anyone is told, so both listeners read
// the complete list. Episodes already loaded keep their row numbers, because new ones go at the
// end.
void PodcastSeasonContainerDataSource::appendEpisodes(const Episodes& episodes) {
    Episodes all;
    all.reserve(currentData_.size() + episodes.size());
    all.insert(all.end(), currentData_.begin(), currentData_.end());
    all.insert(all.end(), episodes.begin(), episodes.end());
    currentData_ = std::move(all);
    subjectForUpdatedData_.onNext(currentData_);
    // Calls a copy, so that the handler may replace the member while it runs.
    if (auto updated = onContentUpdated_) updated(*this);
}

std::optional<int> PodcastSeasonContainerDataSource::indexOfEpisode(const std::string& id) const {
    for (std::size_t i = 0; i < currentData_.size(); ++i)
        if (currentData_[i].elementId() == id) return int(i);
    return std::nullopt;
}

// ---- Heights

double PodcastSeasonContainerDataSource::rowHeight(std::size_t row) const {
    // Both values must be set for the stored height to count. Other rows are computed on each
    // call, so a finished or deleted download changes their height without any stored value to
    // refresh. The row must be an episode's, as currentData_ is read without a range check.
    if (currentExpandedIndex_ && currentExpandedCellHeight_ && *currentExpandedIndex_ == int(row))
        return *currentExpandedCellHeight_;
    const auto& episode = currentData_[row];
    return SeriesTableViewCell::heightWithTitle(episode.titles().title(), isDownloaded(episode));
}

double PodcastSeasonContainerDataSource::currentContentHeight() const {
    // Each row as the table lays it out (one without a title too), and the
    // load-more row.
    double height = 0;
    for (std::size_t i = 0; i < currentData_.size(); ++i) height += rowHeight(i);
    return height + kLoadMoreRowHeight;
}

long PodcastSeasonContainerDataSource::numberOfRowsInSection(ui::TableView&, long) {
    if (currentData_.empty()) return 0;
    // With 20 episodes loaded and a next page, the table gets 21 rows: 0 to 19 are episodes and 20
    // loads more. An empty list has no load-more row either, so it starts no fetch by itself.
    return long(currentData_.size()) + (hasNext() ? 1 : 0);
}

double PodcastSeasonContainerDataSource::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // Checked before the cast below, which would turn -1 into a huge row number.
    if (indexPath.row < 0) return 0;
    if (std::size_t(indexPath.row) >= currentData_.size()) return kLoadMoreRowHeight;
    return rowHeight(std::size_t(indexPath.row));
}

// ---- Rows

std::shared_ptr<ui::TableViewCell> PodcastSeasonContainerDataSource::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath indexPath) {
    // Remembered for download answers, which come outside any table call and need the table to
    // find their row.
    table_ = std::static_pointer_cast<ui::TableView>(table.sharedFromThis());
    // The size is cast to long to keep the comparison signed; a row of -1 would otherwise pass for
    // the load-more row and start a fetch.
    if (indexPath.row >= long(currentData_.size())) {
        fetchNext();
        return table.dequeueReusableCell(kLoadMoreCellReuseIdentifier, indexPath);
    }
    auto dequeued = table.dequeueReusableCell(kPodcastCellReuseIdentifier, indexPath);
    auto cell = std::dynamic_pointer_cast<SeriesTableViewCell>(dequeued);
    if (!cell || indexPath.row < 0) return dequeued;
    // A copy, because the closures made for this row outlive the call and currentData_ is replaced
    // when a page arrives.
    const PodcastEpisodeDO episode = currentData_[std::size_t(indexPath.row)];
    const std::string id = episode.elementId();

    cell->titleLabel()->setText(episode.titles().title().value_or(""));
    SimpleAttributed::setLineSpacing(*cell->titleLabel(), SeriesTableViewCell::kLineSpacing);

    const auto& imageUrl = episode.imageUrlString();
    // An episode that merely repeats the podcast's main image shows none in its row, and no
    // download is started for it.
    if (urlStringOfMainImage_ && imageUrl && *imageUrl == *urlStringOfMainImage_) {
        cell->seriesImageView()->setImage(nullptr);
    } else if (imageUrl) {
        // The row keeps its request, and ends it when it shows another episode.
        std::weak_ptr<ui::ImageView> weakImage = cell->seriesImageView();
        cell->setImageDisposable(ImageService::shared()->downloadImage(*imageUrl).subscribe([weakImage](const gfx::ImagePtr& image) {
            if (auto view = weakImage.lock()) view->setImage(image);
        }));
    }

    cell->descriptionLabel()->setText(episode.titles().subtitle().value_or(""));
    SimpleAttributed::setLineSpacing(*cell->descriptionLabel(), SeriesTableViewCell::kLineSpacing);

    // The view takes a share, not a percentage: 45 percent played becomes 0.45.
    cell->playProgressView()->setValue(HistoryManager::percentPlayedForProgramId(id) / 100.0);
    const auto& current = PlayerInterface::shared()->currentProgramId();
    // Only the row of the player's current episode follows the progress live and receives the
    // shared indicator. The empty id is ruled out first, so an episode without one cannot match.
    if (current && !id.empty() && *current == id) {
        std::weak_ptr<SeriesTableViewCell> weakCell = cell;
        cell->setPlayProgressDisposable(HistoryManagerRX::playProgress(id)
                                            .takeUntil(std::weak_ptr<const void>(cell))
                                            .subscribe([weakCell](float share) {
                                                if (auto c = weakCell.lock()) c->playProgressView()->setValue(share);
                                            }));
        cell->setPlayPauseIndicator(PlayPauseIndicatorHelper::shared()->sharedPlayPauseIndicatorWithSubscription());
    }

    // Opens the row again when it comes back into view. Nothing has changed for the listener, so
    // it is not animated.
    if (currentExpandedIndex_ && *currentExpandedIndex_ == int(indexPath.row)) cell->setExpandedWithExpanded(true, false);
    cell->setAvailableOffline(isDownloaded(episode));
    cell->dateAndDurationLabel()->setText(episode.duration().value_or(""));

    auto weak = weakSelf();
    const int row = int(indexPath.row);
    std::weak_ptr<ui::TableView> weakTable = table_;
    // Capturing the row number holds up when a page arrives, since pages are appended and do not
    // shift earlier rows.
    cell->setOnToggleExpand([weak, row, weakTable](SeriesTableViewCell& toggled) {
        if (auto self = weak.lock()) self->expandHandler(toggled, row, weakTable);
    });

    if (episode.downloadables()) setDownloadStatusOnCellWithDownloadableContent(*cell, episode);

    // Done last, so that the layout is made for the texts, expansion and download state set above.
    cell->setLayoutDirty(true);
    cell->layoutCell();
    return cell;
}

void PodcastSeasonContainerDataSource::expandHandler(SeriesTableViewCell& cell, int row,
                                                     const std::weak_ptr<ui::TableView>& weakTable) {
    // A second toggle of the open row clears the record. With row 2 open, a toggle of row 5
    // instead closes the cell of row 2, if the table has one, and then records 5 and its height.
    if (currentExpandedIndex_ && *currentExpandedIndex_ == row) {
        currentExpandedIndex_.reset();
        currentExpandedCellHeight_.reset();
    } else {
        auto table = weakTable.lock();
        if (currentExpandedIndex_ && table) {
            // This asks the table for its cell, not this class's method of the same name, so no
            // cell is filled again. Without a cell, only the record moves on.
            auto other = std::dynamic_pointer_cast<SeriesTableViewCell>(
                table->cellForRowAtIndexPath(ui::IndexPath::forRow(*currentExpandedIndex_, 0)));
            if (other && other.get() != &cell && cell.expanded()) other->setExpandedWithExpanded(false, true);
        }
        currentExpandedIndex_ = row;
        currentExpandedCellHeight_ = cell.heightWhenExpanded();
    }
    // Called after the index and height are both settled, because rowHeight reads them when the
    // table asks for heights again.
    if (auto update = onNeedsHeightUpdate_) update(*this);
    cell.setLayoutDirty(true);
    cell.layoutCell();
}

void PodcastSeasonContainerDataSource::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    // The load-more row plays nothing.
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= currentData_.size()) return;
    playItem(currentData_[std::size_t(indexPath.row)]);
}

// ---- Playing

void PodcastSeasonContainerDataSource::playItem(const PodcastEpisodeDO& episode) {
    // The order of the checks decides the source: the player's current episode is toggled, a
    // downloaded one plays from the store, a connected cast device gets the id and the saved
    // position, and the rest stream from the audio address.
    const std::string id = episode.elementId();
    const auto& downloads = DownloadManager::shared();
    const auto status = downloads->downloadStatusEnumWithProgramId(id);
    const auto& player = PlayerInterface::shared();
    const auto& current = player->currentProgramId();
    // An episode without an audio file has no id and is never the player's.
    if (!id.empty() && current && *current == id) {
        if (player->isPlaying())
            player->pause();
        else
            player->play();
        return;
    }
    if (status == DownloadStatus::Downloaded) {
        auto item = downloads->getDownloadedProgramWithProgramId(id);
        RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
        // The item is looked up before the delay and held by the closure, so playback starts even
        // if this data source is gone by then.
        base::RunLoop::main().after(kPlayDelay, [item] { PlayerContainer::shared()->playDownloadedProgram(item); });
        return;
    }
    if (player->isConnectedToCastDevice()) {
        // Set ahead of the play call, so that it already applies when playback begins.
        PlayerContainer::shared()->setRefuseToOpenFullScreen(true);
        const float offset = HistoryManager::playedDurationForProgramId(id);
        PlayerContainer::shared()->playProgramById(id, offset, true);
        return;
    }
    const auto& downloadables = episode.downloadables();
    // Streaming needs a downloadable with an audio address, and a title. If one is missing, the
    // tap ends here, before the full screen is prepared.
    if (!downloadables || downloadables->empty()) return;
    const auto& audio = downloadables->front().audio();
    if (!audio || !audio->urlString()) return;
    const auto& title = episode.titles().title();
    if (!title) return;
    // Falls back to the podcast's main image, and may still be empty when neither exists.
    const auto image = episode.imageUrlString() ? episode.imageUrlString() : urlStringOfMainImage_;
    auto request = PodcastPlaybackObject::initWithPodcastId(id, *audio->urlString(), *title, image);
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    base::RunLoop::main().after(kPlayDelay, [request] { PlayerContainer::shared()->playPodcast(request); });
}

// ---- Downloads

std::shared_ptr<SeriesTableViewCell> PodcastSeasonContainerDataSource::visibleCellForEpisodeId(const std::string& id) {
    // Gives null when the table is gone, the episode is not in the list or the table has no cell
    // for its row, so callers test the result.
    auto table = table_.lock();
    const auto row = indexOfEpisode(id);
    if (!table || !row) return nullptr;
    return std::dynamic_pointer_cast<SeriesTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(*row, 0)));
}

void PodcastSeasonContainerDataSource::setDownloadStatusOnCellWithDownloadableContent(SeriesTableViewCell& cell,
                                                                                     const PodcastEpisodeDO& episode) {
    auto& button = *cell.downloadButton();
    button.setHidden(false);
    const std::string id = episode.elementId();
    const auto& downloads = DownloadManager::shared();
    const auto status = downloads->downloadStatusEnumWithProgramId(id);
    // Without animation the state takes effect at once, so a tap right after the row appears acts
    // on this episode's status.
    button.setState(downloadButtonStateForStatus(status), false);

    auto weak = weakSelf();
    std::weak_ptr<SeriesTableViewCell> weakCell = std::static_pointer_cast<SeriesTableViewCell>(cell.sharedFromThis());
    // The button shows the download before the store has answered; downloadDidNotStart turns it
    // back if nothing comes of it. The cell is held weakly because its own button keeps this
    // action, and a strong pointer would make a cycle that is never freed.
    button.setOnDownload([weak, weakCell, episode] {
        if (auto c = weakCell.lock()) c->downloadButton()->setState(DownloadButtonState::downloading, true);
        if (auto self = weak.lock()) self->startDownload(episode);
    });
    button.setOnCancelDownload([weak, episode, id] {
        DownloadManager::shared()->cancelDownloadWithPodcastEpisode(episode, [weak, id] {
            if (auto self = weak.lock()) self->downloadDidNotStart(id);
        });
    });
    // The button and the row change when the store calls back, not at the tap. The cell is looked
    // up by id then, as this one may show another episode by that time.
    button.setOnDelete([weak, episode, id] {
        DownloadManager::shared()->deleteItemWithId(id, episode.titles().title().value_or(""), [weak, id] {
            auto self = weak.lock();
            if (!self) return;
            if (auto c = self->visibleCellForEpisodeId(id))
                c->downloadButton()->setState(DownloadButtonState::notDownloaded, true);
            self->downloadStateChanged(id, false);
        });
    });
    cell.setOnDownloadComplete([weak, id] {
        // Told while the row is being filled too (a download that has just
        // ended): the rows change after the table has laid them out.
        base::RunLoop::main().post([weak, id] {
            if (auto self = weak.lock()) self->downloadStateChanged(id, true);
        });
    });
    // Followed once the row's actions are this episode's: the first value
    // comes at once.
    if (status == DownloadStatus::InProgress) {
        // Picks up a download begun earlier, so a row that scrolls back into view shows its
        // progress again.
        const auto progress = downloads->getProgressForDownloadWith(id);
        cell.setDownloadProgress(progress ? progress->nativeProgress() : nullptr);
    }
}

void PodcastSeasonContainerDataSource::startDownload(const PodcastEpisodeDO& episode) {
    auto weak = weakSelf();
    const std::string id = episode.elementId();
    const auto& downloads = DownloadManager::shared();
    // Without the podcast's image yet the download goes ahead without a cover.
    downloads->downloadWithPodcast(
        podcast_, episode, mainPodcastImage_,
        [weak, id](const std::shared_ptr<transfer::TransferProgress>& progress) {
            // The answer may come after the row was reused, so the progress goes to whichever cell
            // shows this id now. With none, cellForRowAtIndexPath attaches it when the row next
            // appears.
            auto self = weak.lock();
            if (!self) return;
            // No progress: nothing started (the store has said why).
            if (!progress || !progress->nativeProgress()) return self->downloadDidNotStart(id);
            if (auto c = self->visibleCellForEpisodeId(id)) c->setDownloadProgress(progress->nativeProgress());
        },
        [weak, id] {
            if (auto self = weak.lock()) self->downloadDidNotStart(id);
        });
    // Downloaded already: nothing started, and the button says so.
    if (!id.empty() && downloads->downloadStatusEnumWithProgramId(id) == DownloadStatus::Downloaded)
        if (auto c = visibleCellForEpisodeId(id)) c->downloadButton()->setState(DownloadButtonState::downloadFinished, true);
}

// Also runs when a cancel has completed, since both cases end with the download icon. A row
// without a cell needs nothing: its state is read from the store when it is filled.
void PodcastSeasonContainerDataSource::downloadDidNotStart(const std::string& id) {
    if (auto c = visibleCellForEpisodeId(id)) c->downloadButton()->setState(DownloadButtonState::notDownloaded, true);
}

void PodcastSeasonContainerDataSource::downloadStateChanged(const std::string& id, bool availableOffline) {
    if (auto c = visibleCellForEpisodeId(id)) {
        ui::View::animate(SeriesTableViewCell::kExpandDuration, [c, availableOffline] { c->setAvailableOffline(availableOffline); });
        const auto row = indexOfEpisode(id);
        // An open row's height is stored, not computed, so it has to be measured again here. The
        // row is tested as well because two empty optionals compare equal.
        if (c->expanded() && row && currentExpandedIndex_ == row) currentExpandedCellHeight_ = c->heightWhenExpanded();
    }
    // Called even without a visible cell, as a row out of sight changes height with its download
    // state too.
    if (auto update = onNeedsHeightUpdate_) update(*this);
}

}  // namespace radio
