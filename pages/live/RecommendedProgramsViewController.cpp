/*
 * Fills a table with plugs followed by recommended programmes, which two managers fetch separately
 * and deliver as notifications. Each answer waits in update until the other list is there too; the
 * merged list built then is what the row count, heights and cells are read from. A waiting view
 * and a no-answer view cover the time before the merge and the case of an empty result. Scrolling
 * passes the table to the visible cards and also decides whether the navigation bar shows.
 */
#include "pages/live/RecommendedProgramsViewController.h"

#include "core/OvPropertyMappedObject.h"
#include "core/PlugDO.h"
#include "core/ProgramDO.h"
#include "pages/live/FrontPageViewController.h"
#include "pages/live/PlugItemView.h"
#include "pages/live/ProgramListItemView.h"
#include "pages/live/RecommendedProgramsPlugCell.h"
#include "pages/live/RecommendedProgramsProgramCell.h"
#include "playback/PlayerContainer.h"
#include "services/PlugsManager.h"
#include "services/RecommendedProgramsManager.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/ComponentView.h"
#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackView.h"
#include "uikit/YoxButton.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Accessibility.h"
#include "ui/GestureRecognizer.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <algorithm>
#include <cstdio>

namespace radio {

// The interface file binds to these strings, so a renamed outlet or action must be renamed in both
// places.
UI_DEFINE_CONTROLLER_CLASS(RecommendedProgramsViewController, ui::ViewController,
    cls.connections()
        .outlet("tableView", &RecommendedProgramsViewController::tableView_)
        .outlet("waiting", &RecommendedProgramsViewController::waiting_)
        .outlet("noAnswer", &RecommendedProgramsViewController::noAnswer_)
        .outlet("tryagainButton", &RecommendedProgramsViewController::tryagainButton_)
        .action("tryAgain:", &RecommendedProgramsViewController::tryAgainPressed);
)

RecommendedProgramsViewController::~RecommendedProgramsViewController() = default;

void RecommendedProgramsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The table's closures and the listeners hold the controller weakly; a strong capture in the
    // table would form a cycle with the view the controller owns.
    std::weak_ptr<RecommendedProgramsViewController> weak =
        std::static_pointer_cast<RecommendedProgramsViewController>(sharedFromThis());
    if (auto table = tableView()) {
        table->registerClass<RecommendedProgramsPlugCell>(kPlugCellIdentifier);
        table->registerClass<RecommendedProgramsProgramCell>(kProgramCellIdentifier);
        table->number_of_sections = [](ui::TableView&) { return 1L; };
        // Until both lists have answered there is no merged list, and the table reports 0 rows.
        table->number_of_rows_in_section = [weak](ui::TableView&, long) {
            auto self = weak.lock();
            return self && self->combinedRecommendations_ ? long(self->combinedRecommendations_->size()) : 0L;
        };
        table->height_for_row = [weak](ui::TableView&, ui::IndexPath path) {
            auto self = weak.lock();
            return self ? self->heightForRow(path.row) : 0.0;
        };
        table->cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto self = weak.lock();
            return self ? self->cellForRow(t, path.row) : nullptr;
        };
        // A selection opens nothing from here; it only clears the row's highlight.
        table->did_select_row = [](ui::TableView& t, ui::IndexPath path) { t.deselectRowAtIndexPath(path, true); };
        table->did_scroll = [weak](ui::ScrollView& scrolled) {
            if (auto self = weak.lock()) self->scrollViewDidScroll(scrolled);
        };
        table->on_accessibilityScroll = [weak](int direction) {
            auto self = weak.lock();
            return self && self->accessibilityScroll(direction);
        };
    }
    // All three start unset rather than empty: unset means no answer yet, while an empty list
    // means an answer without rows.
    plugsData_.reset();
    recommendedData_.reset();
    combinedRecommendations_.reset();

    // Each listener is registered before its fetch starts, so an answer that comes at once still
    // finds someone to receive it.
    recommendedListener_ = RecommendedProgramsManager::listen([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->recommendedUpdated(n);
    });
    RecommendedProgramsManager::fetchRecommendedPrograms();
    plugsListener_ = PlugsManager::listen([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->plugsUpdated(n);
    });
    PlugsManager::fetchPlugs();
    playPauseObserver_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->playPauseUpdated(n);
    });

    const auto& bundle = base::Bundle::main();
    if (auto button = tryagainButton()) {
        button->layer()->setCornerRadius(kTryAgainCornerRadius);
        button->setTitle(bundle->localizedString("recommendedprograms.tryagain"), ui::ControlState::Normal);
        button->setAccessibilityLabel(bundle->localizedString("recommendedprograms.tryagain.accessibility"));
        // The button stays hidden until showNoAnswer brings it up together with its view.
        button->setHidden(true);
    }
    scheduleDelayedLoader();
    base::RunLoop::main().after(kFeedbackSetupDelay, weak, [weak] {
        if (auto self = weak.lock()) self->setupFeedback();
    });
    if (waiting_) {
        waiting_->setFeedbackTypeWithFeedbacktype(FeedbackTypeWaiting);
        waiting_->setAccessibilityLabel(bundle->localizedString("recommendedprograms.waiting.accessibility"));
    }
    if (noAnswer_) {
        noAnswer_->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
        noAnswer_->setAccessibilityLabel(bundle->localizedString("recommendedprograms.nocontact.accessibility"));
    }
}

void RecommendedProgramsViewController::scheduleDelayedLoader() {
    std::weak_ptr<RecommendedProgramsViewController> weak =
        std::static_pointer_cast<RecommendedProgramsViewController>(sharedFromThis());
    // On the first load, if both answers arrive within kWaitingDelay, delayedLoader finds a merged
    // list and shows nothing, so a quick load does not flash the waiting view.
    base::RunLoop::main().after(kWaitingDelay, weak, [weak] {
        if (auto self = weak.lock()) self->delayedLoader();
    });
}

gfx::Point RecommendedProgramsViewController::statusPoint() const {
    auto table = tableView();
    if (!table) return {};
    // Subtracting the frame's origin turns the centre's x into the table's own coordinates: a
    // table at x 20 and 320 wide has its centre at 180, which gives 160, half its width.
    return {table->center().x - table->frame().x(), table->center().y - kFeedbackRise};
}

void RecommendedProgramsViewController::setupFeedback() {
    // Only the horizontal position is corrected; each status view keeps the y it already has. This
    // runs after kFeedbackSetupDelay rather than in viewDidLoad, where the table may not have its
    // final width yet.
    const double x = statusPoint().x;
    for (const auto& status : {waiting_, noAnswer_})
        if (status) status->setCenter({x, status->center().y});
}

void RecommendedProgramsViewController::delayedLoader() {
    auto table = tableView();
    // The timer cannot be relied on to fire before the answers, so the state is checked again
    // here. A merged list, even an empty one, means the wait is over.
    if (!table || !waiting_ || combinedRecommendations_) return;
    // A superview means the no-answer view is on screen, and the two status views share the same
    // point.
    if (noAnswer_ && noAnswer_->superview()) return;
    FeedbackHelper::presentView(waiting_, table, statusPoint());
}

void RecommendedProgramsViewController::recommendedUpdated(const base::Notification& notification) {
    std::vector<std::shared_ptr<ProgramDO>> list;
    // An error becomes an empty list, not nullopt, so a failed fetch still counts as an answer.
    // Otherwise one failing service would keep the other's rows from ever showing.
    if (!RecommendedProgramsManager::isError(notification.userInfo))
        list = OvPropertyMappedObject::recordsOf<ProgramDO>(RecommendedProgramsManager::data(notification.userInfo));
    update(std::move(list), std::nullopt);
}

void RecommendedProgramsViewController::plugsUpdated(const base::Notification& notification) {
    std::vector<std::shared_ptr<PlugDO>> list;
    // As with the programmes, a failure counts as zero plugs; the no-answer view appears only when
    // both lists turn out empty.
    if (!PlugsManager::isError(notification.userInfo))
        list = OvPropertyMappedObject::recordsOf<PlugDO>(PlugsManager::data(notification.userInfo));
    update(std::nullopt, std::move(list));
}

// A nullopt argument means that this call brings no news of that list, and the stored one stays.
// The order in which the two services answer therefore does not matter.
void RecommendedProgramsViewController::update(std::optional<std::vector<std::shared_ptr<ProgramDO>>> recommended,
                                               std::optional<std::vector<std::shared_ptr<PlugDO>>> plugs) {
    if (recommended) recommendedData_ = std::move(recommended);
    if (plugs) plugsData_ = std::move(plugs);
    if (!plugsData_ || !recommendedData_) return;
    // The rows are rebuilt from both stored lists each time, so a repeated answer replaces its
    // part instead of adding to it. With 2 plugs and 5 programmes, rows 0 and 1 are plugs and rows
    // 2 to 6 programmes.
    std::vector<base::Value> rows;
    for (const auto& plug : *plugsData_) rows.emplace_back(plug);
    for (const auto& program : *recommendedData_) rows.emplace_back(program);
    combinedRecommendations_ = std::move(rows);
    renderViews();
}

void RecommendedProgramsViewController::hideStatusViews() {
    if (waiting_) FeedbackHelper::dismissView(waiting_);
    if (noAnswer_) FeedbackHelper::dismissView(noAnswer_);
    if (auto button = tryagainButton()) button->setHidden(true);
}

void RecommendedProgramsViewController::showNoAnswer() {
    auto table = tableView();
    // Without the table or the view the button stays hidden too, so it never appears without its
    // message.
    if (!table || !noAnswer_) return;
    FeedbackHelper::presentView(noAnswer_, table, statusPoint());
    if (auto button = tryagainButton()) button->setHidden(false);
}

// Serves both new data and play state changes, so it must be repeatable: the status views are
// cleared first, and the no-answer view is put back if the list is still empty.
void RecommendedProgramsViewController::renderViews() {
    hideStatusViews();
    // Before both lists have answered there is nothing to judge yet.
    if (combinedRecommendations_ && combinedRecommendations_->empty()) showNoAnswer();
    auto table = tableView();
    if (!table) return;
    table->reloadData();
    // The reload comes first, so the cards that then receive the table are those of the current
    // rows. There is one pass per card class because the rows mix both.
    updateChildViewsOfClass(ProgramListItemView::viewClass(), *table);
    updateChildViewsOfClass(PlugItemView::viewClass(), *table);
}

// No row is singled out for the change; the whole table is redrawn from the merged list already
// held.
void RecommendedProgramsViewController::playPauseUpdated(const base::Notification&) { renderViews(); }

// The answers return through the listeners made in viewDidLoad, so none are added here. Hiding the
// button also prevents a second press until the no-answer view is shown again.
void RecommendedProgramsViewController::tryAgain(ui::Control*) {
    RecommendedProgramsManager::fetchRecommendedPrograms();
    if (noAnswer_) FeedbackHelper::dismissView(noAnswer_);
    if (auto button = tryagainButton()) button->setHidden(true);
    scheduleDelayedLoader();
    PlugsManager::fetchPlugs();
}

void RecommendedProgramsViewController::refreshContent() {
    // Fetches nothing: it runs the scroll handling once at the current position, which settles the
    // navigation bar and updates the visible cards.
    if (auto table = tableView()) scrollViewDidScroll(*table);
}

double RecommendedProgramsViewController::heightForRow(long row) const {
    // The table can ask with a row that the present list does not have; such a row gets height 0,
    // and cellForRow gives it a blank cell under the same test.
    if (!combinedRecommendations_ || row < 0 || std::size_t(row) >= combinedRecommendations_->size()) return 0;
    const auto& record = (*combinedRecommendations_)[std::size_t(row)];
    // The record's type picks the card class whose height is used, and cellForRow makes the same
    // choice. The two must agree, or a card would be laid out at the wrong height.
    if (record.objectAs<PlugDO>()) return ParalaxingListItemView::getFrameHeight<PlugItemView>();
    return ParalaxingListItemView::getFrameHeight<ProgramListItemView>();
}

std::shared_ptr<ui::TableViewCell> RecommendedProgramsViewController::cellForRow(ui::TableView& table, long row) {
    if (!combinedRecommendations_ || row < 0 || std::size_t(row) >= combinedRecommendations_->size())
        return std::make_shared<ui::TableViewCell>();
    const auto& record = (*combinedRecommendations_)[std::size_t(row)];
    const ui::IndexPath path{0, row};
    // A cell handed out for a row has the row's size before it is filled,
    // so that a new card takes the row's bounds.
    const gfx::Rect rowBounds(0, 0, table.frame().width(), heightForRow(row));
    if (auto plug = record.objectAs<PlugDO>()) {
        auto cell = table.dequeueReusableCell<RecommendedProgramsPlugCell>(kPlugCellIdentifier, path);
        if (!cell) return std::make_shared<ui::TableViewCell>();
        cell->setFrame(rowBounds);
        cell->setPlugDO(plug);
        // The label is read after the record is set, because the card exists only from then on and
        // its text has to belong to this row.
        cell->setAccessibilityLabel(cell->plugItemView()->accessibilityStringOverride());
        return cell;
    }
    auto cell = table.dequeueReusableCell<RecommendedProgramsProgramCell>(kProgramCellIdentifier, path);
    if (!cell) return std::make_shared<ui::TableViewCell>();
    cell->setFrame(rowBounds);
    if (auto program = record.objectAs<ProgramDO>()) {
        cell->setProgramDO(program);
        cell->setAccessibilityLabel(cell->programListItemView()->accessibilityStringOverride());
    }
    return cell;
}

void RecommendedProgramsViewController::updateChildViewsOfClass(const ui::ViewClass& cls, ui::TableView& table) {
    if (!cls.isSubclassOf(ComponentView::viewClass())) return;
    for (const auto& cell : table.visibleCells()) {
        // viewWithTag also searches nested views, so the superview test below makes sure that the
        // view found is the card itself and not something deeper with the same tag.
        auto* item = cell->contentView()->viewWithTag(kItemTag);
        auto* component = dynamic_cast<ComponentView*>(item);
        // Cards of the other class are passed over here and handled by the caller's second call.
        if (component && component->superview() == cell->contentView().get() && component->isKindOf(cls))
            component->respondToParentScrollView(&table);
    }
}

void RecommendedProgramsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const auto& nav = RootViewController::shared()->navigationController();
    auto* own = navigationController();
    auto visible = own ? own->visibleViewController() : nullptr;
    const bool onFrontPage = visible && visible->isKindOf(FrontPageViewController::controllerClass());
    const auto& pan = scrollView.panGestureRecognizer();
    // A positive translation means the finger has moved down, towards the start of the list. A
    // translation of 0 counts as not dragging down.
    const bool draggingDown = pan && pan->translationInView(scrollView.superview()).y > 0;
    if (nav) {
        // The bar returns only for a downward drag on the front page. In the other cases it hides,
        // except under VoiceOver, where it is left as it is so that its buttons do not vanish from
        // the reader.
        if (draggingDown && onFrontPage)
            nav->setNavigationBarHidden(false, true);
        else if (!ui::Accessibility::isVoiceOverRunning())
            nav->setNavigationBarHidden(true, true);
    }
    if (auto* table = dynamic_cast<ui::TableView*>(&scrollView)) {
        updateChildViewsOfClass(ProgramListItemView::viewClass(), *table);
        updateChildViewsOfClass(PlugItemView::viewClass(), *table);
    }
}

bool RecommendedProgramsViewController::accessibilityScroll(int direction) {
    if (direction != kScrollUp && direction != kScrollDown) return false;
    auto table = tableView();
    if (!table) return false;
    const long rows = table->numberOfRowsInSection(0);
    // An empty table counts as handled. The early return also keeps the clamp below valid, since
    // its upper bound would otherwise be -1, under its lower bound of 0.
    if (rows <= 0) return true;
    // Screens taller than 600 points move three rows at a time, others two.
    const long step = ui::Screen::main()->bounds().height() > 600 ? 3 : 2;
    const auto visible = table->indexPathsForVisibleRows();
    const long first = visible.empty() ? 0 : visible.front().row;
    // With 10 rows, a step of 3 and row 4 on top, down goes to row 7 and up to row 1. From row 8,
    // down would give 11 and is held at 9.
    const long target = std::clamp(direction == kScrollUp ? first - step : first + step, 0L, rows - 1);
    // The jump is not animated, so the table is already at its new place when the delayed block
    // looks up the visible rows.
    table->scrollToRowAtIndexPath({0, target}, ui::TableViewScrollPosition::Top, false);
    std::weak_ptr<ui::TableView> weakTable = table;
    base::RunLoop::main().after(kRefocusDelay, std::weak_ptr<const void>(weakTable), [weakTable] {
        auto t = weakTable.lock();
        if (!t) return;
        const auto rowsInView = t->indexPathsForVisibleRows();
        auto cell = rowsInView.empty() ? nullptr : t->cellForRowAtIndexPath(rowsInView.front());
        // Posting the cell with the layout change moves VoiceOver's focus to the first visible
        // row; otherwise it could stay with a row that has scrolled away.
        ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged, cell);
    });
    return true;
}

std::string RecommendedProgramsViewController::accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView) {
    auto* table = dynamic_cast<ui::TableView*>(&scrollView);
    if (!table) return {};
    const auto visible = table->indexPathsForVisibleRows();
    // Rows are spoken from 1, so visible rows 3 to 7 of 20 give "rader 4 til 8 av 20". With
    // nothing visible both ends are 0.
    const long first = visible.empty() ? 0 : visible.front().row + 1;
    const long last = visible.empty() ? 0 : visible.back().row + 1;
    // Three 64-bit numbers take at most 60 characters and the fixed words 15, so 96 bytes hold the
    // longest text.
    char text[96];
    std::snprintf(text, sizeof text, "rader %ld til %ld av %ld", first, last, table->numberOfRowsInSection(0));
    return text;
}

}  // namespace radio
