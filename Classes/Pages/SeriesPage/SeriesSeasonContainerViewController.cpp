/*
 * Shows the seasons of a series side by side in a horizontal pager, one page per season with
 * playable content, and opens it on a chosen season and episode when asked. Assigning a series
 * builds the pages without tables; each time the pager comes to rest, the page on screen and its
 * neighbours get their table and start fetching. The page on screen is worked out from the pager's
 * horizontal offset, and the height, offset and table calls all go through that index. Heights and
 * focus requests go up to the owner through callbacks, while the vertical offset comes down from
 * it, because the tables do not scroll themselves.
 */
#include "Classes/Pages/SeriesPage/SeriesSeasonContainerViewController.h"

#include "Classes/Pages/SeriesPage/SeasonPage.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonTableViewDataSource.h"
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"
#include "Classes/Pages/SeriesPage/TableDataSourceBinding.h"
#include "core/IllustrationDO.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "core/WebImageDO.h"
#include "uikit/LoaderEnabled.h"

#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include <cmath>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SeriesSeasonContainerViewController, ui::ViewController)

namespace {

constexpr double kFooterHeight = 2.0;

}  // namespace

// The pager is made with the controller, so the methods below use it without a null check. It
// joins the view hierarchy only when buildSeasonPages runs.
SeriesSeasonContainerViewController::SeriesSeasonContainerViewController()
    : horizontalScrollView_(ui::View::make<ui::ScrollView>()) {}

// The disposable clears the size callback on the observed table, which may outlive this controller
// if someone else still holds it.
SeriesSeasonContainerViewController::~SeriesSeasonContainerViewController() {
    if (centerContentSizeDisposable_) centerContentSizeDisposable_->dispose();
}

// Needs the controller to be owned by a shared_ptr already, so it cannot be called from the
// constructor.
std::weak_ptr<SeriesSeasonContainerViewController> SeriesSeasonContainerViewController::weakSelf() {
    return std::static_pointer_cast<SeriesSeasonContainerViewController>(sharedFromThis());
}

void SeriesSeasonContainerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(std::nullopt);
}

std::shared_ptr<ui::View> SeriesSeasonContainerViewController::contentView() { return view(); }

// Gives null for an index outside the pages, so callers can pass an index computed from the scroll
// offset unchecked. The pointer is borrowed and ends with the next buildSeasonPages.
SeasonPage* SeriesSeasonContainerViewController::pageAt(int index) const {
    if (index < 0 || std::size_t(index) >= seasonPages_.size()) return nullptr;
    return seasonPages_[std::size_t(index)].get();
}

// ---- Configuration

void SeriesSeasonContainerViewController::setSeriesDO(std::shared_ptr<SeriesDO> series) {
    // Tested before the move, which leaves the parameter null. A null series is stored but builds
    // nothing: the former pages stay, and scrollViewDidEndScrolling then ignores the pager.
    const bool assigned = series != nullptr;
    seriesDO_ = std::move(series);
    if (assigned) buildSeasonPages();
}

void SeriesSeasonContainerViewController::setup(std::shared_ptr<SeriesDO> series,
                                                const PreSelectedProgram& preSelectedProgram) {
    // The pages must exist before the selection, which scrolls the pager to one of them.
    setSeriesDO(std::move(series));
    selectPreSelectedProgram(preSelectedProgram.seasonId, preSelectedProgram.programId);
}

// The image goes to the pages that exist at the time of the call, so the series has to be set
// first. A null image is stored but leaves the images the lists already have.
void SeriesSeasonContainerViewController::setSeriesImage(gfx::ImagePtr image) {
    seriesImage_ = std::move(image);
    if (!seriesImage_) return;
    for (const auto& page : seasonPages_) page->dataSource->setMainSeriesImage(seriesImage_);
}

// ---- Building the pages

void SeriesSeasonContainerViewController::buildSeasonPages() {
    // A table of the former pages reports nothing any more.
    if (centerContentSizeDisposable_) centerContentSizeDisposable_->dispose();
    centerContentSizeDisposable_.reset();
    // A page whose table was never made has nothing to unbind. The others are unbound before
    // clear() lets go of the pages that hold their data sources.
    for (const auto& page : seasonPages_) {
        if (!page->tableView) continue;
        TableDataSourceBinding::unbind(*page->tableView);
        page->tableView->removeFromSuperview();
    }
    seasonPages_.clear();

    if (seriesDO_) {
        // The position in this list is the page index. selectPreSelectedProgram searches the same
        // list, so both must use the same filter and order.
        const auto seasons = seriesDO_->seasonsWithPlayableContent();
        const auto image = seriesDO_->image();
        const auto largest = image ? image->largestImage() : nullptr;
        const std::optional<std::string> imageUrl = largest ? largest->imageUrl() : std::nullopt;
        auto weak = weakSelf();
        std::vector<std::shared_ptr<SeasonPage>> pages;
        for (std::size_t i = 0; i < seasons.size(); ++i) {
            auto list = SeriesSeasonTableViewDataSource::initWithSeasonDO(seasons[i], seriesDO_);
            auto page = std::make_shared<SeasonPage>(list);
            // The list's callbacks hold its page and the pager weakly: the
            // pager owns both.
            std::weak_ptr<SeasonPage> weakPage = page;
            list->setIndex(int(i));
            // Runs when a list has new content, including a neighbour's that is off screen; the
            // height reported is still that of the page on screen. The callback is copied into a
            // local first, so it survives being replaced during its own call.
            list->setOnContentUpdated([weak, weakPage](SeriesSeasonTableViewDataSource&) {
                auto self = weak.lock();
                auto p = weakPage.lock();
                if (!self || !p || !p->tableView) return;
                p->tableView->reloadData();
                LoaderEnabled::dismissLoader(*p->tableView);
                self->updateAfterScrollingStopped();
                if (auto report = self->onContentHeightDidChange_) report(self->currentContentHeight());
            });
            list->setUrlStringOfMainImage(imageUrl);
            list->setOnNeedsHeightUpdate([weakPage](SeriesSeasonTableViewDataSource&) {
                auto p = weakPage.lock();
                if (!p || !p->tableView) return;
                // The rows take their new heights with animation.
                p->tableView->beginUpdates();
                p->tableView->endUpdates();
            });
            // The height goes out before the focus request, so the listener can make room for the
            // row before it scrolls to it.
            list->setOnNeedsToFocusCellAtIndex([weak](int row, SeriesSeasonTableViewDataSource&) {
                auto self = weak.lock();
                if (!self) return;
                if (auto report = self->onContentHeightDidChange_) report(self->currentContentHeight());
                if (auto focus = self->onNeedsToFocusCellInContainerCurrentCenterAtIndex_) focus(row);
            });
            pages.push_back(std::move(page));
        }
        seasonPages_ = std::move(pages);

        auto& pager = *horizontalScrollView_;
        const gfx::Size size = view()->bounds().size;
        pager.setFrame(gfx::Rect({0, 0}, size));
        pager.setClipsToBounds(false);
        pager.did_scroll = [weak](ui::ScrollView& s) {
            if (auto self = weak.lock()) self->scrollViewDidScroll(s);
        };
        pager.did_end_decelerating = [weak](ui::ScrollView& s) {
            if (auto self = weak.lock()) self->scrollViewDidEndDecelerating(s);
        };
        pager.did_end_scrolling_animation = [weak](ui::ScrollView& s) {
            if (auto self = weak.lock()) self->scrollViewDidEndScrollingAnimation(s);
        };
        // One view width per season: 3 seasons at 375 points make 1125. Without seasons the width
        // is 0, which currentScrollViewIndex and scrollViewDidScroll both guard against.
        pager.setContentSize({double(seasonPages_.size()) * size.width, size.height});
        pager.setPagingEnabled(true);
        pager.setAutoresizesSubviews(true);
        pager.setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        // No table yet: the first settle below makes them.
        view()->addSubview(horizontalScrollView_);
    }
    // Called by hand because nothing has scrolled yet: the first call reports the starting
    // progress, the second makes the first tables and publishes the index.
    scrollViewDidScroll(*horizontalScrollView_);
    scrollViewDidEndScrolling(*horizontalScrollView_);
}

std::shared_ptr<ui::View> SeriesSeasonContainerViewController::viewForFooter() {
    auto footer = ui::View::make(gfx::Rect(0, 0, view()->bounds().width(), kFooterHeight));
    footer->setBackgroundColor(gfx::Color::whiteColor());
    return footer;
}

// Builds the table for one page at its place in the pager: index 2 in a pager 375 points wide
// starts at x = 750. The loader added here stays until the list's content callback dismisses it.
std::shared_ptr<ui::TableView> SeriesSeasonContainerViewController::createTableView(int index, SeasonPage& page) {
    const gfx::Size size = view()->bounds().size;
    auto table = ui::View::make<ui::TableView>(
        gfx::Rect(double(index) * horizontalScrollView_->bounds().width(), 0, size.width, size.height));
    TableDataSourceBinding::bind(*table, page.dataSource);
    table->setTableFooterView(viewForFooter());
    table->setBackgroundColor(std::nullopt);
    LoaderEnabled::addLoader(*table);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->registerClass<SeriesTableViewCell>(kSeriesCellReuseIdentifier);
    table->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The series page scrolls; the table follows currentContentOffsetY.
    table->setScrollEnabled(false);
    return table;
}

// Does nothing for a bad index or a page that already has its table, so it can be called on every
// settle and each page is fetched from here once.
void SeriesSeasonContainerViewController::loadTableView(int index) {
    SeasonPage* page = pageAt(index);
    if (!page || page->tableView) return;
    auto table = createTableView(index, *page);
    horizontalScrollView_->addSubview(table);
    // Stored before the fetch, because the content callback returns early while the page has no
    // table; data delivered at once would otherwise leave the loader showing.
    page->tableView = table;
    page->dataSource->fetchData();
}

// ---- Paging

int SeriesSeasonContainerViewController::currentScrollViewIndex() const {
    // Truncates, so a page counts as current only once its left edge is reached: at width 375,
    // offset 740 gives 1 and 750 gives 2. An offset less than one page to the left of the start
    // still gives 0.
    const auto& pager = *horizontalScrollView_;
    const double width = pager.bounds().width();
    if (pager.contentSize().width <= 0 || width <= 0) return 0;
    return int(std::trunc(pager.contentOffset().x / width));
}

void SeriesSeasonContainerViewController::scrollToIndex(int index) {
    const double width = std::trunc(horizontalScrollView_->bounds().width());
    horizontalScrollView_->setContentOffset({double(index) * width, 0}, true);
}

// Publishes the index at once, while the animated scroll is still on its way. Until it arrives,
// currentIndex_ and currentScrollViewIndex can differ.
void SeriesSeasonContainerViewController::updateCurrentIndex(int index) {
    scrollToIndex(index);
    currentIndex_.set(index);
}

void SeriesSeasonContainerViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.contentSize().width;
    // A fraction of the whole content width, not of the distance that can be scrolled: with 4
    // pages of 375, the second page gives 375 / 1500 = 0.25 and the last 0.75, never 1 at rest.
    const double progress = width == 0 ? 0 : scrollView.contentOffset().x / width;
    if (auto scrolled = onScroll_) scrolled(progress);
}

void SeriesSeasonContainerViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    scrollViewDidEndScrolling(scrollView);
}

void SeriesSeasonContainerViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    scrollViewDidEndScrolling(scrollView);
}

// Both ways of coming to rest, a swipe and an animated scroll, end here. A pager still under a
// finger is skipped, since it has not settled.
void SeriesSeasonContainerViewController::scrollViewDidEndScrolling(ui::ScrollView& scrollView) {
    if (&scrollView != horizontalScrollView_.get() || scrollView.isTracking() || !seriesDO_) return;
    updateAccordingToScroll();
    updateAfterScrollingStopped();
}

// Loads the page at rest first, then its right and left neighbours, so the next swipe finds a
// table there. With 5 seasons at index 2 the order is 2, 3, 1.
void SeriesSeasonContainerViewController::updateAccordingToScroll() {
    const int i = currentScrollViewIndex();
    const int n = int(seasonPages_.size());
    if (i < n) loadTableView(i);
    if (i < n - 1) loadTableView(i + 1);
    if (i - 1 >= 0) loadTableView(i - 1);
    // Set after the tables are made: openPreSelectedProgram runs from this value and gives up if
    // its page has no table.
    currentIndex_.set(i);
}

// Also called when a list's content arrives, so onIndexDidChange_ can report the same index
// several times in a row.
void SeriesSeasonContainerViewController::updateAfterScrollingStopped() {
    observeContentSizeOnCenterTableView();
    if (auto changed = onIndexDidChange_) changed(currentScrollViewIndex());
}

// ---- The height of the season on screen

void SeriesSeasonContainerViewController::observeContentSizeOnCenterTableView() {
    // The old observation goes first. When the table is the same one, disposing it later would
    // wipe out the callback set below.
    if (centerContentSizeDisposable_) centerContentSizeDisposable_->dispose();
    centerContentSizeDisposable_.reset();
    SeasonPage* page = pageAt(currentScrollViewIndex());
    if (!page || !page->tableView) return;
    auto table = page->tableView;
    auto weak = weakSelf();
    std::weak_ptr<ui::TableView> weakTable = table;
    table->did_change_content_size = [weak](ui::ScrollView& changed) {
        if (auto self = weak.lock()) self->contentSizeChanged(changed);
    };
    centerContentSizeDisposable_ = rx::Disposable::create([weakTable] {
        if (auto t = weakTable.lock()) t->did_change_content_size = nullptr;
    });
    // The size as it stands first.
    contentSizeChanged(*table);
}

// Passes on a new height once. Going from 0 to 640, it stores 640, reports it and observes again,
// which calls back here with 640 and stops at the comparison. Storing the height before observing
// is what ends that loop.
void SeriesSeasonContainerViewController::contentSizeChanged(ui::ScrollView& table) {
    const double height = table.contentSize().height;
    if (height == currentContentHeight_) return;
    currentContentHeight_ = height;
    // Detached while the listeners run, so a resize they cause in this table does not call back
    // midway. The observation at the end reads the size afresh and picks it up.
    if (centerContentSizeDisposable_) centerContentSizeDisposable_->dispose();
    centerContentSizeDisposable_.reset();
    if (auto report = onContentHeightDidChange_) report(height);
    contentHeightUpdateSubject_.sendNext(float(height));
    observeContentSizeOnCenterTableView();
}

// ---- The series page's view of its content

double SeriesSeasonContainerViewController::currentContentHeight() {
    if (seasonPages_.empty()) return 0;
    SeasonPage* page = pageAt(currentScrollViewIndex());
    return page ? page->dataSource->currentContentHeight() : 0;
}

// Moves only the table on screen, keeping its horizontal offset; the neighbours stay where they
// were. The offset is remembered even when there is no table to move.
void SeriesSeasonContainerViewController::setCurrentContentOffsetY(double offset) {
    currentContentOffsetY_ = offset;
    SeasonPage* page = pageAt(currentScrollViewIndex());
    if (!page || !page->tableView) return;
    auto& table = *page->tableView;
    table.setContentOffset({table.contentOffset().x, offset});
}

std::shared_ptr<ui::TableView> SeriesSeasonContainerViewController::currentTableView() {
    SeasonPage* page = pageAt(currentScrollViewIndex());
    return page ? page->tableView : nullptr;
}

void SeriesSeasonContainerViewController::reloadData() {
    for (const auto& page : seasonPages_)
        if (page->tableView) page->tableView->reloadData();
}

// ---- Opening on a season and an episode

void SeriesSeasonContainerViewController::selectPreSelectedProgram(const std::string& seasonId,
                                                                   const std::string& programId) {
    if (!seriesDO_) return;
    const auto seasons = seriesDO_->seasonsWithPlayableContent();
    if (seasons.empty()) return;
    std::optional<int> k;
    // A lone season is taken without comparing ids. With several, the first matching id wins, and
    // without a match the pager stays where it is.
    if (seasons.size() == 1) {
        k = 0;
    } else {
        for (std::size_t i = 0; i < seasons.size(); ++i) {
            const auto id = seasons[i]->seasonId();
            if (id && *id == seasonId) {
                k = int(i);
                break;
            }
        }
    }
    if (!k) return;
    const int target = *k;
    auto weak = weakSelf();
    // The first time the pager rests on the season, with that page really
    // on screen (an index asked for leads the scroll that brings it).
    currentIndex_.values()
        .filter([weak, target](const int& index) {
            // If updateCurrentIndex(2) publishes 2 while page 0 is still showing, the value is
            // refused; it passes once the pager rests on page 2. The take(1) keeps later visits to
            // the season from opening the episode again.
            auto self = weak.lock();
            return self && index == target && !self->seasonPages_.empty() && self->currentScrollViewIndex() == target;
        })
        .take(1)
        .subscribe([weak, programId](const int& index) {
            if (auto self = weak.lock()) self->openPreSelectedProgram(index, programId);
        });
    // Starts after the subscription is in place, so the settle that ends this scroll is not
    // missed.
    scrollToIndex(target);
}

// Waits for the list's programmes, then opens the episode's row and asks for focus on it. The list
// and table are held weakly, so a pending wait does not keep them alive. A programme missing from
// the season leaves the list as it is.
void SeriesSeasonContainerViewController::openPreSelectedProgram(int pageIndex, const std::string& programId) {
    SeasonPage* page = pageAt(pageIndex);
    if (!page || !page->tableView) return;
    std::weak_ptr<SeriesSeasonTableViewDataSource> weakList = page->dataSource;
    std::weak_ptr<ui::TableView> weakTable = page->tableView;
    auto weak = weakSelf();
    page->dataSource->hasDataSubject()
        .takeUntil(std::weak_ptr<const void>(weak.lock()))
        .take(1)
        .subscribe([weak, weakList, weakTable, programId](const SeriesSeasonTableViewDataSource::Programs&) {
            auto self = weak.lock();
            auto list = weakList.lock();
            auto table = weakTable.lock();
            if (!self || !list || !table) return;
            const auto row = list->indexOfProgramWithId(programId);
            if (!row) return;
            // Asks the data source for a cell just to measure its expanded height, since the row
            // need not be visible in the table yet.
            auto cell = std::dynamic_pointer_cast<SeriesTableViewCell>(
                list->cellForRowAtIndexPath(*table, ui::IndexPath::forRow(*row, 0)));
            if (!cell) return;
            // Index and height are both set before the reload, which lays the rows out from them;
            // the focus request follows, when the row is open.
            list->setCurrentExpandedIndex(*row);
            list->setCurrentExpandedCellHeight(cell->heightWhenExpanded());
            // The table lays its rows out anew, the episode's row open.
            table->reloadData();
            if (auto focus = self->onNeedsToFocusCellInContainerCurrentCenterAtIndex_) focus(*row);
        });
}

}  // namespace radio
