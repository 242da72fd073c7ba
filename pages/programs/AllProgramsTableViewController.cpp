/*
 * Shows the programmes of a chosen category in a table sectioned by letter, and plays one or opens
 * its page. loadData() drops the model and asks one of three managers; the answer comes back
 * through a dataUpdated method, which discards it if the choice has changed since, and
 * takeAnswer() then fills the table or shows the error view. With VoiceOver running, the table
 * methods switch together from model_ to the flat allResults_. Meanwhile update() reloads the
 * table repeatedly while the controller is on the navigation stack, so decorating a cell has to be
 * repeatable.
 */
#include "pages/programs/AllProgramsTableViewController.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/CategoryDO.h"
#include "core/IllustrationDO.h"
#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "core/WebImageDO.h"
#include "pages/programs/LocalizedFormat.h"
#include "pages/programs/OneAction.h"
#include "pages/programs/RowFadeIn.h"
#include "pages/programs/SelectCategoryTitleView.h"
#include "pages/programs/SelectCategoryViewController.h"
#include "pages/programs/VoiceOverPaging.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/HistoryManager.h"
#include "services/IndexElementsByCategoryManager.h"
#include "services/IndexElementsByChannelManager.h"
#include "services/IndexElementsManager.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/ArcImageFactory.h"
#include "uikit/AsyncLoading.h"
#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackView.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "base/SystemConsole.h"
#include "gfx/Image.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

#include <algorithm>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(AllProgramsTableViewController, ui::ViewController,
    cls.connections()
        .outlet("tableView", &AllProgramsTableViewController::tableView_)
        .outlet("letterSign", &AllProgramsTableViewController::letterSign_)
        .outlet("currentLetter", &AllProgramsTableViewController::currentLetter_)
        .outlet("notAvailable", &AllProgramsTableViewController::notAvailable_)
        .outlet("searchNotAvailable", &AllProgramsTableViewController::searchNotAvailable_)
        .outlet("noAnswer", &AllProgramsTableViewController::noAnswer_)
        .outlet("tryagainButton", &AllProgramsTableViewController::tryagainButton_)
        .outlet("tableCell", &AllProgramsTableViewController::tableCell_)
        .outlet("headerView", &AllProgramsTableViewController::headerView_)
        .action("tryAgain:", &AllProgramsTableViewController::tryAgain);
)

namespace {

// The side index's backing: dark grey, fully opaque.
const gfx::Color kIndexBackground(0x33 / 255.0, 0x33 / 255.0, 0x35 / 255.0, 1);

bool voiceOver() { return ui::Accessibility::isVoiceOverRunning(); }

bool hasRights(const IndexElementDO& element) { return element.hasOndemandRights().value_or(false); }

std::string idOf(const std::shared_ptr<CategoryDO>& category) {
    return category ? category->categoryId().value_or("") : std::string();
}

void setWidth(ui::View& view, double width) {
    // The floor at 0 matters for the title in decorateCell(), whose computed width turns negative
    // when the marker lies left of it.
    const auto f = view.frame();
    view.setFrame({f.x(), f.y(), std::max(0.0, width), f.height()});
}

template <class T = ui::View>
std::shared_ptr<T> part(ui::View* container, long tag) {
    // Null both for a missing tag and for a view of another type, so callers test the result
    // before use.
    ui::View* found = container ? container->viewWithTag(tag) : nullptr;
    return found ? std::dynamic_pointer_cast<T>(found->sharedFromThis()) : nullptr;
}

bool isPlaying(const std::string& programId) {
    // Loaded and running: a programme that is loaded but paused gives false, so its button starts
    // it again instead of pausing.
    return PlayerContainer::shared()->isPlayingProgramId(programId) && PlayerInterface::shared()->isPlaying();
}

}  // namespace

AllProgramsTableViewController::~AllProgramsTableViewController() {
    // Both timers call methods of this object, so neither may outlive it.
    updateTimer_.invalidate();
    sendSelectTimer_.invalidate();
}

std::weak_ptr<AllProgramsTableViewController> AllProgramsTableViewController::weakSelf() {
    return std::static_pointer_cast<AllProgramsTableViewController>(sharedFromThis());
}

double AllProgramsTableViewController::pageWidth() { return ui::Screen::main()->bounds().width(); }

// ---- Start

void AllProgramsTableViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto label = notAvailable()) label->setText(LocalizedFormat::text("allprograms.notavailable"));
    if (auto label = searchNotAvailable()) label->setText(LocalizedFormat::text("allprograms.searchNotAvailable"));
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setExtendedLayoutIncludesOpaqueBars(false);
    setAutomaticallyAdjustsScrollViewInsets(false);
    if (auto table = tableView()) setUpTable(*table);
    if (auto sign = letterSign()) {
        // Invisible until the side index is touched, when sectionForSectionIndexTitle() shows it
        // and fades it out again.
        sign->setAlpha(0);
        sign->setCenter({pageWidth() / 2, sign->center().y});
        // The sign is centred across the page, so touches have to pass through it to what lies
        // beneath.
        sign->setUserInteractionEnabled(false);
        sign->layer()->setCornerRadius(sign->frame().width() / 2);
    }
    if (auto button = tryagainButton()) {
        button->setTitle(LocalizedFormat::text("allprograms.tryagain"), ui::ControlState::Normal);
        button->setAccessibilityLabel(LocalizedFormat::text("allprograms.tryagain.accessibility"));
        button->layer()->setCornerRadius(2.0);
    }
    if (noAnswer_) {
        noAnswer_->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
        noAnswer_->setAccessibilityLabel(LocalizedFormat::text("allprograms.noanswer.accessibility"));
    }
    // Has to be set before loadData(), which picks the manager by it, and before an answer
    // arrives, as dataUpdated() tests it.
    selectedCategory_ = SelectCategoryViewController::allItemsCategory();
    auto weak = weakSelf();
    // Registered before loadData() asks, so an answer given at once is heard too.
    indexElementsToken_ = IndexElementsManager::listen([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->dataUpdated(n);
    });
    titleView_ = SelectCategoryTitleView::viewWithPressedBlock([weak] {
        if (auto self = weak.lock()) self->presentSelectCategoriesView();
    });
    navigationItem().setTitleView(titleView_);
    loadData();
    if (auto& nav = RootViewController::shared()->navigationController()) nav->setNavigationBarHidden(false, false);
    playPauseToken_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->playPauseUpdated(n);
    });
    // Starts the refresh loop, provided the controller is already on the navigation stack;
    // otherwise the next play or pause event tries again.
    update();
}

void AllProgramsTableViewController::setUpTable(ui::TableView& table) {
    if (auto backdrop = gfx::Image::named(kBackdrop)) table.setBackgroundColor(gfx::Color::pattern(backdrop));
    table.setSectionIndexColor(gfx::Color::whiteColor());
    table.setSectionIndexBackgroundColor(kIndexBackground);
    table.setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // The table keeps the blocks below. They hold the controller weakly, so the table cannot keep
    // it alive, and once it is gone they answer with zero, null or empty values.
    auto weak = weakSelf();
    table.number_of_sections = [weak](ui::TableView&) {
        auto self = weak.lock();
        return self ? self->numberOfSectionsInTableView() : 0L;
    };
    table.number_of_rows_in_section = [weak](ui::TableView&, long section) {
        auto self = weak.lock();
        return self ? self->numberOfRowsInSection(section) : 0L;
    };
    table.cell_for_row = [weak](ui::TableView& t, ui::IndexPath path) -> std::shared_ptr<ui::TableViewCell> {
        auto self = weak.lock();
        return self ? self->cellForRowAtIndexPath(t, path) : nullptr;
    };
    table.height_for_row = [](ui::TableView&, ui::IndexPath) { return kRowHeight; };
    table.height_for_header_in_section = [](ui::TableView&, long) { return kHeaderHeight; };
    table.height_for_footer_in_section = [](ui::TableView&, long) { return kFooterHeight; };
    table.view_for_header_in_section = [weak](ui::TableView&, long section) -> std::shared_ptr<ui::View> {
        auto self = weak.lock();
        return self ? self->viewForHeaderInSection(section) : nullptr;
    };
    table.view_for_footer_in_section = [](ui::TableView&, long) -> std::shared_ptr<ui::View> {
        return ui::View::make(gfx::Rect(0, 0, 200, 1));
    };
    table.section_index_titles = [weak](ui::TableView&) {
        auto self = weak.lock();
        return self ? self->sectionIndexTitlesForTableView() : std::vector<std::string>{};
    };
    table.section_for_section_index_title = [weak](ui::TableView&, const std::string& title, long index) {
        auto self = weak.lock();
        return self ? self->sectionForSectionIndexTitle(title, index) : 0L;
    };
    table.did_select_row = [weak](ui::TableView& t, ui::IndexPath path) {
        if (auto self = weak.lock()) self->didSelectRowAtIndexPath(t, path);
    };
    table.on_accessibilityScroll = [weak](int direction) {
        auto self = weak.lock();
        return self && self->accessibilityScroll(direction);
    };
}

void AllProgramsTableViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto table = tableView()) {
        const auto f = table->frame();
        // What is left below the table's top once the player has its strip: a view 600 high, a top
        // at 40 and a player of 60 leave 500. Worked out at each appearance, as the player's
        // height may have changed.
        const double height = view()->frame().height() - f.y() - PlayerContainer::shared()->heightOfPlayer();
        table->setFrame({f.x(), f.y(), f.width(), std::max(0.0, height)});
    }
}

void AllProgramsTableViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (auto& nav = RootViewController::shared()->navigationController()) nav->setNavigationBarHidden(false, false);
}

void AllProgramsTableViewController::toggleAccessibility(bool hidden) {
    if (auto table = tableView()) {
        table->setAccessibilityElementsHidden(hidden);
        // decorateCell() copies the hidden flag into each cell, so the visible cells have to be
        // made again after it changes.
        table->reloadData();
    }
}

// ---- Refresh

void AllProgramsTableViewController::playPauseUpdated(const base::Notification&) { update(); }

bool AllProgramsTableViewController::isOnNavigationStack() const {
    auto nav = navigationController();
    if (!nav) return false;
    const auto& stack = nav->viewControllers();
    // Looks for itself anywhere in the stack, so it still counts while a pushed page covers it.
    return std::any_of(stack.begin(), stack.end(), [this](const auto& c) { return c.get() == this; });
}

void AllProgramsTableViewController::update() {
    // A play or pause event can call this between two ticks; dropping the pending timer first
    // keeps a single loop running.
    updateTimer_.invalidate();
    // Off the stack (replaced from the menu) the loop ends.
    if (!isOnNavigationStack()) return;
    updateTimer_.rearm(sharedFromThis(), &AllProgramsTableViewController::update);
    // Reloading runs decorateCell() again, which brings the play icons and progress arcs up to
    // date.
    if (auto table = tableView()) table->reloadData();
}

// ---- Loading

void AllProgramsTableViewController::loadData() {
    // The old model goes at once but the table is not reloaded here, so the row and section
    // methods have to cope with paths that no longer exist.
    model_.reset();
    // Clears failed_ too, so picking the same category while this load is under way does not start
    // another.
    hideNoAnswer();
    if (auto table = tableView()) {
        std::weak_ptr<ui::TableView> weakTable = table;
        ui::View::animate(kTableFadeOut, [weakTable] {
            if (auto t = weakTable.lock()) t->setAlpha(0);
        });
    }
    if (titleView_) titleView_->setTitleTo(selectedCategory_ ? selectedCategory_->displayValue().value_or("") : "");
    const std::string id = idOf(selectedCategory_);
    auto weak = weakSelf();
    if (id == SelectCategoryViewController::kAllItemsId) {
        IndexElementsManager::fetchIndexElements();
    } else if (selectedCategory_ && selectedCategory_->isChannelCategory().value_or(false)) {
        IndexElementsByChannelManager::fetchIndexElementsForChannel(id, sharedFromThis(), [weak](const base::Notification& n) {
            if (auto self = weak.lock()) self->dataUpdatedWithChannel(n);
        });
    } else {
        IndexElementsByCategoryManager::fetchIndexElementsForCategory(id, sharedFromThis(), [weak](const base::Notification& n) {
            if (auto self = weak.lock()) self->dataUpdatedWithCategory(n);
        });
    }
}

void AllProgramsTableViewController::dataUpdated(const base::Notification& notification) {
    // The index of everything is heard whoever asked for it: it counts only
    // while everything is the choice.
    if (idOf(selectedCategory_) != SelectCategoryViewController::kAllItemsId) return;
    takeAnswer(notification);
}

void AllProgramsTableViewController::dataUpdatedWithChannel(const base::Notification& notification) {
    // The notification's name carries the channel it answers. If channel A is picked and then B,
    // A's late answer has a name that differs from the one built for B and is dropped.
    if (!selectedCategory_ || !selectedCategory_->isChannelCategory().value_or(false) ||
        notification.name !=
            BaseManager::uniqueKeyFrom(IndexElementsByChannelManager::tokenForChannel(idOf(selectedCategory_))))
        return;
    takeAnswer(notification);
}

void AllProgramsTableViewController::dataUpdatedWithCategory(const base::Notification& notification) {
    // The mirror image of the channel test: a missing channel flag counts as an ordinary category
    // here, just as loadData() treats it when it picks the manager.
    if (!selectedCategory_ || selectedCategory_->isChannelCategory().value_or(false) ||
        notification.name !=
            BaseManager::uniqueKeyFrom(IndexElementsByCategoryManager::tokenForCategory(idOf(selectedCategory_))))
        return;
    takeAnswer(notification);
}

void AllProgramsTableViewController::takeAnswer(const base::Notification& notification) {
    // An error and an answer that holds no IndexElementsModel end the same way, as no model.
    auto model = IndexElementsManager::isError(notification.userInfo)
                     ? nullptr
                     : IndexElementsManager::data(notification.userInfo).objectAs<IndexElementsModel>();
    if (!model) {
        base::SystemConsole::log("handle error");
        showNoAnswer();
        return;
    }
    updateWithData(model);
}

void AllProgramsTableViewController::updateWithData(const std::shared_ptr<IndexElementsModel>& model) {
    hideNoAnswer();
    model_ = model;
    // The flat list follows the letters' order, so with three entries under A and two under B, the
    // first of B is row 3. Under VoiceOver the table reads this list instead of the model.
    allResults_.clear();
    if (model_)
        for (const auto& letter : model_->availableLetters())
            if (auto entries = model_->entriesForLetter(letter))
                allResults_.insert(allResults_.end(), entries->begin(), entries->end());
    if (auto table = tableView()) {
        // The fade-out begun in loadData() may still be running when a quick answer comes, and
        // would work against the fade-in below.
        table->layer()->removeAllAnimations();
        // A new list starts at its top, wherever the one before was left.
        table->setContentOffset({table->contentOffset().x, table->minimumContentOffset().y});
        RowFadeIn::fadeIn(*table);
    }
}

void AllProgramsTableViewController::showNoAnswer() {
    // Recorded even without an error view, because categorySelected() uses it to allow the same
    // choice to load again.
    failed_ = true;
    if (!noAnswer_) return;
    const auto bounds = view()->bounds();
    const double tableHeight = tableView() ? tableView()->frame().height() : bounds.height();
    FeedbackHelper::presentView(noAnswer_, view(), {bounds.width() / 2, tableHeight / 2 - kNoAnswerRise});
}

void AllProgramsTableViewController::hideNoAnswer() {
    failed_ = false;
    if (noAnswer_) FeedbackHelper::dismissView(noAnswer_);
}

void AllProgramsTableViewController::tryAgain(ui::Control&) { loadData(); }

// ---- Categories

void AllProgramsTableViewController::presentSelectCategoriesView() {
    const auto& root = RootViewController::shared();
    auto weak = weakSelf();
    auto picker = SelectCategoryViewController::initWithBackground(
        root->view()->snapshotView(true),
        [weak](const std::shared_ptr<CategoryDO>& category) {
            if (auto self = weak.lock()) self->categorySelected(category);
        },
        [] { RootViewController::shared()->dismissViewControllerAnimated(false); }, selectedCategory_);
    root->presentViewController(picker, false);
}

void AllProgramsTableViewController::categorySelected(const std::shared_ptr<CategoryDO>& category) {
    if (!category) return;
    // Compared by id, so another object for the same category is no change; this must come before
    // selectedCategory_ is replaced.
    const bool differs = idOf(category) != idOf(selectedCategory_);
    // After a failed load the same choice loads again.
    const bool retry = !differs && failed_;
    selectedCategory_ = category;
    if (titleView_) titleView_->setTitleTo(category->displayValue().value_or(""));
    if (differs)
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::ALL_PROGRAMS(),
                                                        TrackerActions::CATEGORY_SELECT(), idOf(category));
    // Picking the current category again after a good load only sets the title.
    if (differs || retry) loadData();
}

// ---- The table

long AllProgramsTableViewController::numberOfSectionsInTableView() const {
    if (voiceOver()) return 1;
    return model_ ? long(model_->availableLetters().size()) : 0;
}

long AllProgramsTableViewController::numberOfRowsInSection(long section) const {
    // The same VoiceOver test guards elementForIndexPath(): a row counted here has to be found
    // there.
    if (voiceOver()) return section == 0 ? long(allResults_.size()) : 0;
    if (!model_ || section < 0 || section >= long(model_->availableLetters().size())) return 0;
    auto entries = model_->entriesForLetter(model_->availableLetters()[std::size_t(section)]);
    return entries ? long(entries->size()) : 0;
}

std::string AllProgramsTableViewController::sectionLetter(long section) const {
    if (voiceOver()) return kAllCategoriesTitle;
    if (!model_ || section < 0 || section >= long(model_->availableLetters().size())) return {};
    return model_->availableLetters()[std::size_t(section)];
}

std::shared_ptr<IndexElementDO> AllProgramsTableViewController::elementForIndexPath(ui::IndexPath indexPath) const {
    // Null for any path outside the current lists, which can be asked for after loadData() has
    // dropped the model; callers leave such a cell as it is and ignore a tap on it.
    if (indexPath.row < 0) return nullptr;
    if (voiceOver()) {
        if (indexPath.section != 0 || indexPath.row >= long(allResults_.size())) return nullptr;
        return allResults_[std::size_t(indexPath.row)];
    }
    if (!model_ || indexPath.section < 0 || indexPath.section >= long(model_->availableLetters().size())) return nullptr;
    auto entries = model_->entriesForLetter(model_->availableLetters()[std::size_t(indexPath.section)]);
    if (!entries || indexPath.row >= long(entries->size())) return nullptr;
    return (*entries)[std::size_t(indexPath.row)];
}

std::vector<std::string> AllProgramsTableViewController::sectionIndexTitlesForTableView() const {
    if (voiceOver() || !model_) return {};
    return model_->availableLetters();
}

std::shared_ptr<ui::View> AllProgramsTableViewController::viewForHeaderInSection(long section) {
    // Loading with this controller as owner fills the headerView_ outlet. It is emptied first so
    // that a header from an earlier load is not taken for the new one.
    headerView_.reset();
    auto loaded = ui::InterfaceFile::load(kHeaderNib, this);
    if (!loaded.ok()) base::SystemConsole::log(loaded.error->description());
    // The outlet wins; a file that leaves it unset supplies its first object.
    auto header = headerView_ ? headerView_ : loaded.first();
    headerView_.reset();
    if (!header) return nullptr;
    header->setFrame({0, 0, pageWidth(), header->frame().height()});
    if (auto label = part<ui::Label>(header.get(), 1)) {
        label->setText(sectionLetter(section));
        label->setAccessibilityTraits(ui::AccessibilityTraits::Header);
    }
    return header;
}

std::shared_ptr<ui::TableViewCell> AllProgramsTableViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellNib);
    if (!cell) {
        // Runs only when the table has no cell to reuse; the outlet is cleared before and after
        // the load, as for the headers.
        tableCell_.reset();
        auto loaded = ui::InterfaceFile::load(kCellNib, this);
        if (!loaded.ok()) base::SystemConsole::log(loaded.error->description());
        cell = tableCell_ ? tableCell_ : std::dynamic_pointer_cast<ui::TableViewCell>(loaded.first());
        tableCell_.reset();
        if (!cell) return nullptr;
        cell->setSelectionStyle(ui::CellSelectionStyle::None);
    }
    // A reused cell still shows another row, so decorateCell() has to undo what that row set, not
    // just add to it.
    decorateCell(*cell, elementForIndexPath(indexPath));
    return cell;
}

void AllProgramsTableViewController::showPicture(const std::shared_ptr<ui::ImageView>& picture, const std::string& url) {
    // The map is keyed by raw address, and a new image view can be given the address of one that
    // is gone. Expired entries are removed first, which also stops the map from growing.
    for (auto it = pictureURLs_.begin(); it != pictureURLs_.end();)
        it = it->second.first.expired() ? pictureURLs_.erase(it) : std::next(it);
    auto& shown = pictureURLs_[picture.get()];
    // The refresh decorates the rows every 2 s: a row keeps its picture.
    if (shown.first.lock() == picture && shown.second == url) return;
    // Noted before the load starts, so a refresh that comes while it is under way does not start
    // it again.
    shown = {picture, url};
    if (url.empty()) {
        // A reused view may still be loading the picture of its former row, which would otherwise
        // arrive after the clearing.
        AsyncLoading::cancelImageLoad(*picture);
        picture->setImage(nullptr);
        return;
    }
    std::weak_ptr<ui::ImageView> weakPicture = picture;
    AsyncLoading::setImageWithURL(
        picture, url, nullptr,
        [weakPicture](const net::HttpRequest&, const std::optional<net::HttpResponse>&, const gfx::ImagePtr& image) {
            if (auto p = weakPicture.lock()) p->setImage(image);
        });
}

void AllProgramsTableViewController::decorateCell(ui::TableViewCell& cell, const std::shared_ptr<IndexElementDO>& element) {
    if (!element) return;
    ui::View* container = cell.viewWithTag(kContainerTag);
    if (!container) return;
    const double width = pageWidth();
    // Widths go from outside in: the container takes the page width, the marker is placed from the
    // right edge, and the title gets what is left before the marker.
    setWidth(*container, width);
    auto picture = part<ui::ImageView>(container, kPictureTag);
    auto title = part<ui::Label>(container, kTitleTag);
    auto marker = part(container, kMarkerTag);
    auto button = part<ui::Button>(container, kPlayButtonTag);
    auto icon = part<ui::ImageView>(container, kPlayIconTag);
    auto arc = part<ui::ImageView>(container, kArcTag);
    auto unavailable = part(container, kNotAvailableTag);
    auto darkening = part(container, kDarkeningTag);

    const bool rights = hasRights(*element);
    const std::string programId = element->elementId().value_or("");
    const std::string text = element->title().value_or("");
    if (darkening) darkening->setAlpha(rights ? 0.3 : 0.6);
    if (unavailable) unavailable->setHidden(rights);
    if (marker) {
        const auto f = marker->frame();
        marker->setFrame({width - kMarkerInset - f.width(), f.y(), f.width(), f.height()});
    }
    if (title) {
        title->setText(text);
        // With the title at x = 100 and the marker at 290 the title gets 190 less kTitleGap. This
        // reads the marker's frame, so it has to follow the placing above.
        if (marker) setWidth(*title, marker->frame().x() - kTitleGap - title->frame().x());
        title->setAccessibilityLabel(std::string());
    }
    if (picture) {
        const auto image = element->image();
        const auto largest = image ? image->largestImage() : nullptr;
        showPicture(picture, largest ? largest->imageUrl().value_or("") : std::string());
    }

    // Each row starts from the same state, marker shown and play controls hidden, and the branches
    // below change just what differs.
    if (marker) marker->setHidden(false);
    for (const auto& v : {std::static_pointer_cast<ui::View>(button), std::static_pointer_cast<ui::View>(icon),
                          std::static_pointer_cast<ui::View>(arc)})
        if (v) v->setHidden(true);

    // Used for the spoken labels; the visible title keeps the original text.
    const std::string expanded = YoxAppearanceHelper::expandAcronyms(text);
    // Tested before the rights, so a series never gets a play button. Clearing the action matters
    // in a reused cell, whose button would otherwise still play the former row's programme.
    if (element->isSeries()) {
        if (title) title->setText(text);
        if (button) OneAction::clear(*button);
    } else if (rights) {
        if (icon)
            icon->setImage(PlayerInterface::shared()->getPlayPauseForPlayer(
                nullptr, false, PlayerContainer::shared()->isPlayingProgramId(programId), false));
        for (const auto& v : {std::static_pointer_cast<ui::View>(button), std::static_pointer_cast<ui::View>(icon),
                              std::static_pointer_cast<ui::View>(arc)})
            if (v) v->setHidden(false);
        if (button) {
            // The block holds a copy of the id and asks for the play state when pressed, not when
            // the row was decorated, as that may have changed since the last refresh.
            OneAction::set(*button, [programId](ui::Control&) {
                if (isPlaying(programId)) {
                    PlayerInterface::shared()->pause();
                    return;
                }
                RootViewController::shared()->prepareForFullScreenWithChannelId(std::string());
                PlayerContainer::shared()->playProgramById(programId, HistoryManager::playedDurationForProgramId(programId),
                                                           true);
            });
            button->setAccessibilityLabel(LocalizedFormat::text("allprograms.playbutton.accessibility", {expanded}));
        }
        if (arc) arc->setImage(ArcImageFactory::arcWithProgress(HistoryManager::percentPlayedForProgramId(programId)));
        if (title) title->setText(text.empty() ? std::string() : std::string(kPlayPrefix) + text);
    } else {
        // Without rights there is nothing to play, and didSelectRowAtIndexPath() ignores the row,
        // so the marker goes as well.
        if (marker) marker->setHidden(true);
        if (title) title->setText(text);
        if (button) OneAction::clear(*button);
    }

    cell.setAccessibilityLabel(expanded + "\nknapp");
    // The cell's label already speaks for the row, so the title's own is kept empty.
    if (title) title->setAccessibilityLabel(std::string());
    auto table = tableView();
    // Takes effect only while toggleAccessibility() has hidden the table under VoiceOver; written
    // on each pass so that it is also lifted again.
    const bool shielded = voiceOver() && table && table->accessibilityElementsHidden();
    cell.setAccessibilityElementsHidden(shielded);
    if (shielded) cell.setAccessibilityLabel(std::string());
}

// ---- The side index

long AllProgramsTableViewController::sectionForSectionIndexTitle(const std::string& title, long index) {
    if (voiceOver()) return 0;
    // Set before the timer starts, because sendGASelect() reads the letter from this label when it
    // fires.
    if (auto label = currentLetter()) label->setText(title);
    startSelectTimer();
    if (auto sign = letterSign()) {
        // Dragging along the index calls this for letter after letter: the fade of the one before
        // is stopped so that the sign comes back at kLetterSignAlpha.
        sign->layer()->removeAllAnimations();
        sign->setAlpha(kLetterSignAlpha);
        std::weak_ptr<ui::View> weakSign = sign;
        ui::View::animate(kLetterSignFade, kLetterSignDelay, ui::AnimationOptions::CurveLinear, [weakSign] {
            if (auto s = weakSign.lock()) s->setAlpha(0);
        });
    }
    // The section is found by the letter itself: with A, C and D, touching C gives 1. A title not
    // in the list, or a dropped model, falls back to the index the table passed in.
    if (!model_) return index;
    const auto& letters = model_->availableLetters();
    const auto at = std::find(letters.begin(), letters.end(), title);
    return at == letters.end() ? index : long(at - letters.begin());
}

void AllProgramsTableViewController::startSelectTimer() {
    // Each touch of a letter sets the timer again, so a drag over several reports the one it stops
    // on.
    sendSelectTimer_.rearm(sharedFromThis(), &AllProgramsTableViewController::sendGASelect, kSelectReportDelay);
}

void AllProgramsTableViewController::sendGASelect() {
    auto label = currentLetter();
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::ALL_PROGRAMS(), TrackerActions::ALPHABET_SELECT(),
                                                    label ? label->text() : std::string());
}

// ---- Selection

void AllProgramsTableViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    if (voiceOver()) table.deselectRowAtIndexPath(indexPath, true);
    table.deselectRowAtIndexPath(indexPath, false);
    auto element = elementForIndexPath(indexPath);
    // The row opens a page, while playing is the button's part. Rows without rights open nothing.
    if (!element || !hasRights(*element)) return;
    const std::string id = element->elementId().value_or("");
    std::shared_ptr<ui::ViewController> page;
    if (element->isSeries())
        page = SeriesPageViewController::initWithSeriesId(id);
    else if (element->isProgram())
        page = SeriesPageViewController::initWithProgramId(id);
    // An element that is neither a series nor a programme has no page.
    if (!page) return;
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

// ---- VoiceOver

bool AllProgramsTableViewController::accessibilityScroll(int direction) {
    auto table = tableView();
    return table && VoiceOverPaging::scroll(*table, direction, kRefocusDelay);
}

std::string AllProgramsTableViewController::accessibilityScrollStatusForScrollView(ui::ScrollView&) {
    auto table = tableView();
    return table ? VoiceOverPaging::status(*table) : std::string();
}

}  // namespace radio
