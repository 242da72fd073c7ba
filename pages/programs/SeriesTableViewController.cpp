/*
 * Fetches a season's episodes, keeps the ones with on-demand media and draws them as table rows
 * with play and download buttons. Control comes in through callbacks from the table, the player,
 * the run loop and the download services, and these reach the controller through weak pointers.
 * decorateCell is the centre: it reads the current player, history and download state whenever a
 * row is drawn and picks the button actions from it. A redraw is therefore how a change in
 * playback reaches the screen. Download answers go straight to the tapped cell instead, after a
 * check that it still shows the same episode.
 */
#include "pages/programs/SeriesTableViewController.h"

#include "core/MediaElementDO.h"
#include "core/ProgramDO.h"
#include "core/SeriesDO.h"
#include "core/YoxDateFormatter.h"
#include "core/YoxFormat.h"
#include "core/YoxRadio.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadStatus.h"
#include "pages/programs/LocalizedFormat.h"
#include "pages/programs/OneAction.h"
#include "pages/programs/RowFadeIn.h"
#include "pages/programs/SeriesEpisodeTableViewCell.h"
#include "pages/programs/VoiceOverPaging.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/EpisodesManager.h"
#include "services/HistoryManager.h"
#include "services/MediaElementsAPIService.h"
#include "shell/RootViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YxColors.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "transfer/TransferProgress.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace radio {

namespace {

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }


// A null program and a program without an id both give the empty string, so callers can pass the
// result on without a check of their own.
std::string idOf(const std::shared_ptr<ProgramDO>& program) {
    return program ? program->programId().value_or("") : std::string();
}

// The row's episode is the player's current one and it plays (here or on
// a cast device).
bool isPlayingNow(const std::string& programId) {
    return PlayerContainer::shared()->isPlayingProgramId(programId) && PlayerInterface::shared()->isPlayingOrCasting();
}

// The cell still shows the episode the answer is for.
std::shared_ptr<SeriesEpisodeTableViewCell> stillShowing(const std::weak_ptr<SeriesEpisodeTableViewCell>& weak,
                                                          const std::string& programId) {
    // Cells are recycled while a request runs, so a live cell is not enough: the episode id must
    // match too. If row A was tapped and its cell has since been given episode B, this returns
    // null and B's button is left as it is.
    auto cell = weak.lock();
    return cell && cell->episodeId() == programId ? cell : nullptr;
}

void setTouchable(SeriesEpisodeTableViewCell& cell, bool touchable) {
    if (auto button = cell.downloadButton()) button->setUserInteractionEnabled(touchable);
}

void trackDeleted(const std::string& programId) {
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::SERIES(), TrackerActions::DELETE_DOWNLOAD(),
                                                    programId);
}

}  // namespace

std::shared_ptr<SeriesTableViewController> SeriesTableViewController::initWithSeries(std::shared_ptr<SeriesDO> series,
                                                                                      PressBlock pressBlock) {
    // The setup happens here and not in a constructor because weakSelf uses shared_from_this,
    // which needs a shared_ptr that already owns the object. createTableView depends on that as
    // well.
    auto controller = std::make_shared<SeriesTableViewController>();
    controller->series_ = std::move(series);
    controller->createTableView();
    controller->pressBlock_ = std::move(pressBlock);
    auto weak = controller->weakSelf();
    // The observer holds only a weak pointer, so the player's notifications do not keep a closed
    // season table alive.
    controller->playPauseObserver_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->playPauseChanged(n);
    });
    return controller;
}

SeriesTableViewController::~SeriesTableViewController() { updateTimer_.invalidate(); }

std::weak_ptr<SeriesTableViewController> SeriesTableViewController::weakSelf() {
    return std::static_pointer_cast<SeriesTableViewController>(shared_from_this());
}

double SeriesTableViewController::pageWidth() { return ui::Screen::main()->bounds().width(); }

void SeriesTableViewController::createTableView() {
    tableView_ = ui::View::make<ui::TableView>(gfx::Rect(0, 0, pageWidth(), 100));
    auto& table = *tableView_;
    table.setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    table.setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table.setShowsHorizontalScrollIndicator(false);
    table.setShowsVerticalScrollIndicator(false);
    table.setBackgroundColor(YxColors::yx_pampasColor());
    table.setRowHeight(kRowHeight);
    table.registerNib(SeriesEpisodeTableViewCell::kReuseIdentifier, SeriesEpisodeTableViewCell::kReuseIdentifier);
    // The table's callbacks refer to the controller without owning it.
    auto weak = weakSelf();
    table.number_of_sections = [](ui::TableView&) { return 1L; };
    // Before the first successful answer episodes_ is unset and the table has no rows, the same as
    // for a season that came back empty.
    table.number_of_rows_in_section = [weak](ui::TableView&, long) {
        auto self = weak.lock();
        return self && self->episodes_ ? long(self->episodes_->size()) : 0L;
    };
    table.height_for_row = [](ui::TableView&, ui::IndexPath) { return kRowHeight; };
    table.cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRow(t, path) : nullptr;
    };
    table.did_select_row = [weak](ui::TableView& t, ui::IndexPath path) {
        if (auto self = weak.lock()) self->didSelectRow(t, path);
    };
    table.on_accessibilityScroll = [weak](int direction) {
        auto self = weak.lock();
        return self && self->accessibilityScroll(direction);
    };
}

// ---- Loading

void SeriesTableViewController::loadEpisodesFromSeries(const std::string& seriesId, const std::string& seasonId) {
    // An empty list counts as loaded and is not asked for again. After an error episodes_ is still
    // unset, so the next call does fetch.
    if (episodes_) return;
    auto weak = weakSelf();
    // The loader waits 0.1 s, so an answer that arrives sooner is shown without a loader flashing
    // up: addLoader finds the data there and returns.
    base::RunLoop::main().after(kLoaderDelay, std::weak_ptr<const void>(weak), [weak] {
        if (auto self = weak.lock()) self->addLoader();
    });
    EpisodesManager::fetchEpisodesForSeriesId(seriesId, seasonId, shared_from_this(), [weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->episodesUpdated(n);
    });
}

void SeriesTableViewController::addLoader() {
    if (hasData()) return;
    auto& table = *tableView_;
    // Taking away an earlier loader first keeps repeated calls from stacking several on the table.
    LoaderEnabled::removeLoader(table);
    LoaderEnabled::addLoader(table);
    auto loader = LoaderEnabled::getLoader(table);
    if (!loader) return;
    // The rise comes first, and the later centring reads the raised y back. With a page 390 wide,
    // a centre of (160, 50) becomes (160, 10) and then (195, 10).
    loader->setCenter({loader->center().x, loader->center().y - kLoaderRise});
    loader->setAlpha(0);
    loader->setCenter({pageWidth() / 2, loader->center().y});
    loader->setAlpha(1);
}

// Runs for success and failure alike: the loader goes first, then the list is replaced only on
// success, and the rows fade in either way. An error leaves episodes_ as it was.
void SeriesTableViewController::episodesUpdated(const base::Notification& notification) {
    LoaderEnabled::dismissLoader(*tableView_);
    if (EpisodesManager::isError(notification.userInfo)) {
        // The next visit of the season asks again.
        base::SystemConsole::log("ERROR in seriesTableViewController");
    } else {
        // The list is built aside and moved in whole, so episodes_ goes from unset to complete in
        // one step. A payload that is not an array still ends as an empty list, which hasData
        // reports as loaded.
        std::vector<std::shared_ptr<ProgramDO>> playable;
        const auto payload = EpisodesManager::data(notification.userInfo);
        if (payload.isArray())
            for (std::size_t i = 0; i < payload.size(); ++i) {
                auto program = std::dynamic_pointer_cast<ProgramDO>(payload[i].object());
                // The cast gives null for an entry that is missing or of another type, and such
                // entries are dropped together with programs that have no on-demand media. Of
                // three programs, one without such media, two rows remain, so row numbers are
                // positions in this filtered list and not in the answer.
                if (program && !program->mediaAssetsOnDemand().empty()) playable.push_back(std::move(program));
            }
        episodes_ = std::move(playable);
    }
    fadeInContent();
}

void SeriesTableViewController::fadeInContent() {
    std::weak_ptr<ui::TableView> weakTable = tableView_;
    // VoiceOver is told of the new screen content from the fade's completion block and is pointed
    // at the table. The block holds the table weakly, so a fade still running does not keep it
    // alive.
    RowFadeIn::fadeIn(*tableView_, [weakTable] {
        if (auto table = weakTable.lock()) ui::Accessibility::post(ui::AccessibilityNotification::ScreenChanged, table);
    });
}

// ---- Refresh

void SeriesTableViewController::playPauseChanged(const base::Notification&) { updateTable(); }

// The pending refresh is dropped before the reload, because the reload decides afresh whether one
// is needed: decorateCell arms the timer when it draws the episode that plays. Once playback has
// stopped no row arms it, and the periodic redraw ends by itself.
void SeriesTableViewController::updateTable() {
    updateTimer_.invalidate();
    tableView_->reloadData();
}

// ---- Rows

std::shared_ptr<ProgramDO> SeriesTableViewController::episodeAt(long row) const {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. Callers
    // take null as no episode: the cell stays undecorated and a tap does nothing.
    if (!episodes_ || row < 0 || row >= long(episodes_->size())) return nullptr;
    return (*episodes_)[std::size_t(row)];
}

std::shared_ptr<ui::TableViewCell> SeriesTableViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<SeriesEpisodeTableViewCell>(SeriesEpisodeTableViewCell::kReuseIdentifier,
                                                                       indexPath);
    // The table still gets a cell when none of the expected type can be dequeued: a plain blank
    // one of the same height.
    if (!cell) return ui::View::make<ui::TableViewCell>(gfx::Rect(0, 0, pageWidth(), kRowHeight));
    if (auto program = episodeAt(indexPath.row)) decorateCell(*cell, program);
    return cell;
}

void SeriesTableViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
    // An empty std::function throws when called, so pressBlock_ is tested as well. The row is
    // deselected in any case, so that its highlight does not stay.
    if (auto program = episodeAt(indexPath.row); program && pressBlock_) pressBlock_(program);
    table.deselectRowAtIndexPath(indexPath, false);
}

// Fills a cell that may have shown another episode before, so texts, images and actions are set
// again from current state. The id and name go in first, because the download step that follows
// builds on them.
void SeriesTableViewController::decorateCell(SeriesEpisodeTableViewCell& cell, const std::shared_ptr<ProgramDO>& program) {
    const std::string programId = idOf(program);
    std::string title = program->episodeTitle().value_or("");
    // The title falls back in steps: the episode title, then the program's day and date, then its
    // number or date. An empty string counts as missing, just like an absent value.
    if (title.empty()) title = YoxDateFormatter::programDayAndDate(program).value_or("");
    if (title.empty()) title = program->episodeNumberOrDate().value_or("");
    cell.setEpisodeId(programId);
    cell.setEpisodeName(title);
    cell.setSelectionStyle(ui::CellSelectionStyle::Default);
    // The last row has no line below it. It is recognised by comparing pointers, so the program
    // passed in must be the very object held in episodes_, not an equal copy.
    if (auto separator = cell.separator())
        separator->setHidden(episodes_ && !episodes_->empty() && episodes_->back() == program);
    const float percent = HistoryManager::percentPlayedForProgramId(programId);
    if (auto arc = cell.arcView()) arc->setImage(ArcImageFactory::blackArcWithColor(gfx::Color(0, 0, 0, 0.8), percent));
    // An episode without downloadable content gets neither a download state nor a tap action here.
    if (program->hasDownloadableContent()) setDownloadStatusOnCell(cell, program);
    const auto& container = PlayerContainer::shared();
    if (auto icon = cell.playIcon())
        icon->setImage(PlayerInterface::shared()->getPlayPauseForPlayer(nullptr, true, container->isPlayingProgramId(programId),
                                                                        false));

    // Read once, so that the tap action and the refresh timer agree. The choice between pause and
    // play is fixed when the row is drawn, which is why a play or pause notification has to redraw
    // the table.
    const bool playingHere = isPlayingNow(programId);
    if (auto button = cell.playButton()) {
        auto weak = weakSelf();
        if (playingHere) {
            OneAction::set(*button, [weak](ui::Control&) {
                PlayerContainer::shared()->pause();
                // After pausing, updateTable is handed to the timer again, so the rows are drawn
                // once more and this button gets its play action.
                if (auto self = weak.lock())
                    self->updateTimer_.rearm(self, &SeriesTableViewController::updateTable);
            });
        } else {
            // The action holds the program itself, so a tap plays the episode the row was drawn
            // for.
            OneAction::set(*button, [weak, program](ui::Control&) {
                if (auto self = weak.lock()) self->handlePressPlayButtonWithProgram(program);
            });
        }
        // The field can hold a number or a date. When it cannot be turned into a spoken date, the
        // raw text is read out after the series title.
        const std::string date = program->episodeNumberOrDate().value_or("");
        button->setAccessibilityLabel(LocalizedFormat::text(
            "seriescontroller.playbutton.accessibility",
            {program->seriesTitle().value_or(""), YoxDateFormatter::dayAndDateWithMonthName(date).value_or(date)}));
    }
    // While the player plays this row's episode, the rows are drawn anew in
    // 2.0 s; that drawing plans the next.
    if (playingHere) updateTimer_.armUnlessPending(shared_from_this(), &SeriesTableViewController::updateTable);

    if (auto label = cell.titleLabel()) {
        // The append calls add to the text already there, so without clearing, a recycled label
        // would show the previous episode's title in front of this one.
        SimpleAttributed::clearAttributedString(*label);
        SimpleAttributed::appendBoldText(*label, title);
        SimpleAttributed::appendBoldText(*label, std::string(" "));
        // VoiceOver reads the program's day and date here, not the title that is shown.
        label->setAccessibilityLabel(YoxDateFormatter::programDayAndDateWithMonthName(program));
    }
    if (auto duration = cell.durationLabel()) {
        const long long seconds = static_cast<long long>(YoxFormat::parseISO8601Duration(program->duration()));
        SimpleAttributed::clearAttributedString(*duration);
        // The heard time is worked out from the percentage, with fractions of a second cut off:
        // 1800 seconds at 25 percent gives 450, and 1799 at 25 gives 449.75, shown as 449. At 0
        // percent only the full length appears.
        if (percent > 0) {
            const auto heard = static_cast<long long>(static_cast<float>(seconds) * (percent / 100.0f));
            SimpleAttributed::appendBoldText(*duration, YoxFormat::durationStringWithSeconds(heard));
            SimpleAttributed::appendRegularText(*duration, localized("seriescontroller.progresstextof"));
        }
        SimpleAttributed::appendRegularText(*duration, YoxFormat::durationStringWithSeconds(seconds));
    }
}

// A download still in progress does not count as offline data.
bool SeriesTableViewController::hasOfflineDataForProgram(const std::shared_ptr<ProgramDO>& program) const {
    return DownloadManager::shared()->downloadStatusEnumWithProgramId(idOf(program)) == DownloadStatus::Downloaded;
}

// ---- Downloads

void SeriesTableViewController::setDownloadStatusOnCell(SeriesEpisodeTableViewCell& cell,
                                                        const std::shared_ptr<ProgramDO>& program) {
    const auto& manager = DownloadManager::shared();
    const auto status = manager->downloadStatusEnumWithProgramId(idOf(program));
    if (status == DownloadStatus::NotDownloaded) {
        cell.updateStatusToDownloadButton(true);
    } else {
        // A running and a finished download both show the bin, since a tap removes something in
        // either case. The ring is attached only when the manager has a progress object for the
        // program.
        cell.updateStatusToDownloadButton(false);
        if (auto progress = manager->getProgressForMediaProgramWithProgramDO(program))
            cell.setDownloadProgress(progress->nativeProgress());
    }
    auto button = cell.downloadButton();
    if (!button) return;
    auto weak = weakSelf();
    // The action is stored on a button inside the cell, so a strong pointer to the cell here would
    // let the cell keep itself alive.
    std::weak_ptr<SeriesEpisodeTableViewCell> weakCell =
        std::static_pointer_cast<SeriesEpisodeTableViewCell>(cell.sharedFromThis());
    std::weak_ptr<ProgramDO> weakProgram = program;
    OneAction::set(*button, [weak, weakCell, weakProgram](ui::Control&) {
        auto self = weak.lock();
        auto p = weakProgram.lock();
        if (self && p) self->downloadTapped(p, weakCell);
    });
}

void SeriesTableViewController::downloadTapped(const std::shared_ptr<ProgramDO>& program,
                                               const std::weak_ptr<SeriesEpisodeTableViewCell>& cell) {
    const auto& manager = DownloadManager::shared();
    const std::string programId = idOf(program);
    // The status is read again at the tap, not taken from the drawing, because a download may have
    // finished or been cancelled since. A row drawn during a download thus deletes the file if it
    // is complete by now.
    switch (manager->downloadStatusEnumWithProgramId(programId)) {
    case DownloadStatus::InProgress:
        manager->cancelDownloadWithProgram(program, [cell, programId] {
            trackDeleted(programId);
            // The deletion is tracked even when the row has moved on, but the cell is touched only
            // if it still shows the episode. Clearing the progress first stops the ring from
            // following the cancelled download before it animates away.
            if (auto c = stillShowing(cell, programId)) {
                c->setDownloadProgress(nullptr);
                c->updateStatusToDownloadButton(true);
                c->animateDownloadComplete();
            }
        });
        break;
    case DownloadStatus::NotDownloaded:
        startDownload(program, cell);
        break;
    case DownloadStatus::Downloaded: {
        const std::string title =
            program->title().value_or("") + " " + YoxDateFormatter::programDayAndDate(program).value_or("");
        manager->deleteItemWithId(programId, title, [cell, programId] {
            if (auto c = stillShowing(cell, programId)) c->updateStatusToDownloadButton(true);
            trackDeleted(programId);
        });
        break;
    }
    }
}

void SeriesTableViewController::startDownload(const std::shared_ptr<ProgramDO>& program,
                                              const std::weak_ptr<SeriesEpisodeTableViewCell>& cell) {
    const std::string programId = idOf(program);
    // The tapped cell changes at once, before any answer. Touch is switched off so that a second
    // tap cannot start the same download while the media element is being fetched; the failure,
    // progress and cancel callbacks below switch it on again if the cell still shows this episode.
    if (auto c = cell.lock()) {
        c->updateStatusToDownloadButton(false);
        c->animateDownloadStarted();
        setTouchable(*c, false);
    }
    // The row goes back to its download arrow, and the listener is told why.
    auto failed = [cell, programId](const base::ErrorPtr& error) {
        if (auto c = stillShowing(cell, programId)) {
            c->updateStatusToDownloadButton(true);
            setTouchable(*c, true);
        }
        // The error is shown even when the row is gone. A null error, as passed for an empty
        // answer, is replaced by the default one.
        DownloadManager::shared()->showErrorWithError(error ? error : YoxRadio::defaultError());
    };
    auto weak = weakSelf();
    MediaElementsAPIService::fetchMediaElement(
        programId,
        MediaElementsAPIService::ArraySuccess([weak, cell, programId, failed](const Records<MediaElementDO>& elements) {
            auto self = weak.lock();
            if (!self) return;
            // A request that succeeds but brings no usable first element is handled as a failure,
            // so the row does not stay on the bin with touch off.
            if (elements.empty() || !elements.front()) {
                failed(nullptr);
                return;
            }
            // Only the first media element is downloaded. The series and image are read from the
            // controller when the answer arrives, so an image set after the tap is still used.
            DownloadManager::shared()->downloadWithSeries(
                self->series_, elements.front(), self->programImage_,
                [cell, programId](const std::shared_ptr<transfer::TransferProgress>& progress) {
                    auto c = stillShowing(cell, programId);
                    if (!c) return;
                    // A progress object means the download runs and the ring follows it; null puts
                    // the arrow back. The button accepts taps again in both cases, which allows
                    // cancelling or another try.
                    if (progress)
                        c->setDownloadProgress(progress->nativeProgress());
                    else
                        c->updateStatusToDownloadButton(true);
                    setTouchable(*c, true);
                },
                [cell, programId] {
                    if (auto c = stillShowing(cell, programId)) {
                        c->downloadCanceled();
                        setTouchable(*c, true);
                    }
                });
        }),
        failed, {});
}

// ---- Playing

void SeriesTableViewController::handlePressPlayButtonWithProgram(const std::shared_ptr<ProgramDO>& program) {
    // The order of the checks decides the source: a connected cast device comes first, then a
    // downloaded copy, then streaming. The cast and streaming paths start from the played duration
    // in the history.
    const std::string programId = idOf(program);
    const auto& container = PlayerContainer::shared();
    if (PlayerInterface::shared()->isConnectedToCastDevice()) {
        // The receiver streams it: a downloaded copy is of no use there.
        container->setRefuseToOpenFullScreen(true);
        container->playProgramById(programId, HistoryManager::playedDurationForProgramId(programId), true);
        return;
    }
    if (DownloadManager::shared()->isDownloadedWithProgramId(programId)) {
        handlePressPlayForDownloadedProgram(program);
        return;
    }
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    auto weak = weakSelf();
    // Playback starts 0.5 s after the full screen is prepared. The played duration is looked up
    // inside the block, so it is the value at the start of playback and not at the tap.
    base::RunLoop::main().after(kPlayDelay, std::weak_ptr<const void>(weak), [programId] {
        PlayerContainer::shared()->playProgramById(programId, HistoryManager::playedDurationForProgramId(programId),
                                                   true);
    });
}

void SeriesTableViewController::handlePressPlayForDownloadedProgram(const std::shared_ptr<ProgramDO>& program) {
    const std::string programId = idOf(program);
    auto item = DownloadManager::shared()->getDownloadedProgramWithProgramId(programId);
    // A tap on the downloaded episode that is already playing pauses it and returns before the
    // full screen is prepared. isPlaying is enough here, as handlePressPlayButtonWithProgram has
    // already dealt with a connected cast device.
    if (PlayerContainer::shared()->isPlayingProgramId(programId) && PlayerInterface::shared()->isPlaying()) {
        PlayerInterface::shared()->pause();
        return;
    }
    RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
    auto weak = weakSelf();
    // The item was looked up before the wait and is held by the block for those 0.5 s. When the
    // manager had none, nothing is played.
    base::RunLoop::main().after(kPlayDelay, std::weak_ptr<const void>(weak), [item] {
        if (item) PlayerContainer::shared()->playDownloadedProgram(item);
    });
}

// ---- VoiceOver

bool SeriesTableViewController::accessibilityScroll(int direction) { return VoiceOverPaging::scroll(*tableView_, direction); }

// The scroll view passed in is ignored, because the status spoken is that of the controller's own
// table.
std::string SeriesTableViewController::accessibilityScrollStatusForScrollView(ui::ScrollView&) {
    return VoiceOverPaging::status(*tableView_);
}

}  // namespace radio
