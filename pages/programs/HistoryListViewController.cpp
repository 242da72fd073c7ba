/*
 * Feeds a table with a history section and, while downloads are enabled, a downloads section. Row
 * 0 of a section is its header, so item i sits in row i + 1, and an empty section shows a status
 * row in row 1; counts, cells and animated updates all rely on this layout. History is read from
 * the store on request and play or pause events reload the table, while downloads arrive through a
 * subscription and are compared with the previous list to animate the change. Scrolling moves the
 * row pictures and, during a drag, also shows or hides the root navigation bar.
 */
#include "pages/programs/HistoryListViewController.h"

#include "core/RuntimeSettings.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "pages/live/FrontPageViewController.h"
#include "pages/programs/HistoryListItemView.h"
#include "pages/programs/HistoryListTableViewCell.h"
#include "pages/programs/HistorySectionHeaderCellTableViewCell.h"
#include "pages/programs/VoiceOverPaging.h"
#include "playback/PlayerContainer.h"
#include "services/HistoryManager.h"
#include "services/ProgramDOHistoryEntry.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/ComponentView.h"
#include "uikit/FeedbackTableViewCell.h"
#include "uikit/FeedbackView.h"
#include "uikit/HexColor.h"

#include "base/Bundle.h"
#include "ui/Accessibility.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <algorithm>
#include <set>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(HistoryListViewController, ui::ViewController,
    cls.connections().outlet("tableView", &HistoryListViewController::tableView_);
)

namespace {

using Items = std::vector<std::shared_ptr<OfflineMediaObject>>;

// Newest download first; items without a time come last.
Items newestFirst(Items items) {
    // Two items without a time count as equal and keep their order, because the sort is stable; a
    // null item counts as one without a time. Times of 100, none and 300 come out as 300, 100,
    // none.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        const auto ta = a ? a->downloadTimestamp() : std::nullopt;
        const auto tb = b ? b->downloadTimestamp() : std::nullopt;
        if (!ta || !tb) return ta.has_value() && !tb.has_value();
        return tb->timeIntervalSince1970() < ta->timeIntervalSince1970();
    });
    return items;
}

// Whether every item has an id of its own: only then can rows be matched
// between two lists by their items.
bool matchable(const Items& items) {
    // Inserting an id a second time reports false, so the ids a, b, a fail at the third item.
    std::set<std::string> ids;
    for (const auto& item : items) {
        if (!item || !item->id() || !ids.insert(*item->id()).second) return false;
    }
    return true;
}

// Null entries in the list never match. Each call walks the list, so comparing two lists takes
// time in proportion to the product of their lengths.
bool contains(const Items& items, const OfflineMediaObject& item) {
    return std::any_of(items.begin(), items.end(), [&](const auto& other) { return other && item.isEqual(other.get()); });
}

}  // namespace

HistoryListViewController::~HistoryListViewController() = default;

std::weak_ptr<HistoryListViewController> HistoryListViewController::weakSelf() {
    return std::static_pointer_cast<HistoryListViewController>(sharedFromThis());
}

// Asks the setting anew on each call, so the section count, the row counts and the handling of new
// downloads follow its value at that moment.
bool HistoryListViewController::showsDownloads() const { return RuntimeSettings::downloadsEnabled(); }

// ---- Start

void HistoryListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setUpTable();
    history_ = HistoryManager::getProgramHistory();
    // Turns the stored order round, so that the entry stored last is on top: a, b, c becomes c, b,
    // a. The limit on shown rows therefore cuts off those stored first.
    std::reverse(history_.begin(), history_.end());
    auto weak = weakSelf();
    // The observer holds the controller weakly, so being registered with the shared player doesn't
    // keep the page alive.
    playPauseObserver_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->playPauseUpdated(n);
    });
    // While downloads are off the list has no section for them and takes
    // nothing from the offline store.
    if (showsDownloads()) subscribeToDownloads();
}

void HistoryListViewController::subscribeToDownloads() {
    auto weak = weakSelf();
    // The subscription ends with the controller's lifetime, and values are moved to the main
    // thread because they change the table. Each list is sorted before it is stored, so old and
    // new lists have the same order, on which the animated update depends.
    DownloadManager::shared()
        ->downloadedObjectsValues()
        .takeUntil(lifetime_.ended())
        .observeOnMain()
        .subscribe([weak](const DownloadManager::DownloadedObjects& objects) {
            if (auto self = weak.lock()) self->setOfflineObjects(newestFirst(objects));
        });
}

void HistoryListViewController::setUpTable() {
    auto table = tableView();
    if (!table) return;
    // The cell classes must be registered under their identifiers before the table asks for its
    // first cell, as dequeuing by index path requires it.
    table->registerNib("HistoryListTableViewCell", HistoryListTableViewCell::kReuseIdentifier);
    table->registerNib("HistorySectionHeaderCellTableViewCell", HistorySectionHeaderCellTableViewCell::kReuseIdentifier);
    table->registerNib("FeedbackTableViewCell", FeedbackTableViewCell::kReuseIdentifier);
    table->setBackgroundColor(HexColor::colorWithRGB(kBackgroundColor));
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // The table keeps these closures, so they hold the controller weakly to avoid a cycle of
    // ownership. Once it is gone they answer with zero sections and rows, no height and no cell.
    auto weak = weakSelf();
    table->number_of_sections = [weak](ui::TableView&) {
        auto self = weak.lock();
        return self ? self->numberOfSections() : 0L;
    };
    table->number_of_rows_in_section = [weak](ui::TableView&, long section) {
        auto self = weak.lock();
        return self ? self->numberOfRowsInSection(section) : 0L;
    };
    table->height_for_row = [weak](ui::TableView&, ui::IndexPath path) {
        auto self = weak.lock();
        return self ? self->heightForRow(path) : 0.0;
    };
    table->cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRow(t, path) : nullptr;
    };
    // No row stays selected; playing, opening and deleting are done by the buttons inside the row.
    table->did_select_row = [](ui::TableView& t, ui::IndexPath path) { t.deselectRowAtIndexPath(path, true); };
    table->did_scroll = [weak](ui::ScrollView& scroll) {
        auto self = weak.lock();
        if (!self) return;
        // The finger's moves drive the bar. Once it lets go the drag has no
        // direction any more: the list glides on with the bar as the drag
        // left it, and, as after any other move (a reload, a scroll from
        // code), only the pictures follow.
        if (scroll.isDragging())
            self->scrollViewDidScroll(scroll);
        else
            self->updateChildViewsOfClass(HistoryListItemView::viewClass(), scroll);
    };
    // Answering false tells the system that the scroll gesture wasn't handled here.
    table->on_accessibilityScroll = [weak](int direction) {
        auto self = weak.lock();
        return self && self->accessibilityScroll(direction);
    };
}

void HistoryListViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // The reload sets the visible rows up again, so played shares that changed while another page
    // was in front are read anew.
    renderViews();
}

// ---- Redrawing

void HistoryListViewController::refreshContent() {
    historyUpdated();
    // Unlike historyUpdated alone, this also settles the navigation bar by the rules of
    // scrollViewDidScroll.
    if (auto table = tableView()) scrollViewDidScroll(*table);
}

void HistoryListViewController::historyUpdated() {
    history_ = HistoryManager::getProgramHistory();
    std::reverse(history_.begin(), history_.end());
    renderViews();
}

void HistoryListViewController::renderViews() {
    auto table = tableView();
    if (!table) return;
    // Cells are filled by the reload, and only then are their pictures placed for the current
    // scroll position.
    table->reloadData();
    updateChildViewsOfClass(HistoryListItemView::viewClass(), *table);
}

void HistoryListViewController::updateChildViewsOfClass(const ui::ViewClass& cls, ui::View& data) {
    // The rows are reached through ComponentView's respondToParentScrollView, so a class outside
    // that family is turned away at once.
    if (!cls.isSubclassOf(ComponentView::viewClass())) return;
    auto table = tableView();
    if (!table) return;
    for (const auto& cell : table->visibleCells()) {
        // The row is found by its tag in the content view. Cells without such a view, or with one
        // of another class, are passed over, so headers and status rows need no case of their own.
        auto* view = cell->contentView()->viewWithTag(HistoryListTableViewCell::kItemViewTag);
        if (view && view->isa().isSubclassOf(cls))
            if (auto* component = dynamic_cast<ComponentView*>(view)) component->respondToParentScrollView(&data);
    }
}

// Reloading runs each visible row's set-up again, which refreshes its icon and restarts the
// polling for the item that is now current.
void HistoryListViewController::playPauseUpdated(const base::Notification&) { renderViews(); }

// ---- Downloads

void HistoryListViewController::setOfflineObjects(std::vector<std::shared_ptr<OfflineMediaObject>> objects) {
    // The new list has to be in place before the table is touched, since the table asks for row
    // counts while it updates. The old one is kept aside for the comparison.
    auto old = std::move(offlineObjects_);
    offlineObjects_ = std::move(objects);
    auto table = tableView();
    if (!table || !showsDownloads()) return;
    // Rows are matched by their items' ids: without an id for every item,
    // or with one id twice, only a reload shows the list right.
    if (old.empty() || !matchable(old) || !matchable(offlineObjects_)) {
        // An empty old list also ends here: row 1 then held the status row, which belongs to no
        // item and so has no place in the comparison.
        table->reloadData();
        return;
    }
    animateUpdateOfTableViewWithOldData(old, offlineObjects_);
}

void HistoryListViewController::animateUpdateOfTableViewWithOldData(const Items& oldData, const Items& newData) {
    auto table = tableView();
    if (!table) return;
    // Deletions are numbered by the old list and insertions by the new one, as a table's batch
    // update expects. From a, b, c to d, a, c, row 2 goes (b) and row 1 comes (d), so the section
    // keeps 4 rows, the header included. Rows in both lists are neither moved nor redrawn, which
    // is right only because both lists are sorted alike.
    std::vector<ui::IndexPath> deletions, insertions;
    for (std::size_t i = 0; i < oldData.size(); ++i)
        if (oldData[i] && !contains(newData, *oldData[i])) deletions.push_back({kDownloadsSection, long(i) + 1});
    for (std::size_t j = 0; j < newData.size(); ++j)
        if (newData[j] && !contains(oldData, *newData[j])) insertions.push_back({kDownloadsSection, long(j) + 1});

    table->beginUpdates();
    if (newData.empty()) {
        // The section keeps its header and shows the status row in row 1.
        std::vector<ui::IndexPath> beyondFirst;
        // Starts at the second item, because the first one's row is reloaded as the status row
        // instead of being deleted. With three old items rows 2 and 3 go, and 4 rows become 2:
        // header and status.
        for (std::size_t i = 1; i < oldData.size(); ++i) beyondFirst.push_back({kDownloadsSection, long(i) + 1});
        if (!beyondFirst.empty()) table->deleteRowsAtIndexPaths(beyondFirst, ui::TableViewRowAnimation::Fade);
        table->reloadRowsAtIndexPaths({{kDownloadsSection, 1}}, ui::TableViewRowAnimation::Fade);
    } else {
        if (!deletions.empty()) table->deleteRowsAtIndexPaths(deletions, ui::TableViewRowAnimation::Fade);
        if (!insertions.empty()) table->insertRowsAtIndexPaths(insertions, ui::TableViewRowAnimation::Right);
    }
    // If the batch ends in an error, a full reload brings the table back in line with the lists.
    if (auto error = table->endUpdates()) table->reloadData();
}

// ---- The table

long HistoryListViewController::numberOfSections() const { return showsDownloads() ? 2 : 1; }

// The first 1 is the header, and an empty list still counts one row for the status cell. No
// entries thus give 2 rows, as does a single entry. cellForRow makes the same test for empty and
// has to stay in step.
long HistoryListViewController::numberOfRowsInSection(long section) const {
    if (section == kHistorySection)
        return 1 + (history_.empty() ? 1 : long(std::min(history_.size(), kShownHistory)));
    if (section == kDownloadsSection && showsDownloads())
        return 1 + (offlineObjects_.empty() ? 1 : long(offlineObjects_.size()));
    return 0;
}

// A status row gets the same height as an item row, so the section doesn't jump when its first
// item replaces it.
double HistoryListViewController::heightForRow(ui::IndexPath indexPath) const {
    if (indexPath.row == 0) return HistorySectionHeaderCellTableViewCell::kRowHeight;
    return ParalaxingListItemView::getFrameHeight<HistoryListItemView>();
}

std::shared_ptr<ui::TableViewCell> HistoryListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
    if (indexPath.row == 0) return sectionHeaderCell(table, indexPath);
    if (indexPath.section == kDownloadsSection)
        return offlineObjects_.empty() ? feedbackCell(table, indexPath) : downloadCell(table, indexPath);
    return history_.empty() ? feedbackCell(table, indexPath) : historyCell(table, indexPath);
}

std::shared_ptr<ui::TableViewCell> HistoryListViewController::historyCell(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<HistoryListTableViewCell>(HistoryListTableViewCell::kReuseIdentifier, indexPath);
    if (!cell) return nullptr;
    cell->setBackgroundColor(HexColor::colorWithRGB(kBackgroundColor));
    // Row 0 went to the header before this, so the subtraction can't wrap below zero; row 1 is
    // entry 0. The check against the size leaves the row unfilled if the list is shorter than the
    // table believes.
    const std::size_t index = std::size_t(indexPath.row - 1);
    auto row = cell->historyListItemView();
    if (row && index < history_.size()) {
        row->setupWithData(history_[index]);
        // Must follow the set-up, which builds this string.
        cell->setAccessibilityLabel(row->accessibilityStringOverride());
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> HistoryListViewController::downloadCell(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
    // Uses the same cell kind as the history section, so a cell can pass from one section to the
    // other. That is why each row set-up puts both the accessory view and the delete button into
    // the state it needs.
    auto cell = table.dequeueReusableCell<HistoryListTableViewCell>(HistoryListTableViewCell::kReuseIdentifier, indexPath);
    if (!cell) return nullptr;
    cell->setBackgroundColor(HexColor::colorWithRGB(kBackgroundColor));
    const std::size_t index = std::size_t(indexPath.row - 1);
    auto row = cell->historyListItemView();
    if (row && index < offlineObjects_.size()) {
        row->setupWithOfflineData(offlineObjects_[index]);
        cell->setAccessibilityLabel(row->accessibilityStringOverride());
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> HistoryListViewController::feedbackCell(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<FeedbackTableViewCell>(FeedbackTableViewCell::kReuseIdentifier, indexPath);
    if (!cell) return nullptr;
    cell->setBackgroundColor(HexColor::colorWithRGB(kBackgroundColor));
    if (auto feedback = cell->feedbackView())
        feedback->setFeedbackTypeWithFeedbacktype(indexPath.section == kDownloadsSection ? FeedbackTypeDownloaded
                                                                                         : FeedbackTypeLatest);
    return cell;
}

std::shared_ptr<ui::TableViewCell> HistoryListViewController::sectionHeaderCell(ui::TableView& table,
                                                                                ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell<HistorySectionHeaderCellTableViewCell>(
        HistorySectionHeaderCellTableViewCell::kReuseIdentifier, indexPath);
    if (!cell) return nullptr;
    cell->setBackgroundColor(HexColor::colorWithRGB(kBackgroundColor));
    const bool downloads = indexPath.section == kDownloadsSection;
    cell->setTitle(base::Bundle::main()->localizedString(downloads ? "historylistcontroller.sectionheader.downloads"
                                                                   : "historylistcontroller.sectionheader.history"));
    // Set either way on every call, because a header cell reused from the other section brings its
    // old icon state along.
    if (auto icon = cell->iconImageView()) icon->setHidden(!downloads);
    return cell;
}

std::shared_ptr<HistoryListItemView> HistoryListViewController::getListViewForHistory(
    const std::shared_ptr<ProgramDOHistoryEntry>& entry) {
    auto row = HistoryListItemView::viewWithProgram(entry);
    auto f = row->frame();
    // This row stands outside the table, which would otherwise size it, so it takes the width of
    // the controller's view and keeps its own position and height.
    row->setFrame({f.x(), f.y(), view()->frame().width(), f.height()});
    return row;
}

// ---- Scrolling

void HistoryListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const auto& rootNav = RootViewController::shared()->navigationController();
    // Stays 0 without a pan recognizer, which the test below treats like a drag that doesn't go
    // down.
    double translation = 0;
    if (const auto& pan = scrollView.panGestureRecognizer()) translation = pan->translationInView(scrollView.superview()).y;
    auto* nav = navigationController();
    auto top = nav ? nav->topViewController() : nullptr;
    // A positive translation means the finger has moved down. A value of 12 shows the bar on the
    // front page but hides it on any other page, and 0 or less hides it everywhere. While
    // VoiceOver runs nothing is hidden here, so the bar stays within its users' reach.
    if (translation > 0 && top && top->isKindOf(FrontPageViewController::controllerClass())) {
        if (rootNav) rootNav->setNavigationBarHidden(false, true);
    } else if (!ui::Accessibility::isVoiceOverRunning()) {
        if (rootNav) rootNav->setNavigationBarHidden(true, true);
    }
    // Runs whatever became of the bar, so the pictures follow the scroll position in each case.
    updateChildViewsOfClass(HistoryListItemView::viewClass(), scrollView);
}

bool HistoryListViewController::accessibilityScroll(int direction) {
    auto table = tableView();
    return table && VoiceOverPaging::scroll(*table, direction, VoiceOverPaging::kRefocusDelay, kHistorySection);
}

std::string HistoryListViewController::accessibilityScrollStatusForScrollView(ui::ScrollView&) {
    // The status is worked out from the controller's own table and not from the scroll view passed
    // in; without a table it is empty.
    auto table = tableView();
    return table ? VoiceOverPaging::status(*table, kHistorySection) : std::string();
}

}  // namespace radio
