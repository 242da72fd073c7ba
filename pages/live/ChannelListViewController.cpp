/*
 * Shows the live channels as a table of cards, most recently played first, and carries out
 * requests to play one of them. Lists from ChannelListManager are kept whole in epgItems_;
 * createData derives the rows in parentChannelEpgItems_ from them, and renderViews reloads the
 * table, which gets its cards from cellForRow. Play/pause changes reload without sorting, while
 * the update block handed to the cards sorts again. District channels get no row of their own but
 * stay in epgItems_ for the chooser and the parent channel's card. Requests through whenReady wait
 * for a first answer, be it a list or an error.
 */
#include "pages/live/ChannelListViewController.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/RuntimeSettings.h"
#include "pages/live/ChannelListItemView.h"
#include "pages/live/ChannelListTableViewCell.h"
#include "pages/live/FrontPageViewController.h"
#include "pages/live/SelectDistrictChannelViewController.h"
#include "playback/PlayerContainer.h"
#include "services/ChannelListManager.h"
#include "services/HistoryManager.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackView.h"
#include "uikit/YoxButton.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "base/UserDefaults.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <algorithm>

namespace radio {

// The cast picks the tryAgain overload that takes a control, since the name alone is ambiguous
// next to the one without arguments.
UI_DEFINE_CONTROLLER_CLASS(ChannelListViewController, ui::ViewController,
    cls.connections()
        .outlet("tableView", &ChannelListViewController::tableView_)
        .outlet("waitingForContentView", &ChannelListViewController::waitingForContentView_)
        .outlet("noAnswer", &ChannelListViewController::noAnswer_)
        .outlet("tryagainButton", &ChannelListViewController::tryagainButton_)
        .outlet("accessibilityImage", &ChannelListViewController::accessibilityImage_)
        .action("tryAgain:", static_cast<void (ChannelListViewController::*)(ui::Control&)>(&ChannelListViewController::tryAgain));
)

namespace {

std::string localized(const char* key) { return base::Bundle::main()->localizedString(key); }

// A flag missing from the channel data counts as false.
bool flag(const std::optional<bool>& value) { return value.value_or(false); }

// Gives no id when the item, its channel or the id itself is missing, so callers can compare
// without checking each step.
std::optional<std::string> channelIdOf(const std::shared_ptr<EpgDO>& item) {
    auto channel = item ? item->channel() : nullptr;
    return channel ? channel->channelId() : std::nullopt;
}

}  // namespace

// Drops a render retry that is still waiting for the ripple to end.
ChannelListViewController::~ChannelListViewController() {
    pendingRender_.cancel();
}

// For callbacks that outlive a call: they lock the pointer when they run and do nothing once the
// controller is gone.
std::weak_ptr<ChannelListViewController> ChannelListViewController::weakSelf() {
    return std::static_pointer_cast<ChannelListViewController>(sharedFromThis());
}

// The table's handlers are set before the manager is asked for channels, because a list that comes
// at once already reloads the table. The handlers that need the controller hold it weakly, so the
// table doesn't keep it alive.
void ChannelListViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto weak = weakSelf();
    if (auto table = tableView()) {
        table->registerClass<ChannelListTableViewCell>(ChannelListTableViewCell::kReuseIdentifier);
        table->number_of_sections = [](ui::TableView&) { return 1L; };
        table->number_of_rows_in_section = [weak](ui::TableView&, long) {
            auto self = weak.lock();
            return self ? self->numberOfRows() : 0L;
        };
        table->height_for_row = [](ui::TableView&, ui::IndexPath) {
            return double(ParalaxingListItemView::getFrameHeight<ChannelListItemView>());
        };
        table->cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
            auto self = weak.lock();
            return self ? self->cellForRow(t, path.row) : nullptr;
        };
        // Selecting a row just clears the selection; playing starts from the card's own buttons.
        table->did_select_row = [](ui::TableView& t, ui::IndexPath path) { t.deselectRowAtIndexPath(path, true); };
        // Only the listener's own scrolling moves the navigation bar: the
        // table also reports offsets it sets itself while it lays out.
        table->did_scroll = [weak](ui::ScrollView& scroll) {
            auto self = weak.lock();
            if (!self) return;
            if (scroll.isDragging() || scroll.isDecelerating()) self->scrollViewDidScroll(scroll);
            else if (auto* table = dynamic_cast<ui::TableView*>(&scroll))
                self->updateChildViewsOfClass(ChannelListItemView::viewClass(), *table);
        };
        // VoiceOver's page scroll reaches the list through its table.
        table->on_accessibilityScroll = [weak](int direction) {
            auto self = weak.lock();
            return self && self->accessibilityScroll(direction);
        };
    }
    // The manager may answer at once with the list it holds.
    channelListToken_ = ChannelListManager::shared()->listen([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->receivedChannelList(notification);
    });
    playPauseToken_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->playPauseUpdated(notification);
    });
    // Draws the list the manager already holds. This path does neither the first-start player
    // setup nor the ready signal, which belong to receivedChannelList. Elements that are not EpgDO
    // objects are dropped.
    const auto& latest = ChannelListManager::shared()->latestData();
    if (latest.isArray()) {
        std::vector<std::shared_ptr<EpgDO>> items;
        for (std::size_t i = 0; i < latest.size(); ++i)
            if (auto item = latest[i].objectAs<EpgDO>()) items.push_back(item);
        renderChannelList(items);
    }
    if (auto button = tryagainButton()) {
        button->setTitle(localized("channellist.tryagain"));
        button->setAccessibilityLabel(localized("channellist.tryagain.accessibility"));
        button->layer()->setCornerRadius(2.0);
    }
    // The waiting view gets its chance after 1.5 seconds, so a list that arrives sooner is shown
    // without it flashing up.
    base::RunLoop::main().after(1.5, weak, [weak] {
        if (auto self = weak.lock()) self->delayedLoader();
    });
    base::RunLoop::main().after(0.05, weak, [weak] {
        if (auto self = weak.lock()) self->setupFeedback();
    });
    if (noAnswer_) {
        noAnswer_->setAccessibilityLabel(localized("channellist.noanswer.accessibility"));
        noAnswer_->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
    }
    if (waitingForContentView_) {
        waitingForContentView_->setAccessibilityLabel(localized("channellist.waiting.accessibility"));
        waitingForContentView_->setFeedbackTypeWithFeedbacktype(FeedbackTypeWaiting);
    }
}

// Runs the scroll handling without a scroll. Unlike the table's own did_scroll handler it doesn't
// ask whether the listener is dragging, so it can also move the navigation bar.
void ChannelListViewController::refreshContent() {
    if (auto table = tableView()) scrollViewDidScroll(*table);
}

// ---- Channel list

void ChannelListViewController::receivedChannelList(const base::Notification& notification) {
    // Any answer, good or bad, ends both status views; the error branch below may then put the
    // no-answer view up again.
    if (waitingForContentView_ && waitingForContentView_->superview()) FeedbackHelper::dismissView(waitingForContentView_);
    if (noAnswer_ && noAnswer_->superview()) FeedbackHelper::dismissView(noAnswer_);
    const base::Value payload = BaseManager::data(notification.userInfo);
    if (BaseManager::isError(notification.userInfo) || !payload.isArray()) {
        // A list received earlier stays as it is.
        if (!epgItems_) {
            if (auto table = tableView()) {
                // The view is placed in the middle, raised by 80: in a table of 400 by 700 the
                // point is (200, 270).
                const gfx::Rect frame = table->frame();
                FeedbackHelper::presentView(noAnswer_, table, {frame.width() / 2, frame.height() / 2 - 80});
            }
        }
        // An error also counts as ready, so requests held by whenReady run now, possibly without
        // any rows. They have to check the row count themselves.
        readyForInteraction_.set(true);
        return;
    }
    setupPlayerIfEmpty(payload);
    std::vector<std::shared_ptr<EpgDO>> items;
    for (std::size_t i = 0; i < payload.size(); ++i)
        if (auto item = payload[i].objectAs<EpgDO>()) items.push_back(item);
    renderChannelList(items);
    readyForInteraction_.set(true);
}

void ChannelListViewController::renderChannelList(const std::vector<std::shared_ptr<EpgDO>>& items) {
    // From here on epgItems_ has a value even if the list is empty. An unset epgItems_ means that
    // no list has come yet, which is what delayedLoader and the error branch test.
    epgItems_ = items;
    renderAfterPlayHistory();
}

// Sorts by the play history as it is now and then draws. Use this rather than renderViews when the
// order of the rows may have changed.
void ChannelListViewController::renderAfterPlayHistory() {
    createData();
    renderViews();
}

// Rebuilds the rows from epgItems_ and the play history without touching the table, so a render
// has to follow for the table to match the new rows. Without a list the rows end up empty.
void ChannelListViewController::createData() {
    std::vector<std::shared_ptr<EpgDO>> rows;
    if (epgItems_)
        for (const auto& item : *epgItems_) {
            auto channel = item ? item->channel() : nullptr;
            // A channel with no live flag is left out, while one with no district flag is kept, as
            // missing flags read as false.
            if (channel && flag(channel->isLive()) && !flag(channel->isDistrictChannel())) rows.push_back(item);
        }
    std::vector<std::pair<double, std::shared_ptr<EpgDO>>> dated;
    const auto history = HistoryManager::getChannelHistory();  // read once for every row
    for (const auto& row : rows)
        dated.emplace_back(
            HistoryManager::playDateForChannelId(channelIdOf(row).value_or(""), history).timeIntervalSince1970(), row);
    // Newest play date first. The sort is stable, so channels with equal dates keep the order of
    // the received list: A, B and C dated 100, 300 and 100 become B, A, C.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    parentChannelEpgItems_.clear();
    for (auto& entry : dated) parentChannelEpgItems_.push_back(std::move(entry.second));
}

// Reloads the table, but not in the middle of a ripple animation: then it tries again a second
// later, and goes on doing so while the ripple runs. Callers can't count on the table being
// reloaded when this returns.
void ChannelListViewController::renderViews() {
    if (YoxRipple::shared()->isAnimating()) {
        // Whatever asks while the ripple runs shares the one retry.
        if (!pendingRender_.isPending()) {
            auto weak = weakSelf();
            pendingRender_ = base::RunLoop::main().after(1.0, weak, [weak] {
                if (auto self = weak.lock()) self->renderViews();
            });
        }
        return;
    }
    // Read before the reload, because cellForRow picks the district channel for its cards through
    // myDistrictChannel, which compares with this id.
    defaultDistrictChannelId_ = HistoryManager::getMyDistrictChannel();
    if (auto table = tableView()) table->reloadData();
}

// The order of the rows stays as it is here, so a card doesn't jump away when it is played or
// paused.
void ChannelListViewController::playPauseUpdated(const base::Notification&) { renderViews(); }

// Gives the player a first channel on a fresh install. It is called for each good answer, and the
// stored kFirstStartupKey makes it a one-time step.
void ChannelListViewController::setupPlayerIfEmpty(const base::Value& payload) {
    if (!payload.isArray() || payload.size() == 0) return;
    const auto& defaults = base::UserDefaults::standard();
    if (!defaults->objectForKey(kFirstStartupKey).isAbsent()) return;
    std::vector<std::shared_ptr<EpgDO>> items;
    for (std::size_t i = 0; i < payload.size(); ++i)
        if (auto item = payload[i].objectAs<EpgDO>()) items.push_back(item);
    const std::string freshId = RuntimeSettings::defaultFreshInstallChannelID();
    std::shared_ptr<EpgDO> pick;
    // The configured channel for fresh installs comes first. An item without an id can't match,
    // since an empty optional is not equal to any string.
    for (const auto& item : items)
        if (channelIdOf(item) == freshId) {
            pick = item;
            break;
        }
    // Otherwise the first item in list order whose id contains the district fragment is taken.
    if (!pick)
        for (const auto& item : items)
            if (channelIdOf(item).value_or("").find(kDistrictChannelIdFragment) != std::string::npos) {
                pick = item;
                break;
            }
    // Leaving here keeps the key unset, so the next list gets another try.
    if (!pick || !pick->channel()) return;
    auto channel = pick->channel();
    // The block holds the channel itself and not the controller, so the player is set up even if
    // this page goes away within the 0.2 seconds.
    base::RunLoop::main().after(0.2, [channel] { PlayerContainer::shared()->firstInitWithChannel(channel); });
    defaults->setObject(base::Value(1LL), kFirstStartupKey);
    defaults->synchronizeInBackground();
}

// ---- Status views

void ChannelListViewController::setupFeedback() {
    auto table = tableView();
    if (!table) return;
    for (const auto& view : {waitingForContentView_, noAnswer_})
        if (view) view->setCenter({table->center().x, view->center().y});
}

// Shows the waiting view if there is still nothing to see: neither a list, even an empty one, nor
// the no-answer view. Since this is checked when the delay ends, a late call after an answer does
// no harm.
void ChannelListViewController::delayedLoader() {
    if (epgItems_ || (noAnswer_ && noAnswer_->superview())) return;
    auto table = tableView();
    if (!table) return;
    const gfx::Rect frame = table->frame();
    // The middle of the space left by the navigation: a table 700 high with a navigation of 60
    // gives a height of 320.
    FeedbackHelper::presentView(waitingForContentView_, table,
                                {frame.width() / 2, (frame.height() - RootViewController::shared()->heightOfNavigation()) * 0.5});
}

// Asks for a new list, whose answer comes in through the listener set in viewDidLoad. The waiting
// view follows if 1.5 seconds pass without one.
void ChannelListViewController::tryAgain() {
    ChannelListManager::shared()->forceUpdate();
    FeedbackHelper::dismissView(noAnswer_);
    auto weak = weakSelf();
    base::RunLoop::main().after(1.5, weak, [weak] {
        if (auto self = weak.lock()) self->delayedLoader();
    });
}

// ---- Table

std::shared_ptr<ui::TableViewCell> ChannelListViewController::cellForRow(ui::TableView& table, long row) {
    // Guards the index into parentChannelEpgItems_ for a row outside the current list.
    if (row < 0 || row >= numberOfRows()) return nullptr;
    const auto& entry = parentChannelEpgItems_[std::size_t(row)];
    auto cell = table.dequeueReusableCell<ChannelListTableViewCell>(ChannelListTableViewCell::kReuseIdentifier,
                                                                    ui::IndexPath{0, row});
    if (!cell) return nullptr;
    std::shared_ptr<ChannelListItemView> card;
    // A recycled cell still has its card as a tagged subview; a new cell has none and gets one
    // below.
    if (auto* existing = cell->contentView()->viewWithTag(ChannelListTableViewCell::kCardTag))
        card = std::dynamic_pointer_cast<ChannelListItemView>(existing->sharedFromThis());
    auto channel = entry->channel();
    if (card) {
        // The recycled card may have shown another kind of channel, so both branches set the
        // chooser callback and the district channel. Without the resets a plain channel would keep
        // the district name and chooser of the card's former row. The update block can stay, as it
        // is the same for all rows.
        if (channel && flag(channel->hasDistrictChannels())) {
            auto weak = weakSelf();
            const auto parentId = channel->channelId();
            card->channelListPressed = [weak, parentId](ChannelListItemView& pressed) {
                if (auto self = weak.lock()) self->presentDistrictChannelsWithParentChannelId(parentId, pressed.lastImageURL(), nullptr);
            };
            card->setDistrictChannel(myDistrictChannel());
        } else {
            card->channelListPressed = nullptr;
            card->setDistrictChannel(nullptr);
        }
        // Comes after the district channel is set, because the card prefers that channel to the
        // row's own when it decides what to display.
        card->updateView(base::Value(std::static_pointer_cast<base::Object>(entry)));
    } else {
        card = getListViewForItem(entry);
        card->setTag(ChannelListTableViewCell::kCardTag);
        cell->contentView()->addSubview(card);
    }
    // The cell's pointer lets prepareForReuse and playRow reach the card without searching the
    // views.
    cell->channelListItemView = card;
    // This label is also what accessibilityScroll reads out after turning a page.
    cell->setAccessibilityLabel(card->accessibilityString());
    return cell;
}

// Makes the block a card calls to have the list sorted again. The new order appears a second after
// the call, and the block holds the controller weakly because cards keep it.
std::function<void()> ChannelListViewController::updateBlock() {
    auto weak = weakSelf();
    return [weak] {
        auto self = weak.lock();
        if (!self) return;
        base::RunLoop::main().after(1.0, weak, [weak] {
            if (auto self = weak.lock()) self->renderAfterPlayHistory();
        });
    };
}

// Builds a new card for a row. A channel with district channels gets the chooser callback and the
// listener's district channel, any other gets neither; cellForRow makes the same choice for
// recycled cards, so the two must change together.
std::shared_ptr<ChannelListItemView> ChannelListViewController::getListViewForItem(const std::shared_ptr<EpgDO>& item) {
    auto channel = item ? item->channel() : nullptr;
    std::shared_ptr<ChannelListItemView> card;
    if (channel && flag(channel->hasDistrictChannels())) {
        auto weak = weakSelf();
        const auto parentId = channel->channelId();
        card = ChannelListItemView::viewWithEpgItem(
            item,
            [weak, parentId](ChannelListItemView& pressed) {
                if (auto self = weak.lock()) self->presentDistrictChannelsWithParentChannelId(parentId, pressed.lastImageURL(), nullptr);
            },
            updateBlock(), myDistrictChannel());
    } else {
        card = ChannelListItemView::viewWithChannel(item, updateBlock());
    }
    // The card takes over the table's width and keeps its own height.
    if (auto table = tableView()) {
        gfx::Rect frame = card->frame();
        frame.size.width = table->frame().width();
        card->setFrame(frame);
    }
    return card;
}

// Moves the navigation bar by the drag's distance so far and then lets the visible cards follow
// the scroll.
void ChannelListViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const auto& rootNav = RootViewController::shared()->navigationController();
    auto* nav = navigationController();
    double translation = 0;
    if (const auto& pan = scrollView.panGestureRecognizer()) translation = pan->translationInView(scrollView.superview()).y;
    auto visible = nav ? nav->visibleViewController() : nullptr;
    // A downward drag, such as 30, shows the bar if the front page is visible. A distance of 0 or
    // less, or another page in front, hides it, except under VoiceOver, where it is left alone.
    if (translation > 0 && visible && visible->isKindOf(FrontPageViewController::controllerClass())) {
        if (rootNav) rootNav->setNavigationBarHidden(false, true);
    } else if (!ui::Accessibility::isVoiceOverRunning()) {
        if (rootNav) rootNav->setNavigationBarHidden(true, true);
    }
    updateChildViewsOfClass(ChannelListItemView::viewClass(), scrollView);
}

// Tells the visible cards about the scroll position. The class must derive from ComponentView, the
// type that has the call, and a tagged view of another class is skipped. Rows off screen are not
// told.
void ChannelListViewController::updateChildViewsOfClass(const ui::ViewClass& cls, ui::ScrollView& scrollView) {
    if (!cls.isSubclassOf(ComponentView::viewClass())) return;
    auto* table = dynamic_cast<ui::TableView*>(&scrollView);
    if (!table) return;
    for (const auto& cell : table->visibleCells()) {
        auto* view = cell->contentView()->viewWithTag(ChannelListTableViewCell::kCardTag);
        if (view && view->isa().isSubclassOf(cls))
            if (auto* component = dynamic_cast<ComponentView*>(view)) component->respondToParentScrollView(&scrollView);
    }
}

// Turns a page for VoiceOver. Returning false leaves the directions other than 3 and 4 unhandled;
// true means the request was taken, even when there was nothing to move.
bool ChannelListViewController::accessibilityScroll(int direction) {
    if (direction != 3 && direction != 4) return false;
    auto table = tableView();
    const long rows = numberOfRows();
    // Nothing to page through in an empty list.
    if (!table || rows == 0) return true;
    // A page is three rows on screens higher than 600 points and two on others.
    const long page = ui::Screen::main()->bounds().height() > 600 ? 3 : 2;
    auto visible = table->indexPathsForVisibleRows();
    const long first = visible.empty() ? 0 : visible.front().row;
    // Direction 3 goes back and 4 goes on, kept within the list. With ten rows and a page of 3,
    // row 4 leads to 1 or 7, and going on from row 8 stops at 9 instead of 11. The bounds are
    // valid because an empty list has already returned.
    const long target = std::clamp(direction == 3 ? first - page : first + page, 0L, rows - 1);
    table->scrollToRowAtIndexPath(ui::IndexPath{0, target}, ui::TableViewScrollPosition::Top, false);
    std::weak_ptr<ui::TableView> weakTable = table;
    // Waits a moment so that the visible cells are those of the new position, then announces the
    // first one's label.
    base::RunLoop::main().after(0.1, weakTable, [weakTable] {
        auto table = weakTable.lock();
        if (!table) return;
        auto cells = table->visibleCells();
        if (!cells.empty()) ui::Accessibility::post(ui::AccessibilityNotification::PageScrolled, cells.front()->accessibilityLabel().value_or(""));
    });
    return true;
}

std::string ChannelListViewController::accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView) {
    auto* table = dynamic_cast<ui::TableView*>(&scrollView);
    if (!table) return "";
    auto visible = table->indexPathsForVisibleRows();
    // Rows are counted from 1 for the listener: rows 0 to 3 of 10 read "rader 1 til 4 av 10". An
    // empty table gives zeros.
    const long first = visible.empty() ? 0 : visible.front().row + 1;
    const long last = visible.empty() ? 0 : visible.back().row + 1;
    return "rader " + std::to_string(first) + " til " + std::to_string(last) + " av " +
           std::to_string(table->numberOfRowsInSection(0));
}

// ---- District channels

std::shared_ptr<EpgDO> ChannelListViewController::myDistrictChannel() const {
    // Searches the full list and not the rows, since createData leaves district channels out of
    // those.
    if (!epgItems_) return nullptr;
    for (const auto& item : *epgItems_)
        if (channelIdOf(item) == defaultDistrictChannelId_) return item;
    return nullptr;
}

// The first channel in list order that has district channels, or none; it serves as parent when
// the chooser is opened without a card.
std::shared_ptr<ChannelDO> ChannelListViewController::channelWithDistrictChannels() const {
    if (!epgItems_) return nullptr;
    for (const auto& item : *epgItems_) {
        auto channel = item ? item->channel() : nullptr;
        if (channel && flag(channel->hasDistrictChannels())) return channel;
    }
    return nullptr;
}

// Opens the chooser for callers that have no card at hand, hence without a picture. The block runs
// after a district has been chosen.
void ChannelListViewController::presentDistrictChannelsOnComplete(std::function<void()> onComplete) {
    auto parent = channelWithDistrictChannels();
    presentDistrictChannelsWithParentChannelId(parent ? parent->channelId() : std::nullopt, std::nullopt,
                                               std::move(onComplete));
}

void ChannelListViewController::presentDistrictChannelsWithParentChannelId(
    const std::optional<std::string>& parentChannelId, const std::optional<std::string>& imageURL,
    std::function<void()> onComplete) {
    std::vector<std::shared_ptr<EpgDO>> channels;
    std::shared_ptr<ChannelDO> parent;
    if (epgItems_) {
        // The chooser offers the live district channels of the whole list; they are not narrowed
        // down to the given parent.
        for (const auto& item : *epgItems_) {
            auto channel = item ? item->channel() : nullptr;
            if (channel && flag(channel->isDistrictChannel()) && flag(channel->isLive())) channels.push_back(item);
        }
        // An unknown or missing parent id leaves the parent empty, and the chooser still opens.
        for (const auto& item : *epgItems_)
            if (parentChannelId && channelIdOf(item) == parentChannelId) {
                parent = item->channel();
                break;
            }
    }
    auto weak = weakSelf();
    // On completion the selection is marked as made first, then the table is redrawn, which reads
    // the saved district again, and the caller's block comes last. The mark and the caller's block
    // don't depend on the controller still being alive.
    auto chooser = SelectDistrictChannelViewController::initWithChannelList(
        std::move(channels), parent, defaultDistrictChannelId_,
        [weak, onComplete = std::move(onComplete)] {
            RuntimeSettings::setHasSelectedDistrict(true);
            if (auto self = weak.lock()) self->renderViews();
            if (onComplete) onComplete();
        },
        imageURL);
    chooser->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    RootViewController::shared()->presentViewController(chooser, true);
}

// ---- Requests from outside

void ChannelListViewController::whenReady(std::function<void(ChannelListViewController&)> action) {
    // Runs the action once, at the first ready value, and not at later lists. If the controller
    // has gone by then, the action is dropped.
    auto weak = weakSelf();
    readyForInteraction_.values()
        .filter([](bool ready) { return ready; })
        .take(1)
        .takeUntil(std::weak_ptr<const void>(weak))
        .subscribe([weak, action = std::move(action)](bool) {
            if (auto self = weak.lock()) action(*self);
        });
}

// Plays a row as if its play button had been pressed: through its card if the table is in a
// window, else through the static ChannelListItemView::playRow. A row outside the list is ignored.
void ChannelListViewController::playRow(long row) {
    if (row < 0 || row >= numberOfRows()) return;
    auto table = tableView();
    if (table && table->window()) {
        // The row's own card on screen takes the request, with its animations.
        table->scrollToRowAtIndexPath(ui::IndexPath{0, row}, ui::TableViewScrollPosition::None, false);
        // The layout creates the cell for a row just scrolled into view; without it the lookup
        // below could find none.
        table->layoutIfNeeded();
        if (auto cell = std::dynamic_pointer_cast<ChannelListTableViewCell>(table->cellForRowAtIndexPath(ui::IndexPath{0, row})))
            if (cell->channelListItemView) {
                cell->channelListItemView->playCurrentItem();
                return;
            }
    }
    // A copy of the pointer keeps the entry alive even if the rows are rebuilt while it is being
    // played.
    const auto entry = parentChannelEpgItems_[std::size_t(row)];
    auto channel = entry->channel();
    const bool districts = channel && flag(channel->hasDistrictChannels());
    auto weak = weakSelf();
    const auto parentId = channel ? channel->channelId() : std::nullopt;
    // The district channel goes along for the parent channel alone, just as in cellForRow. The
    // chooser opens without a picture, as there is no card to take one from.
    ChannelListItemView::playRow(entry, districts ? myDistrictChannel() : nullptr,
                                 [weak, parentId] {
                                     if (auto self = weak.lock())
                                         self->presentDistrictChannelsWithParentChannelId(parentId, std::nullopt, nullptr);
                                 },
                                 updateBlock());
}

// Row 0 is the most recently played channel, thanks to the sorting in createData. With no rows
// nothing is played.
void ChannelListViewController::playLastPlayedDirectChannel() {
    whenReady([](ChannelListViewController& self) {
        if (self.numberOfRows() > 0) self.playRow(0);
    });
}

// Plays a channel by its id once an answer has come. For a district channel the listener's choice
// is changed first and then the parent's row is played, because districts have no row of their
// own.
void ChannelListViewController::openChannelWithId(const std::string& channelId, bool isDistrict) {
    whenReady([channelId, isDistrict](ChannelListViewController& self) {
        // Only a live district channel of the list becomes the listener's;
        // the list must have come for that to be known.
        if (isDistrict && self.epgItems_) {
            bool known = false;
            for (const auto& item : *self.epgItems_) {
                auto channel = item ? item->channel() : nullptr;
                if (channel && channel->channelId() == channelId && flag(channel->isDistrictChannel()) &&
                    flag(channel->isLive()))
                    known = true;
            }
            if (known) {
                // Saved before the render, since renderViews reads the choice back into
                // defaultDistrictChannelId_.
                HistoryManager::setMyDistrictChannel(channelId);
                self.renderViews();
            }
        }
        for (long row = 0; row < self.numberOfRows(); ++row) {
            auto channel = self.parentChannelEpgItems_[std::size_t(row)]->channel();
            if (!channel) continue;
            // The first match in row order wins: the id itself or, for a district request, the
            // channel that has district channels. That row is played even if the district was not
            // found above, and then with the listener's earlier choice.
            if (channel->channelId() == channelId || (isDistrict && flag(channel->hasDistrictChannels()))) {
                self.playRow(row);
                return;
            }
        }
    });
}

}  // namespace radio
