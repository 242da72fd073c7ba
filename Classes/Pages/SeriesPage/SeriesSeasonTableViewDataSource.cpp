/*
 * Turns one season's episodes into table rows and keeps those rows in step with expansion,
 * playback and downloads. An answer to fetchData passes through applyAnswer, which filters it,
 * moves the open row and then tells the owner; the table afterwards draws its row count, heights
 * and cells from programs_. Closed rows are measured from the title and download state that their
 * cells show, so the height sum agrees with the rows. Download results that arrive later hold the
 * list weakly and look their row up again by programme id. Loading and filling rows call
 * shared_from_this, so the list must already be owned by a shared_ptr.
 */
#include "Classes/Pages/SeriesPage/SeriesSeasonTableViewDataSource.h"

#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorHelper.h"
#include "Classes/Pages/SeriesPage/SeriesPageContentViewProtocol.h"
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"
#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/MediaElementDO.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "core/UsageRightsDO.h"
#include "core/WebImageDO.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "services/EpisodesAPIService.h"
#include "services/HistoryManager.h"
#include "services/HistoryManagerRX.h"
#include "services/MediaElementAPIServiceRXWrapper.h"
#include "shell/RootViewController.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "transfer/TransferProgress.h"
#include "ui/ProgressRingView.h"
#include "ui/TableView.h"

namespace radio {

namespace {

// None when the illustration, its largest image or that image's address is missing, so the caller
// has a single case to test.
std::optional<std::string> largestImageUrl(const std::shared_ptr<IllustrationDO>& illustration) {
    const auto image = illustration ? illustration->largestImage() : nullptr;
    return image ? image->imageUrl() : std::nullopt;
}

// The title the row shows, as the rows are measured: none when empty.
std::optional<std::string> shownTitle(const ProgramDO& program) {
    std::string title = program.titleWithFallback();
    if (title.empty()) return std::nullopt;
    return title;
}

// A programme without an id counts as not downloaded. Both the measured height and the row's
// offline mark use this answer, so the two cannot disagree about an episode.
bool isDownloaded(const ProgramDO& program) {
    const auto id = program.programId();
    return id && DownloadManager::shared()->isDownloadedWithProgramId(*id);
}

}  // namespace

std::shared_ptr<SeriesSeasonTableViewDataSource> SeriesSeasonTableViewDataSource::initWithSeasonDO(
    std::shared_ptr<SeasonDO> season, std::shared_ptr<SeriesDO> series) {
    auto list = std::make_shared<SeriesSeasonTableViewDataSource>();
    list->seasonDO_ = std::move(season);
    list->seriesDO_ = std::move(series);
    return list;
}

SeriesSeasonTableViewDataSource::SeriesSeasonTableViewDataSource() = default;

// ---- Loading

void SeriesSeasonTableViewDataSource::fetchData() {
    const auto seriesId = seriesDO_ ? seriesDO_->seriesId() : std::nullopt;
    // A season without an id is still requested, with an empty season id; only a missing season or
    // series id leads to the branch below.
    if (seasonDO_ && seriesId) {
        // Set before the request goes out, so that an answer delivered during the call itself
        // still leaves the flag false.
        isFetchingData_ = true;
        // The request may outlast the list. With a weak reference a late answer is dropped instead
        // of keeping the list alive until it comes.
        std::weak_ptr<SeriesSeasonTableViewDataSource> weak =
            std::static_pointer_cast<SeriesSeasonTableViewDataSource>(shared_from_this());
        EpisodesAPIService::fetchEpisodesForSeriesId(
            *seriesId, seasonDO_->seasonId().value_or(""),
            [weak](const Programs& episodes) {
                auto self = weak.lock();
                if (!self) return;
                self->isFetchingData_ = false;
                self->applyAnswer(episodes);
            },
            [weak](const base::ErrorPtr&) {
                // The rows stay as they were.
                if (auto self = weak.lock()) self->isFetchingData_ = false;
            });
        return;
    }
    // The single programme takes the same path as a fetched answer, so it is filtered by its
    // rights too and the list can end up empty.
    if (seriesDO_) {
        if (auto program = seriesDO_->mockedFromProgram()) applyAnswer({program});
    }
}

// The order matters: the open row is looked up in the old rows, then the rows are replaced, then
// the owner and the subscribers are told. Either of them can therefore read the new rows and
// heights at once.
void SeriesSeasonTableViewDataSource::applyAnswer(const Programs& answer) {
    Programs playable;
    for (const auto& program : answer) {
        if (!program) continue;
        const auto rights = program->usageRights();
        // Missing rights, or rights that do not say whether they hold now, count as not playable.
        if (rights && rights->hasRightsNow().value_or(false)) playable.push_back(program);
    }
    // The open row follows its programme; one that has left the list is
    // closed, so that no other episode takes its place and height.
    if (currentExpandedIndex_) {
        // Has to be read before setPrograms, while the index still refers to the old rows. With
        // rows a, b, c and row 2 open, the id is c; if the new rows are b, c, the match is at 1,
        // so the index becomes 1 and the height is kept. If c is gone, or has no id, index and
        // height are both cleared.
        std::optional<std::string> openId;
        const int row = *currentExpandedIndex_;
        if (row >= 0 && std::size_t(row) < programs_.size()) openId = programs_[std::size_t(row)]->programId();
        std::optional<int> moved;
        for (std::size_t i = 0; openId && i < playable.size(); ++i)
            if (playable[i]->programId() == openId) {
                moved = int(i);
                break;
            }
        currentExpandedIndex_ = moved;
        if (!moved) currentExpandedCellHeight_.reset();
    }
    setPrograms(std::move(playable));
    // The callback is copied before it is called, so it may replace itself on the list while it
    // runs. An empty one is skipped.
    if (auto updated = onContentUpdated_) updated(*this);
    // Subscribers get the unfiltered answer. A position in it need not be a row, so a row has to
    // be found with indexOfProgramWithId.
    hasDataSubject_.onNext(answer);
}

std::optional<int> SeriesSeasonTableViewDataSource::indexOfProgramWithId(const std::string& programId) const {
    for (std::size_t i = 0; i < programs_.size(); ++i) {
        const auto id = programs_[i]->programId();
        if (id && *id == programId) return int(i);
    }
    return std::nullopt;
}

// ---- Heights

double SeriesSeasonTableViewDataSource::rowHeight(std::size_t row) const {
    // The stored height counts only when index and height are both set; with one missing the row
    // is measured as closed. The row must lie inside programs_, which callers ensure because
    // nothing is checked here.
    if (currentExpandedIndex_ && currentExpandedCellHeight_ && *currentExpandedIndex_ == int(row))
        return *currentExpandedCellHeight_;
    const auto& program = *programs_[row];
    return SeriesTableViewCell::heightWithTitle(shownTitle(program), isDownloaded(program));
}

// Added up afresh on each call, so a changed download state or open row shows without any cache to
// clear. Rows of 80, 200 (the open one) and 80 give 360.
double SeriesSeasonTableViewDataSource::currentContentHeight() const {
    double height = 0;
    for (std::size_t i = 0; i < programs_.size(); ++i) height += rowHeight(i);
    return height;
}

long SeriesSeasonTableViewDataSource::numberOfRowsInSection(ui::TableView&, long) { return long(programs_.size()); }

double SeriesSeasonTableViewDataSource::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= programs_.size()) return 0;
    return rowHeight(std::size_t(indexPath.row));
}

// ---- Rows

std::shared_ptr<ui::TableViewCell> SeriesSeasonTableViewDataSource::cellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath indexPath) {
    // Kept for visibleCellForProgramId. Until a first row has been asked for there is no table,
    // and late download results find no cell to change.
    table_ = std::static_pointer_cast<ui::TableView>(table.sharedFromThis());
    auto dequeued = table.dequeueReusableCell(kSeriesCellReuseIdentifier, indexPath);
    auto cell = std::dynamic_pointer_cast<SeriesTableViewCell>(dequeued);
    // With a cell of another class or a row outside the list, the table gets back what it
    // dequeued, unfilled.
    if (!cell || indexPath.row < 0 || std::size_t(indexPath.row) >= programs_.size()) return dequeued;
    const auto program = programs_[std::size_t(indexPath.row)];
    const auto programId = program->programId();

    cell->titleLabel()->setText(program->titleWithFallback());
    SimpleAttributed::setLineSpacing(*cell->titleLabel(), SeriesTableViewCell::kLineSpacing);

    // An episode that only repeats the series' picture shows none.
    const auto image = program->image();
    const auto imageUrl = largestImageUrl(image);
    // Both addresses must be known to be compared. Otherwise the episode's own illustration is
    // set, even if that is none.
    if (urlStringOfMainImage_ && imageUrl && *imageUrl == *urlStringOfMainImage_)
        cell->setIllustrationDO(nullptr);
    else
        cell->setIllustrationDO(image);

    cell->descriptionLabel()->setText(program->descriptionWithFallback());
    SimpleAttributed::setLineSpacing(*cell->descriptionLabel(), SeriesTableViewCell::kLineSpacing);

    // The history counts in percent and the ring in shares: 45 becomes 0.45, the same scale as the
    // live values set below.
    cell->playProgressView()->setValue(HistoryManager::percentPlayedForProgramId(programId) / 100.0);
    const auto& current = PlayerInterface::shared()->currentProgramId();
    if (current && programId && *current == *programId) {
        // The cell is handed the subscription, so the closure holds the cell weakly; a strong
        // capture could make the two keep each other alive.
        std::weak_ptr<SeriesTableViewCell> weakCell = cell;
        auto subscription = HistoryManagerRX::playProgress(*programId)
                                .takeUntil(std::weak_ptr<const void>(cell))
                                .subscribe([weakCell](float share) {
                                    if (auto c = weakCell.lock()) c->playProgressView()->setValue(share);
                                });
        cell->setPlayProgressDisposable(subscription);
        cell->setPlayPauseIndicator(PlayPauseIndicatorHelper::shared()->sharedPlayPauseIndicatorWithSubscription());
    }

    // The list, not the cell, remembers which row is open, so a row that is filled again has to be
    // opened again here.
    if (currentExpandedIndex_ && *currentExpandedIndex_ == int(indexPath.row)) cell->setExpandedWithExpanded(true, false);
    cell->setAvailableOffline(isDownloaded(*program));

    // The number or date and the duration, whichever there is.
    const auto length = program->duration();
    const std::string duration = length ? ISO8601DurationHelper::parseISO8601Time(length) : std::string();
    std::string line = program->episodeNumberOrDate().value_or("");
    // The bullet stands only between two parts: "12" and "34 min" are joined by it, while either
    // alone is shown bare. With neither the text is empty, which also removes what a reused cell
    // showed before.
    if (!line.empty() && !duration.empty()) line += " \u2022 ";
    line += duration;
    cell->dateAndDurationLabel()->setText(line);

    std::weak_ptr<SeriesSeasonTableViewDataSource> weak =
        std::static_pointer_cast<SeriesSeasonTableViewDataSource>(shared_from_this());
    // The handler keeps the row number, not the programme id, so it holds for the rows as they are
    // now. After programs_ changes the rows must be filled again to get handlers with the new
    // numbers.
    const int row = int(indexPath.row);
    std::weak_ptr<ui::TableView> weakTable = table_;
    cell->setOnToggleExpand([weak, row, weakTable](SeriesTableViewCell& toggled) {
        if (auto self = weak.lock()) self->expandHandler(toggled, row, weakTable);
    });

    if (program->hasDownloadableContent()) setDownloadStatusOnCellWithDownloadableContentWithCell(*cell, program);

    // Comes last so that the layout takes in the texts, picture, open state and download button
    // set above.
    cell->setLayoutDirty(true);
    cell->layoutCell();
    return cell;
}

// Toggling the open row closes it; toggling another moves the open state there. With row 4 open
// and row 1 toggled, row 4's cell is closed if the table has one, then index and height become
// those of row 1.
void SeriesSeasonTableViewDataSource::expandHandler(SeriesTableViewCell& cell, int row,
                                                    const std::weak_ptr<ui::TableView>& weakTable) {
    if (currentExpandedIndex_ && *currentExpandedIndex_ == row) {
        currentExpandedIndex_.reset();
        currentExpandedCellHeight_.reset();
    } else {
        auto table = weakTable.lock();
        if (currentExpandedIndex_ && table) {
            auto other = std::dynamic_pointer_cast<SeriesTableViewCell>(
                table->cellForRowAtIndexPath(ui::IndexPath::forRow(*currentExpandedIndex_, 0)));
            // The toggled cell itself is left out, so that opening it can never close it again.
            if (other && other.get() != &cell && other->expanded()) other->setExpandedWithExpanded(false, true);
        }
        currentExpandedIndex_ = row;
        currentExpandedCellHeight_ = cell.heightWhenExpanded();
    }
    // Sent after index and height are both settled, because an owner that answers by asking for
    // currentContentHeight must get the new sum.
    if (auto update = onNeedsHeightUpdate_) update(*this);
    cell.setLayoutDirty(true);
    cell.layoutCell();
}

void SeriesSeasonTableViewDataSource::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    if (indexPath.row < 0 || std::size_t(indexPath.row) >= programs_.size()) return;
    playItemWithProgram(programs_[std::size_t(indexPath.row)]);
}

// ---- Playing

void SeriesSeasonTableViewDataSource::playItemWithProgram(const std::shared_ptr<ProgramDO>& program) {
    const auto programId = program ? program->programId() : std::nullopt;
    if (!programId) return;
    const std::string id = *programId;
    const auto& downloads = DownloadManager::shared();
    const auto status = downloads->downloadStatusEnumWithProgramId(id);
    const auto& player = PlayerInterface::shared();
    const auto& current = player->currentProgramId();
    // Tested before the download state, so that a downloaded episode already in the player pauses
    // or resumes instead of being started again.
    if (current && *current == id) {
        if (player->isPlaying())
            player->pause();
        else
            player->play();
        return;
    }
    if (status == DownloadStatus::Downloaded) {
        // Looked up now and held by the closure, so the item found at the tap is the one played
        // after the delay.
        auto item = downloads->getDownloadedProgramWithProgramId(id);
        RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
        // The play goes ahead without the list.
        base::RunLoop::main().after(kPlayDelay, [item] { PlayerContainer::shared()->playDownloadedProgram(item); });
        return;
    }
    if (player->isConnectedToCastDevice()) {
        // Set before the play call so that it is already in force when the play starts. On this
        // path no full-screen cover is prepared.
        PlayerContainer::shared()->setRefuseToOpenFullScreen(true);
        PlayerContainer::shared()->playProgramById(id, HistoryManager::playedDurationForProgramId(id), true);
        return;
    }
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    base::RunLoop::main().after(kPlayDelay, [id] {
        // Where it stopped, as the history says when the play starts.
        PlayerContainer::shared()->playProgramById(id, HistoryManager::playedDurationForProgramId(id), true);
    });
}

// ---- Downloads

std::shared_ptr<SeriesTableViewCell> SeriesSeasonTableViewDataSource::visibleCellForProgramId(const std::string& programId) {
    // None when no table is known, when the programme has left the list or when the table has no
    // cell for its row. Callers have to test for it and still do the work that does not need a
    // cell.
    auto table = table_.lock();
    const auto row = indexOfProgramWithId(programId);
    if (!table || !row) return nullptr;
    return std::dynamic_pointer_cast<SeriesTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath::forRow(*row, 0)));
}

void SeriesSeasonTableViewDataSource::setDownloadStatusOnCellWithDownloadableContentWithCell(
    SeriesTableViewCell& cell, const std::shared_ptr<ProgramDO>& program) {
    auto& button = *cell.downloadButton();
    button.setHidden(false);
    const auto programId = program ? program->programId() : std::nullopt;
    const auto& downloads = DownloadManager::shared();
    const auto status = programId ? downloads->downloadStatusEnumWithProgramId(*programId) : DownloadStatus::NotDownloaded;
    button.setState(downloadButtonStateForStatus(status), false);
    // An episode without an id has no download to start, cancel or delete.
    if (!programId) return;
    const std::string id = *programId;

    std::weak_ptr<SeriesSeasonTableViewDataSource> weak =
        std::static_pointer_cast<SeriesSeasonTableViewDataSource>(shared_from_this());
    std::weak_ptr<SeriesTableViewCell> weakCell =
        std::static_pointer_cast<SeriesTableViewCell>(cell.sharedFromThis());
    // The button shows the download at the tap, before the media element has been fetched. If
    // nothing comes of it, downloadDidNotStart sets the button back.
    button.setOnDownload([weak, weakCell, id, program] {
        if (auto c = weakCell.lock()) c->downloadButton()->setState(DownloadButtonState::downloading, true);
        if (auto self = weak.lock()) self->startDownload(id, program);
    });
    // A cancelled download ends like one that did not start, but without the alert, since the stop
    // was asked for.
    button.setOnCancelDownload([weak, id, program] {
        DownloadManager::shared()->cancelDownloadWithProgram(program, [weak, id] {
            if (auto self = weak.lock()) self->downloadDidNotStart(id, false);
        });
    });
    // The row changes only when the store reports the deletion finished, and by then another cell
    // may show the episode, so it is looked up by id.
    button.setOnDelete([weak, id, program] {
        DownloadManager::shared()->deleteItemWithId(id, program->episodeTitle().value_or(""), [weak, id] {
            if (auto self = weak.lock()) {
                if (auto c = self->visibleCellForProgramId(id))
                    c->downloadButton()->setState(DownloadButtonState::notDownloaded, true);
                self->downloadStateChanged(id, false);
            }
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
        const auto progress = downloads->getProgressForMediaProgramWithProgramDO(program);
        cell.setDownloadProgress(progress ? progress->nativeProgress() : nullptr);
    }
}

// Runs in two steps: the episode's media element is fetched, then handed to the store with the
// series and cover. The button already shows a download, so the failure paths of both steps lead
// to downloadDidNotStart.
void SeriesSeasonTableViewDataSource::startDownload(const std::string& programId, const std::shared_ptr<ProgramDO>& program) {
    std::weak_ptr<SeriesSeasonTableViewDataSource> weak =
        std::static_pointer_cast<SeriesSeasonTableViewDataSource>(shared_from_this());
    // The answer is applied to the row that shows the episode when it comes.
    MediaElementAPIServiceRXWrapper::fetchMediaElement(programId).take(1).subscribe(
        [weak, programId](const std::shared_ptr<MediaElementDO>& element) {
            auto self = weak.lock();
            if (!self) return;
            // Without an element or a series the store is never asked, so the alert is raised
            // here. Refusals from the store itself, below, pass false.
            if (!element || !self->seriesDO_) return self->downloadDidNotStart(programId, true);
            const auto& downloads = DownloadManager::shared();
            // Without the series image yet the download goes ahead without a cover.
            downloads->downloadWithSeries(
                self->seriesDO_, element, self->mainSeriesImage_,
                [weak, programId](const std::shared_ptr<transfer::TransferProgress>& progress) {
                    auto self = weak.lock();
                    if (!self) return;
                    // No progress: nothing started (the store has said why).
                    if (!progress || !progress->nativeProgress()) return self->downloadDidNotStart(programId, false);
                    // Looked up for each report, so progress goes to the cell that shows the
                    // episode at that moment, and to none while the row is off screen.
                    if (auto c = self->visibleCellForProgramId(programId)) c->setDownloadProgress(progress->nativeProgress());
                },
                [weak, programId] {
                    if (auto self = weak.lock()) self->downloadDidNotStart(programId, false);
                });
            // Downloaded already: nothing started, and the button says so.
            if (downloads->downloadStatusEnumWithProgramId(programId) == DownloadStatus::Downloaded)
                if (auto c = self->visibleCellForProgramId(programId))
                    c->downloadButton()->setState(DownloadButtonState::downloadFinished, true);
        },
        [weak, programId](const base::ErrorPtr&) {
            if (auto self = weak.lock()) self->downloadDidNotStart(programId, true);
        });
}

// The alert does not depend on the cell: a failure is told even when the episode's row has been
// scrolled away.
void SeriesSeasonTableViewDataSource::downloadDidNotStart(const std::string& programId, bool showAlert) {
    if (auto c = visibleCellForProgramId(programId)) c->downloadButton()->setState(DownloadButtonState::notDownloaded, true);
    if (showAlert) DownloadManager::shared()->showMesssageWithMessage(base::Bundle::main()->localizedString(kDownloadFailedKey));
}

// Both ends of a download's life arrive here: true once it is complete, false once it is deleted.
void SeriesSeasonTableViewDataSource::downloadStateChanged(const std::string& programId, bool availableOffline) {
    if (auto c = visibleCellForProgramId(programId)) {
        ui::View::animate(SeriesTableViewCell::kExpandDuration, [c, availableOffline] { c->setAvailableOffline(availableOffline); });
        const auto row = indexOfProgramWithId(programId);
        // The open row's height is a stored number and must be taken again when the offline mark
        // comes or goes. Closed rows need nothing, as rowHeight asks for the download state each
        // time.
        if (c->expanded() && row && currentExpandedIndex_ == row) currentExpandedCellHeight_ = c->heightWhenExpanded();
    }
    // Sent even without a cell, because a row off screen changes the height sum too.
    if (auto update = onNeedsHeightUpdate_) update(*this);
}

}  // namespace radio
