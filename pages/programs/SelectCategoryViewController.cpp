/*
 * Runs the category picker from load to dismissal. Loading hides the controls, starts listening
 * and asks for the categories; the answer, good or bad, leads to fadeInChoices, by way of render
 * when there are rows to build. Rows know only their index, which selectedItem turns back into a
 * category by the order render used. Choosing and closing both end in exit, whose exiting_ flag
 * also stops late answers and further taps. Animations and callbacks hold the picker and its views
 * weakly, so none of them prolongs its life.
 */
#include "pages/programs/SelectCategoryViewController.h"

#include "core/CategoryDO.h"
#include "core/RuntimeSettings.h"
#include "pages/programs/CategoryRowView.h"
#include "playback/CommonTracker.h"
#include "playback/TrackerActions.h"
#include "services/CategoriesManager.h"
#include "shell/RootViewController.h"
#include "uikit/ComponentView.h"
#include "uikit/EasyAdding.h"

#include "base/Bundle.h"
#include "base/SystemConsole.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SelectCategoryViewController, ui::ViewController,
    cls.connections()
        .outlet("scrollView", &SelectCategoryViewController::scrollView_)
        .outlet("titleLabel", &SelectCategoryViewController::titleLabel_)
        .outlet("whiteBackground", &SelectCategoryViewController::whiteBackground_)
        .outlet("bgContainer", &SelectCategoryViewController::bgContainer_)
        .outlet("topLine", &SelectCategoryViewController::topLine_)
        .outlet("exitButton", &SelectCategoryViewController::exitButton_)
        .outlet("blurImage", &SelectCategoryViewController::blurImage_)
        .action("exit:", &SelectCategoryViewController::exitPressed);
)

namespace {

struct ChannelChoice {
    const char* id;
    const char* name;
};

// The first edition's channels with programmes to hear on demand, which
// the list can show alone, in the picker's order; their ids are the
// channel list's.
constexpr ChannelChoice kYoxChannels[] = {
    {"yox1", "Yox 1"},         {"yox2", "Yox 2"},               {"yox3", "Yox 3"},
    {"yoxsport", "Yox Sport"}, {"yox_nyheter", "Yox Nyheter"}, {"yox_barn", "Yox Barn"},
};

// A null category and one without a display value both give an empty string, so titles and rows
// need no check of their own.
std::string displayValueOf(const std::shared_ptr<CategoryDO>& category) {
    return category ? category->displayValue().value_or("") : std::string();
}

// Records are compared by id because the fixed categories are created anew on each call, so
// pointers would differ for the same choice. A null on either side matches nothing, which leaves
// every row unmarked when there is no choice yet.
bool sameId(const std::shared_ptr<CategoryDO>& a, const std::shared_ptr<CategoryDO>& b) {
    return a && b && a->categoryId() == b->categoryId();
}

void setWidth(ui::View& view, double width) {
    const auto f = view.frame();
    view.setFrame({f.x(), f.y(), width, f.height()});
}

// Takes a weak pointer so that an animation block can outlive the view; a view already gone is
// skipped.
void setAlpha(const std::weak_ptr<ui::View>& view, double alpha) {
    if (auto v = view.lock()) v->setAlpha(alpha);
}

}  // namespace

// The fields are filled before the view loads, since viewDidLoad reads the background and the
// selected category. Either may be null: the holder then gets no background, or the title starts
// empty.
std::shared_ptr<SelectCategoryViewController> SelectCategoryViewController::initWithBackground(
    std::shared_ptr<ui::View> background, SelectionChanged selectionChangedBlock, std::function<void()> dismissBlock,
    std::shared_ptr<CategoryDO> selectedCategory) {
    auto picker = ui::ViewController::make<SelectCategoryViewController>();
    picker->bg_ = std::move(background);
    picker->selectionChangedBlock = std::move(selectionChangedBlock);
    picker->dismissBlock = std::move(dismissBlock);
    picker->selectedCategory_ = std::move(selectedCategory);
    return picker;
}

std::shared_ptr<CategoryDO> SelectCategoryViewController::allItemsCategory() {
    return CategoryDO::createFromDictionary(base::Dictionary{{"id", kAllItemsId}, {"displayValue", kAllItemsName}});
}

// The order of this list is part of the row numbering: render and selectedItem each call it afresh
// and must get the same channels in the same places.
std::vector<std::shared_ptr<CategoryDO>> SelectCategoryViewController::channelCategories() const {
    std::vector<std::shared_ptr<CategoryDO>> out;
    if (!RuntimeSettings::isYox()) return out;
    for (const auto& channel : kYoxChannels)
        out.push_back(CategoryDO::createFromDictionary(
            base::Dictionary{{"id", channel.id}, {"displayValue", channel.name}, {"isChannelCategory", 1}}));
    return out;
}

std::weak_ptr<SelectCategoryViewController> SelectCategoryViewController::weakSelf() {
    return std::static_pointer_cast<SelectCategoryViewController>(sharedFromThis());
}

double SelectCategoryViewController::pageWidth() { return ui::Screen::main()->bounds().width(); }

gfx::ImagePtr SelectCategoryViewController::convertViewToImage(ui::View& view) { return view.renderImage(); }

void SelectCategoryViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    CommonTracker::shared()->trackScreen(TrackerActions::CATEGORIES());
    // Everything that fades in later starts transparent. The background holder is left out, so the
    // snapshot covers the screen from the start.
    for (const std::weak_ptr<ui::View>& v : {std::weak_ptr<ui::View>(whiteBackground_), std::weak_ptr<ui::View>(scrollView_),
                                             std::weak_ptr<ui::View>(titleLabel_), std::weak_ptr<ui::View>(topLine_),
                                             std::weak_ptr<ui::View>(exitButton_), std::weak_ptr<ui::View>(blurImage_)})
        setAlpha(v, 0);
    if (bg_) updateBg(bg_);
    if (auto button = exitButton())
        button->setTitle(base::Bundle::main()->localizedString("searchcontroller.closebutton.placeholder"),
                         ui::ControlState::Normal);
    if (auto label = titleLabel()) label->setText(displayValueOf(selectedCategory_));
    auto weak = weakSelf();
    // Listening starts before the fetch, so an answer that arrives at once is not missed.
    categoriesToken_ = CategoriesManager::listen([weak](const base::Notification& n) {
        if (auto self = weak.lock()) self->categoriesUpdated(n);
    });
    CategoriesManager::fetchAvailablleCategories();
    std::weak_ptr<ui::View> white = whiteBackground_, title = titleLabel_;
    // Only the white sheet and the title come in now; the rows, the line and the close button wait
    // for the categories to arrive or fail.
    ui::View::animate(kFadeDuration, [white, title] {
        setAlpha(white, kWhiteBackgroundAlpha);
        setAlpha(title, 1.0);
    });
}

void SelectCategoryViewController::viewDidAppear(bool animated) { ui::ViewController::viewDidAppear(animated); }

void SelectCategoryViewController::categoriesUpdated(const base::Notification& notification) {
    // Leaving already: what comes now changes nothing.
    if (exiting_) return;
    const auto payload = CategoriesManager::data(notification.userInfo);
    if (CategoriesManager::isError(notification.userInfo) || !payload.isArray()) {
        base::SystemConsole::log("handle error");
        // No rows, but the way out shows all the same.
        fadeInChoices();
        return;
    }
    // The list starts over with each answer, so a repeated notification replaces the categories
    // and does not double them. Entries that cannot be read as a category are skipped, which
    // leaves no gaps in the indexes the rows are given.
    categories_ = {allItemsCategory()};
    for (std::size_t i = 0; i < payload.size(); ++i)
        if (auto category = payload[i].objectAs<CategoryDO>()) categories_.push_back(category);
    render();
}

void SelectCategoryViewController::render() {
    auto scroll = scrollView();
    if (!scroll) return;
    // Old rows go first, as render runs again for each further answer.
    EasyAdding::empty(*scroll);
    std::vector<std::shared_ptr<CategoryRowView>> rows;
    auto weak = weakSelf();
    const double width = pageWidth();
    // The index captured here is the row's place among the rows alone. The divider takes no
    // number: with 5 categories they are 0 to 4, and the first channel below the divider is 5. Any
    // change to this order must be made in selectedItem too.
    auto addRow = [&](const std::shared_ptr<CategoryDO>& category, long index) {
        auto row = CategoryRowView::viewWithTitle(displayValueOf(category), [weak, index] {
            if (auto self = weak.lock()) self->selectedItem(index);
        });
        setWidth(*row, width);
        EasyAdding::pushView(*scroll, row);
        rows.push_back(row);
        if (sameId(category, selectedCategory_)) row->select();
    };
    for (std::size_t i = 0; i < categories_.size(); ++i) addRow(categories_[i], long(i));
    if (auto divider = ComponentView::viewFromNib(kDividerNib)) {
        setWidth(*divider, width);
        EasyAdding::pushView(*scroll, divider);
    }
    const auto channels = channelCategories();
    for (std::size_t j = 0; j < channels.size(); ++j) addRow(channels[j], long(categories_.size() + j));
    EasyAdding::pushMargin(*scroll, kBottomMargin);
    // The divider is not in this list, so a position in it equals the index its row reports.
    categoryViews_ = std::move(rows);
    fadeInChoices();
}

void SelectCategoryViewController::fadeInChoices() {
    std::weak_ptr<ui::View> scroll = scrollView_, line = topLine_, button = exitButton_;
    auto weak = weakSelf();
    // Also used after a failed fetch, where it brings in the close button over an empty list. The
    // accessibility notice waits for the end of the fade and is dropped if the picker has begun to
    // leave.
    ui::View::animate(
        kFadeDuration,
        [scroll, line, button] {
            for (const auto& v : {scroll, line, button}) setAlpha(v, 1.0);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (self && !self->exiting_) ui::Accessibility::post(ui::AccessibilityNotification::ScreenChanged);
        });
}

void SelectCategoryViewController::selectedItem(long index) {
    if (exiting_) return;
    const long count = long(categories_.size());
    std::shared_ptr<CategoryDO> chosen;
    // Indexes below the count are categories, the rest channels: with 5 categories, 7 gives
    // channel 2, the third one. A negative index or one past the last channel finds nothing, and
    // the picker stays open unchanged.
    if (index >= 0 && index < count) {
        chosen = categories_[std::size_t(index)];
    } else if (index >= count) {
        const auto channels = channelCategories();
        if (std::size_t(index - count) < channels.size()) chosen = channels[std::size_t(index - count)];
    }
    if (!chosen) return;
    for (std::size_t i = 0; i < categoryViews_.size(); ++i) {
        if (long(i) == index)
            categoryViews_[i]->select();
        else
            categoryViews_[i]->deselect();
    }
    // Must be stored before exit, which hands this field to the owner.
    selectedCategory_ = chosen;
    if (auto label = titleLabel()) label->setText(displayValueOf(chosen));
    exit(nullptr);
}

// Closing without a choice reports the category the picker was opened with, which may be null.
void SelectCategoryViewController::categoryChanged() {
    if (selectionChangedBlock) selectionChangedBlock(selectedCategory_);
}

void SelectCategoryViewController::updateBg(const std::shared_ptr<ui::View>& view) {
    auto holder = bgContainer();
    if (!holder) return;
    // Walks a copy of the list, because each removal changes the holder's own. A null view
    // therefore leaves the holder empty.
    for (const auto& s : std::vector<std::shared_ptr<ui::View>>(holder->subviews())) s->removeFromSuperview();
    bg_ = view;
    if (!view) return;
    // The background is only a picture of the screen; it must not take touches.
    view->setUserInteractionEnabled(false);
    holder->addSubview(view);
}

void SelectCategoryViewController::exit(ui::Control*) {
    // However often it is asked for during the fade, the owner hears once.
    if (exiting_) return;
    // Set before the owner is told, so a call back into exit from its block returns at once.
    exiting_ = true;
    categoryChanged();
    // The snapshot comes after the owner has heard of the choice, so it can show what the owner
    // changed in response. If the root view is not loaded, the earlier background stays.
    if (const auto& root = RootViewController::shared(); root && root->isViewLoaded())
        updateBg(root->view()->snapshotView(true));
    std::weak_ptr<ui::View> white = whiteBackground_, scroll = scrollView_, title = titleLabel_, line = topLine_,
                            button = exitButton_;
    auto weak = weakSelf();
    // The background is not faded, so it still fills the screen until the owner dismisses the
    // picker at the end.
    ui::View::animate(
        kFadeDuration,
        [white, scroll, title, line, button] {
            for (const auto& v : {white, scroll, title, line, button}) setAlpha(v, 0);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (self && self->dismissBlock) self->dismissBlock();
        });
}

}  // namespace radio
