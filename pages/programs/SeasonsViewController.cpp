/*
 * Shows a series' seasons as pages side by side, one episode table each, under a strip of tabs.
 * Loading the view builds the tables first, then the strip, and selects the first season. From
 * then on a tap on a tab and a swipe between pages lead to the same two steps: the tab is selected
 * and that season's episodes are loaded if its table has none yet. Every scroll of the pages also
 * passes through the strip, which moves its indicator. Season, table and tab are matched by index
 * alone.
 */
#include "pages/programs/SeasonsViewController.h"

#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "core/YoxDateFormatter.h"
#include "pages/programs/SeasonsTabButtonContainer.h"
#include "pages/programs/SeriesTableViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"

#include "base/Bundle.h"
#include "base/TextCase.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <cmath>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SeasonsViewController, ui::ViewController,
    cls.connections()
        .outlet("seasonsScrollView", &SeasonsViewController::seasonsScrollView_)
        .outlet("swipeEnabler", &SeasonsViewController::swipeEnabler_);
)

std::shared_ptr<SeasonsViewController> SeasonsViewController::initWithSeries(std::shared_ptr<SeriesDO> series,
                                                                            SelectProgramBlock selectProgramBlock) {
    // The series may be null: the page then has no tables and an empty strip. It has to be set
    // before the view loads, since the pages are built from it then.
    auto page = ui::ViewController::make<SeasonsViewController>();
    page->series_ = std::move(series);
    page->selectProgramBlock_ = std::move(selectProgramBlock);
    return page;
}

std::weak_ptr<SeasonsViewController> SeasonsViewController::weakSelf() {
    return std::static_pointer_cast<SeasonsViewController>(sharedFromThis());
}

double SeasonsViewController::pageWidth() { return ui::Screen::main()->bounds().width(); }

void SeasonsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The pages are laid out once, a page width each: the view takes the
    // screen's size first, so that what the file holds has its final frames.
    view()->setFrame(ui::Screen::main()->bounds());
    auto weak = weakSelf();
    if (auto pages = seasonsScrollView()) {
        pages->did_scroll = [weak](ui::ScrollView& s) {
            if (auto self = weak.lock()) self->scrollViewDidScroll(s);
        };
        pages->did_end_decelerating = [weak](ui::ScrollView& s) {
            if (auto self = weak.lock()) self->scrollViewDidEndDecelerating(s);
        };
    }
    renderSeries();
    // Comes after renderSeries, which adds the strip on top of the other subviews; done earlier,
    // the strip would end up over this view.
    if (auto enabler = swipeEnabler()) view()->bringSubviewToFront(enabler.get());
}

void SeasonsViewController::renderSeries() {
    setupTableViews();
    std::vector<std::string> titles;
    if (series_)
        for (const auto& season : series_->seasons()) titles.push_back(titleForSeasonWithId(season->seasonId().value_or("")));
    auto weak = weakSelf();
    buttonContainer_ = SeasonsTabButtonContainer::initWithFrame(
        gfx::Rect(0, kTabStripTop, pageWidth(), kTabStripHeight), titles, [weak](std::size_t index) {
            if (auto self = weak.lock()) self->tabSelected(index);
        });
    buttonContainer_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    view()->addSubview(buttonContainer_);
    // Selecting from code does not run the strip's callback, so the opening view of the latest
    // season is tracked here and not through tabSelected.
    buttonContainer_->selectIndex(0);
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::SERIES(), TrackerActions::LATEST(),
                                                    series_ ? series_->title() : std::nullopt);
}

void SeasonsViewController::tabSelected(std::size_t index) {
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::SERIES(),
                                                    index == 0 ? TrackerActions::LATEST() : TrackerActions::CHANGE_SEASON(),
                                                    series_ ? series_->title() : std::nullopt);
    scrollToIndex(index);
}

// The first season in the list is titled with the localized word for the latest, whatever its own
// title; the later ones get their formatted title in capitals. An id that matches no season gives
// an empty title.
std::string SeasonsViewController::titleForSeasonWithId(const std::string& seasonId) const {
    if (!series_) return {};
    const auto seasons = series_->seasons();
    for (std::size_t i = 0; i < seasons.size(); ++i) {
        if (seasons[i]->seasonId().value_or("") != seasonId) continue;
        if (i == 0) return base::Bundle::main()->localizedString("seasons.latest");
        return base::TextCase::uppercased(YoxDateFormatter::titleForSeason(seasons[i], series_).value_or(""));
    }
    return {};
}

// Makes one table per season, in the order of the seasons, and places it a page width further
// right: at a width of 320, three seasons sit at 0, 320 and 640 in content 960 wide. Only the
// first is loaded here; the others wait until their page is reached.
void SeasonsViewController::setupTableViews() {
    auto pages = seasonsScrollView();
    const std::size_t count = series_ ? series_->seasons().size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        auto controller = createTableViewController();
        controller->setProgramImage(programImage_);
        tableViewControllers_.push_back(controller);
        auto& table = *controller->tableView();
        // This sets the size and keeps x, so the page's own x is written afterwards.
        setCorrectFrameOnTableView(table);
        auto f = table.frame();
        table.setFrame({double(i) * pageWidth(), f.y(), f.width(), f.height()});
        // The last rows clear the mini-player.
        table.setTableFooterView(ui::View::make(gfx::Rect(0, 0, kFooterWidth, PlayerContainer::shared()->heightOfPlayer())));
        if (pages) pages->addSubview(controller->tableView());
    }
    // The content has no height of its own, so the pages move sideways only and each table does
    // its own vertical scrolling.
    if (pages) pages->setContentSize({pageWidth() * double(count), 0});
    loadContentInTableView(0);
}

// The page keeps the controllers, so the block refers back to it weakly; a strong reference could
// keep both alive for good.
std::shared_ptr<SeriesTableViewController> SeasonsViewController::createTableViewController() {
    auto weak = weakSelf();
    return SeriesTableViewController::initWithSeries(series_, [weak](const std::shared_ptr<ProgramDO>& program) {
        auto self = weak.lock();
        if (self && self->selectProgramBlock_) self->selectProgramBlock_(program);
    });
}

void SeasonsViewController::setCorrectFrameOnTableView(ui::TableView& table) {
    auto pages = seasonsScrollView();
    if (!pages) return;
    auto f = table.frame();
    table.setFrame({f.x(), 0, pages->frame().width(), pages->frame().height()});
    // The pages keep their places: a table follows the scroll view's height only.
    table.setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
}

// Called on each visit to a page, by tap or swipe, so a table that has data is left as it is; one
// still without data is asked to load again.
void SeasonsViewController::loadContentInTableView(std::size_t index) {
    if (index >= tableViewControllers_.size() || !series_) return;
    const auto& controller = tableViewControllers_[index];
    if (controller->hasData()) return;
    const auto seasons = series_->seasons();
    if (index >= seasons.size()) return;
    controller->loadEpisodesFromSeries(series_->seriesId().value_or(""), seasons[index]->seasonId().value_or(""));
}

// The offset uses the scroll view's width while the tables were placed by pageWidth(), so the two
// must be equal for a page to land in view. Selecting the tab here scrolls the strip as well,
// which updateWithScrollView does only during a drag.
void SeasonsViewController::scrollToIndex(std::size_t index) {
    if (auto pages = seasonsScrollView())
        pages->setContentOffset({double(index) * pages->frame().width(), 0}, true);
    loadContentInTableView(index);
    if (buttonContainer_) buttonContainer_->selectIndex(index);
}

void SeasonsViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    if (width <= 0) return;
    // The page is the whole number of widths scrolled: 640 / 320 gives 2. An offset left of the
    // start is held at 0, since a negative number must not be converted to an unsigned index.
    const auto index = static_cast<std::size_t>(std::max(0.0, std::trunc(scrollView.contentOffset().x / width)));
    if (buttonContainer_) buttonContainer_->selectIndex(index);
    loadContentInTableView(index);
}

void SeasonsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // The callback is connected before the strip is made, so a scroll during setup can find none.
    if (buttonContainer_) buttonContainer_->updateWithScrollView(scrollView);
}

// Works before and after the view loads: the image is kept for tables made later by
// setupTableViews and passed on to those already there.
void SeasonsViewController::setProgramImage(std::shared_ptr<const gfx::Image> image) {
    programImage_ = std::move(image);
    for (const auto& controller : tableViewControllers_)
        if (controller) controller->setProgramImage(programImage_);
}

}  // namespace radio
