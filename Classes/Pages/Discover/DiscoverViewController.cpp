/*
 * Runs a table of horizontally scrolling strips fed by one network answer. A fetch ends in
 * handleAnswer or showError; a new list replaces sections_ and offsets_ together, then the reload
 * pulls rows through cellForRowAtIndexPath, which fills them at once or subscribes them to a
 * lookup. Scroll positions travel from a row to offsets_ when it leaves the screen and back when
 * it is about to show. Taps on tiles come back through handlers set on each row and end in
 * playback or a pushed page. Handlers and delayed steps hold the page weakly, so they do nothing
 * to it once it is gone.
 */
#include "Classes/Pages/Discover/DiscoverViewController.h"

#include "Classes/Pages/Discover/DiscoverSectionTableViewCell.h"
#include "Classes/Pages/Discover/ErrorView.h"
#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/Discover.h"
#include "core/DiscoverSectionLookup.h"
#include "core/ProgramDO.h"
#include "downloads/DownloadManager.h"
#include "downloads/DownloadStatus.h"
#include "pages/live/FrontPageViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/PodcastPlaybackObject.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/DiscoverAPIService.h"
#include "services/HistoryManager.h"
#include "services/ProgramAPIServiceRX.h"
#include "shell/RootViewController.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(DiscoverViewController, ui::ViewController)

namespace {

// Looked up in the main bundle by setErrorTexts; the heading's text gets the prefix below put in
// front.
constexpr const char* kErrorHeadingKey = "discovercontroller.errorheading";
constexpr const char* kErrorMessageKey = "discovercontroller.errormessage";
constexpr const char* kTryAgainKey = "discovercontroller.tryagainbutton";
// A face palm, then a space.
constexpr const char* kErrorHeadingPrefix = "\U0001F926\u200D\u2640\uFE0F ";

// Callers run this first and start playback kPlayDelay later, so the cover is asked for before the
// player gets its item.
void showCover() { RootViewController::shared()->prepareForFullScreenWithChannelId(std::string()); }

// The player's own item pauses or resumes: true when it was the player's.
bool toggleWhenCurrent(const std::string& id) {
    // False leaves the player untouched and tells the caller to go on and start the item. An empty
    // id never counts as the current one.
    const auto& player = PlayerInterface::shared();
    const auto& current = player->currentProgramId();
    if (id.empty() || !current || *current != id) return false;
    if (player->isPlaying())
        player->pause();
    else
        player->play();
    return true;
}

// The item is looked up at the tap and held by the delayed block, so playback still starts if the
// page goes away during the delay.
void playDownloadedUnderCover(const std::string& id) {
    auto item = DownloadManager::shared()->getDownloadedProgramWithProgramId(id);
    showCover();
    base::RunLoop::main().after(DiscoverViewController::kPlayDelay,
                                [item] { PlayerContainer::shared()->playDownloadedProgram(item); });
}

}  // namespace

DiscoverViewController::DiscoverViewController() = default;
DiscoverViewController::~DiscoverViewController() = default;

// Every handler stored in the table, a row, a panel or a request takes this instead of a strong
// pointer. The page owns the table and the panel, so a strong one there would form a cycle and the
// page would never be freed.
std::weak_ptr<DiscoverViewController> DiscoverViewController::weakSelf() {
    return std::static_pointer_cast<DiscoverViewController>(sharedFromThis());
}

// ---- Set-up

void DiscoverViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto& page = *view();
    page.setBackgroundColor(HexColor::initWithHexString("EBEBEB"));
    page.setAccessibilityIdentifier("DiscoverPage");

    tableView_ = ui::TableView::withStyle(page.bounds(), ui::TableViewStyle::Plain);
    auto& table = *tableView_;
    page.addSubview(tableView_);
    table.setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table.setBackgroundColor(std::nullopt);
    table.setBackgroundView(nullptr);
    auto insets = table.contentInset();
    insets.bottom = 30;
    table.setContentInset(insets);
    table.setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    table.setAccessibilityIdentifier("DiscoverTable");
    // The table's callbacks go through the weak pointer. With the page gone the table reports no
    // rows and hands out no cells.
    auto weak = weakSelf();
    table.number_of_sections = [](ui::TableView&) { return 1L; };
    table.number_of_rows_in_section = [weak](ui::TableView&, long) {
        auto self = weak.lock();
        return self ? self->numberOfRows() : 0L;
    };
    table.height_for_row = [](ui::TableView&, ui::IndexPath) { return kRowHeight; };
    table.cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRowAtIndexPath(t, path) : nullptr;
    };
    table.will_display_cell = [weak](ui::TableView&, ui::TableViewCell& cell, ui::IndexPath path) {
        if (auto self = weak.lock()) self->willDisplayCell(cell, path);
    };
    table.did_end_displaying_cell = [weak](ui::TableView&, ui::TableViewCell& cell, ui::IndexPath path) {
        if (auto self = weak.lock()) self->didEndDisplayingCell(cell, path);
    };
    table.did_scroll = [weak](ui::ScrollView& scroll) {
        if (auto self = weak.lock()) self->scrollViewDidScroll(scroll);
    };
    // The identifier must be registered before any row is asked for, as cellForRowAtIndexPath
    // dequeues by it.
    table.registerClass<DiscoverSectionTableViewCell>(kDiscoverVerticalCellReuseIdentifier);
    // Comes last because fetchData returns at once without a table and puts its loader on that
    // table.
    fetchData();
}

void DiscoverViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The page may be asked to appear before viewDidLoad has made the table.
    if (!tableView_) return;
    tableView_->setBackgroundColor(std::nullopt);
    tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
}

// ---- Loading

void DiscoverViewController::updateContent() {
    // Counted even when the table does not exist yet and fetchData therefore does nothing.
    ++updateCount_;
    fetchData();
}

void DiscoverViewController::fetchData() {
    if (!tableView_) return;
    // One loader per fetch: the one of a fetch still running goes first.
    LoaderEnabled::removeLoader(*tableView_);
    // The loader goes up and the old error panel is hidden before the request starts, so an answer
    // that comes at once finds both in their loading state.
    LoaderEnabled::addLoader(*tableView_);
    dismissError();
    // Each request remembers its own number. If fetch 1 is still running when fetch 2 starts,
    // fetchNumber_ is 2; the answer to 1 then compares 1 with 2 and is ignored.
    const unsigned number = ++fetchNumber_;
    auto weak = weakSelf();
    // Not kept: the request runs to its end; its answer finds the page gone,
    // or a later fetch started, and is dropped.
    DiscoverAPIService::fetchDiscover().subscribe(
        [weak, number](const Discover& answer) {
            auto self = weak.lock();
            // Checked before the loader is touched: the loader on the table belongs to the latest
            // fetch, and an outdated answer must not take it away.
            if (!self || number != self->fetchNumber_) return;
            LoaderEnabled::removeLoader(*self->tableView_);
            self->handleAnswer(answer.knownSections());
        },
        [weak, number](const base::ErrorPtr&) {
            auto self = weak.lock();
            // An outdated failure is dropped too, or it would lay the error panel over a page that
            // a later fetch is still loading or has filled.
            if (!self || number != self->fetchNumber_) return;
            LoaderEnabled::removeLoader(*self->tableView_);
            self->showError();
        });
}

// Three outcomes: an empty list shows the error panel and keeps sections_, an equal list keeps
// rows and scroll positions without a reload, and a different list replaces everything.
void DiscoverViewController::handleAnswer(std::vector<DiscoverSectionWrapper> usable) {
    if (usable.empty()) {
        // The rows shown before stay under the panel.
        showError();
        return;
    }
    if (sections_ && *sections_ == usable) {
        // The same rows: the looked-up sections asked for before refresh in place.
        for (const auto& wrapper : *sections_)
            if (wrapper.type() == DiscoverSectionType::lookup && wrapper.lookup() && wrapper.lookup()->hasFetchedData())
                wrapper.lookup()->fetchData();
        // Lookups without data are left alone here; setupCellWithLookup starts their fetch when
        // their row is set up.
        return;
    }
    // Must come before the reload, while visibleCells still names the rows of the old list.
    // didEndDisplayingCell uses the marks to ignore their scroll positions.
    for (const auto& cell : tableView_->visibleCells()) staleRows_.insert(cell.get());
    // The new list has to be in place before reloadData, since the table's row count and cells are
    // read from sections_.
    setSections(std::move(usable));
    tableView_->reloadData();
    LoaderEnabled::dismissLoader(*tableView_);
}

// The only place that writes sections_, so offsets_ has one entry per section whenever a list is
// set. With a left inset of 15 and three sections, offsets_ becomes -15, -15, -15.
void DiscoverViewController::setSections(std::vector<DiscoverSectionWrapper> sections) {
    sections_ = std::move(sections);
    // Every strip starts at its leftmost position.
    offsets_.assign(sections_->size(), -DiscoverSectionTableViewCell::scrollViewContentInset().left);
}

// ---- Rows

long DiscoverViewController::numberOfRows() const { return sections_ ? long(sections_->size()) : 0; }

std::shared_ptr<ui::TableViewCell> DiscoverViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<DiscoverSectionTableViewCell>(kDiscoverVerticalCellReuseIdentifier, indexPath);
    // A row handed out again now stands for a section of the current list, so its next scroll
    // position has to be saved.
    if (cell) staleRows_.erase(cell.get());
    // An index outside the list gives back the row unfilled rather than reading past the end of
    // sections_.
    if (!cell || !sections_ || indexPath.row < 0 || std::size_t(indexPath.row) >= sections_->size()) return cell;
    const auto& wrapper = (*sections_)[std::size_t(indexPath.row)];
    switch (wrapper.type().value()) {
    case DiscoverSectionType::included: setupCellWithSection(*cell, wrapper.included()); break;
    case DiscoverSectionType::lookup: setupCellWithLookup(cell, wrapper.lookup()); break;
    case DiscoverSectionType::unknown: break;
    }
    return cell;
}

// Shared by included sections and by lookups once their data arrives. The title is copied into
// both handlers, where it becomes part of the tracking label.
void DiscoverViewController::setupCellWithSection(DiscoverSectionTableViewCell& cell,
                                                  const std::optional<DiscoverSection>& section) {
    if (!section) return;
    cell.configure(*section);
    setupOnPlayWithCell(cell, section->title());
    setupOnOpenSeriesWithCell(cell, section->title());
}

// Fills the row in two steps: the lookup's title and a loader now, the tiles when the stream
// delivers. The try-again button of a failed row runs this same method again.
void DiscoverViewController::setupCellWithLookup(const std::shared_ptr<DiscoverSectionTableViewCell>& cell,
                                                 const std::shared_ptr<DiscoverSectionLookup>& lookup) {
    if (!lookup) return;
    cell->titleLabel()->setText(lookup->title().value_or(""));
    // A reused row may still listen to its former lookup, whose data would otherwise overwrite the
    // section the row shows now.
    if (const auto& old = cell->dataDisposable()) old->dispose();
    // One loader on the row, whatever an earlier set-up left.
    LoaderEnabled::removeLoader(*cell);
    LoaderEnabled::addLoader(*cell);
    auto weak = weakSelf();
    // The lookup's stream holds these handlers, and the row holds the
    // subscription: both the row and the lookup are held weakly, or they
    // would keep each other. The table holds the row, the page the lookup.
    std::weak_ptr<DiscoverSectionTableViewCell> weakCell = cell;
    std::weak_ptr<DiscoverSectionLookup> weakLookup = lookup;
    cell->setDataDisposable(lookup->dataObservable().subscribe(
        [weak, weakCell](const DiscoverSection& section) {
            auto row = weakCell.lock();
            if (!row) return;
            LoaderEnabled::dismissLoader(*row);
            // The loader is dismissed even when the page is gone; only the filling needs the page.
            if (auto self = weak.lock()) self->setupCellWithSection(*row, section);
        },
        [weak, weakCell, weakLookup](const base::ErrorPtr& error) {
            auto row = weakCell.lock();
            if (!row) return;
            LoaderEnabled::dismissLoader(*row);
            auto self = weak.lock();
            if (!self) return;
            // On try-again the panel is removed first, then the set-up runs anew: it replaces the
            // failed subscription, brings back the loader and, because the lookup holds an error,
            // fetches again.
            self->showErrorOnCell(*row, error, [weak, weakCell, weakLookup] {
                auto again = weak.lock();
                auto retried = weakCell.lock();
                auto same = weakLookup.lock();
                if (!again || !retried || !same) return;
                if (const auto& panel = retried->errorView()) panel->removeFromSuperview();
                again->setupCellWithLookup(retried, same);
            });
        }));
    // Comes after subscribing, so the handlers are in place for whatever the fetch delivers. A
    // fetch already running without an error is left to finish and serves this row too; in every
    // other case, including a lookup that has data, a new one is asked for.
    if (!lookup->isFetchingData() || lookup->error()) lookup->fetchData();
}

// Rows are reused, so the strip may still stand where another section left it. Only the horizontal
// position is put back; the vertical one stays as it is.
void DiscoverViewController::willDisplayCell(ui::TableViewCell& cell, ui::IndexPath indexPath) {
    auto* row = dynamic_cast<DiscoverSectionTableViewCell*>(&cell);
    if (!row || indexPath.row < 0 || std::size_t(indexPath.row) >= offsets_.size()) return;
    const auto& strip = row->collectionView();
    strip->setContentOffset({offsets_[std::size_t(indexPath.row)], strip->contentOffset().y});
}

void DiscoverViewController::didEndDisplayingCell(ui::TableViewCell& cell, ui::IndexPath indexPath) {
    // A row dropped by a reload reports its former number, which may name
    // another section now, or none.
    if (staleRows_.erase(&cell) > 0) return;
    auto* row = dynamic_cast<DiscoverSectionTableViewCell*>(&cell);
    if (!row || indexPath.row < 0 || std::size_t(indexPath.row) >= offsets_.size()) return;
    // Read back by willDisplayCell. If row 2 leaves the screen scrolled to 340, offsets_[2] is 340
    // and the strip opens there when row 2 returns.
    offsets_[std::size_t(indexPath.row)] = row->collectionView()->contentOffset().x;
}

void DiscoverViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    auto* nav = navigationController();
    double translation = 0;
    // Positive means the finger has moved down since the drag began. Without a pan recogniser the
    // value stays 0, which counts as a scroll that hides the bar.
    if (const auto& pan = scrollView.panGestureRecognizer()) translation = pan->translationInView(scrollView.superview()).y;
    const auto visible = nav ? nav->visibleViewController() : nullptr;
    if (visible && translation > 0 && visible->isKindOf(FrontPageViewController::controllerClass())) {
        nav->setNavigationBarHidden(false, true);
        return;
    }
    // Tested after the showing branch, so under VoiceOver the bar can still be brought back but is
    // not hidden by scrolling.
    if (ui::Accessibility::isVoiceOverRunning()) return;
    if (nav) nav->setNavigationBarHidden(true, true);
}

// ---- Requests of the rows

void DiscoverViewController::setupOnPlayWithCell(DiscoverSectionTableViewCell& cell, const std::string& sectionTitle) {
    // The handler picks one of two routes: a podcast episode plays straight from its plug, while a
    // programme is first fetched by its episode link and then handed to playItemWithProgram.
    auto weak = weakSelf();
    cell.setOnPlayItem([weak, sectionTitle](const DiscoverPlug& plug, long position) {
        if (plug.type() == DiscoverPlugType::podcastEpisode || !plug.links().episodeLink()) {
            // An episode plug without its link has nothing to play by.
            if (auto self = weak.lock()) self->playPodcastEpisode(plug);
            return;
        }
        // Not kept; a failed request plays nothing and shows nothing.
        ProgramAPIServiceRX::fetchProgramWithPath(*plug.links().episodeLink(), true)
            .subscribe([weak, sectionTitle, position](const std::shared_ptr<ProgramDO>& program) {
                if (!program) return;
                // The label joins id and section title: id "abc" in section "News" is tracked as
                // "abc;News", with the tile's position as the value. This happens even if the page
                // has gone meanwhile; playback does not.
                if (const auto id = program->programId())
                    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::DISCOVER(),
                                                                    TrackerActions::PROGRAM_SELECT(),
                                                                    *id + ";" + sectionTitle, double(position));
                if (auto self = weak.lock()) self->playItemWithProgram(*program);
            });
    });
}

void DiscoverViewController::setupOnOpenSeriesWithCell(DiscoverSectionTableViewCell& cell, const std::string& sectionTitle) {
    auto weak = weakSelf();
    cell.setOnOpenSeriesOrPodcast([weak, sectionTitle](const std::string& seriesOrPodcastId, const std::optional<std::string>&,
                                                       const std::optional<std::string>&, long position,
                                                       const std::optional<std::string>& title, bool isPodcast) {
        // The step holds what it opens, not the page.
        base::RunLoop::main().after(kOpenDelay, [weak, seriesOrPodcastId, position, title, isPodcast, sectionTitle] {
            // Without a title the tap goes untracked, but the page still opens.
            if (title)
                CommonTracker::shared()->trackEventWithCategory(TrackerCategories::DISCOVER(),
                                                                TrackerActions::SERIES_SELECT(),
                                                                *title + ";" + sectionTitle, double(position));
            // The navigation controller is looked up at the moment of the push, after the delay,
            // so nothing is pushed if the page has been freed or taken out of its navigation stack
            // by then.
            auto push = [weak](const std::shared_ptr<SeriesPageViewController>& page) {
                auto self = weak.lock();
                auto* nav = self ? self->navigationController() : nullptr;
                if (nav && page) nav->pushViewController(page, true);
            };
            // One string serves both cases: a link for a podcast, an id for a series. isPodcast
            // alone decides how it is read.
            push(isPodcast ? SeriesPageViewController::initWithPodcastLink(seriesOrPodcastId)
                           : SeriesPageViewController::initWithSeriesId(seriesOrPodcastId));
        });
    });
}

void DiscoverViewController::playItemWithProgram(const ProgramDO& program) {
    const auto programId = program.programId();
    if (!programId) return;
    // A copy for the delayed block, which may run after the caller's programme is gone.
    const std::string id = *programId;
    const auto status = DownloadManager::shared()->downloadStatusEnumWithProgramId(id);
    // Comes before the other branches, so tapping the current item only pauses or resumes it and
    // never raises the cover or restarts it, downloaded or not.
    if (toggleWhenCurrent(id)) return;
    if (status == DownloadStatus::Downloaded) {
        playDownloadedUnderCover(id);
        return;
    }
    if (PlayerInterface::shared()->isConnectedToCastDevice()) {
        // Set before the play call so that the refusal is already in force when the container
        // starts the item.
        PlayerContainer::shared()->setRefuseToOpenFullScreen(true);
        PlayerContainer::shared()->playProgramById(id, HistoryManager::playedDurationForProgramId(id), true);
        return;
    }
    showCover();
    // The played position is read when the block runs, not at the tap, so it reflects the history
    // as it stands after the delay.
    base::RunLoop::main().after(kPlayDelay, [id] {
        PlayerContainer::shared()->playProgramById(id, HistoryManager::playedDurationForProgramId(id), true);
    });
}

// Id, episode, title and audio link are all required; if one is missing the tap does nothing. The
// image address is optional.
void DiscoverViewController::playPodcastEpisode(const DiscoverPlug& plug) {
    const auto id = plug.itemId();
    const auto& episode = plug.podcastEpisode();
    const auto title = episode && episode->titles() ? episode->titles()->title() : std::nullopt;
    const auto& link = plug.links().audioDownloadLink();
    if (!id || !episode || !title || !link) return;
    // Built from the plug up front, so the delayed block holds the finished request and needs
    // neither the plug nor the page.
    auto request = PodcastPlaybackObject::initWithPodcastId(*id, *link, *title, episode->imageUrlString());
    const auto status = DownloadManager::shared()->downloadStatusEnumWithProgramId(*id);
    if (toggleWhenCurrent(*id)) return;
    if (status == DownloadStatus::Downloaded) {
        playDownloadedUnderCover(*id);
        return;
    }
    if (PlayerInterface::shared()->isConnectedToCastDevice()) {
        PlayerContainer::shared()->setRefuseToOpenFullScreen(true);
        PlayerContainer::shared()->playPodcast(request);
        return;
    }
    showCover();
    base::RunLoop::main().after(kPlayDelay, [request] { PlayerContainer::shared()->playPodcast(request); });
}

// ---- Error panels

const std::shared_ptr<ErrorView>& DiscoverViewController::errorView() {
    if (!errorView_) errorView_ = ui::View::make<ErrorView>();
    return errorView_;
}

// Used for the page's panel and the rows' panels, which therefore show the same words whatever
// went wrong.
void DiscoverViewController::setErrorTexts(ErrorView& panel) const {
    const auto& bundle = base::Bundle::main();
    panel.headerLabel()->setText(std::string(kErrorHeadingPrefix) + bundle->localizedString(kErrorHeadingKey));
    panel.messageLabel()->setText(bundle->localizedString(kErrorMessageKey));
    panel.tryAgainButton()->setTitle(bundle->localizedString(kTryAgainKey), ui::ControlState::Normal);
    panel.headerLabel()->setAccessibilityIdentifier(kErrorHeadingIdentifier);
    panel.tryAgainButton()->setAccessibilityIdentifier(kTryAgainIdentifier);
}

void DiscoverViewController::showError() {
    if (!tableView_) return;
    LoaderEnabled::removeLoader(*tableView_);
    const auto& panel = errorView();
    // Has to be read before addSubview, which makes the answer true in every case. It keeps the
    // constraints from being activated a second time when the kept panel is shown again.
    const bool placed = panel->superview() == view().get();
    view()->addSubview(panel);
    panel->setHidden(false);
    setErrorTexts(*panel);
    if (!placed) {
        // Otherwise constraints derived from the panel's frame would compete with the four below.
        panel->setTranslatesAutoresizingMaskIntoConstraints(false);
        ui::LayoutConstraint::activate({
            panel->centerXAnchor().constraintEqualTo(view()->centerXAnchor()),
            panel->centerYAnchor().constraintEqualTo(view()->centerYAnchor()),
            panel->widthAnchor().constraintEqualToConstant(kErrorPanelSide),
            panel->heightAnchor().constraintEqualToConstant(kErrorPanelSide),
        });
    }
    view()->layoutIfNeeded();
    auto weak = weakSelf();
    // The panel is owned by the page, so its handler holds the page weakly. Hiding the panel keeps
    // it in place for the next failure.
    panel->setOnTryAgain([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->errorView()->setHidden(true);
        self->fetchData();
    });
}

void DiscoverViewController::dismissError() {
    // Tests the field rather than calling errorView(), which would make a panel just to hide it.
    if (errorView_) errorView_->setHidden(true);
}

// Makes a new panel for each failure, sized to cover the whole row. The error itself is not used.
void DiscoverViewController::showErrorOnCell(DiscoverSectionTableViewCell& cell, const base::ErrorPtr&,
                                             std::function<void()> onTryAgain) {
    auto panel = ui::View::make<ErrorView>();
    setErrorTexts(*panel);
    panel->setTranslatesAutoresizingMaskIntoConstraints(false);
    cell.addSubview(panel);
    // The row remembers its panel so that the try-again block in setupCellWithLookup can find and
    // remove it.
    cell.setErrorView(panel);
    ui::LayoutConstraint::activate({
        panel->centerXAnchor().constraintEqualTo(cell.centerXAnchor()),
        panel->centerYAnchor().constraintEqualTo(cell.centerYAnchor()),
        panel->widthAnchor().constraintEqualTo(cell.widthAnchor()),
        panel->heightAnchor().constraintEqualTo(cell.heightAnchor()),
    });
    panel->setOnTryAgain(std::move(onTryAgain));
}

}  // namespace radio
