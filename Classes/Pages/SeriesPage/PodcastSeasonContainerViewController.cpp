/*
 * Keeps a table that does not scroll itself filled from an episode list made anew for each
 * podcast. The list reports back in two ways: an appended page reloads the table, while a changed
 * row height only makes it measure its rows again, and both end by reporting the content height to
 * the owner. The table is made in initWithNibName, which must run before the view loads, a podcast
 * is set or an offset is handed down, since those steps use it without a check.
 */
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerViewController.h"

#include "Classes/Pages/SeriesPage/LoadMoreTableViewCell.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"
#include "Classes/Pages/SeriesPage/TableDataSourceBinding.h"

#include "ui/TableView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(PodcastSeasonContainerViewController, ui::ViewController)

PodcastSeasonContainerViewController::PodcastSeasonContainerViewController() = default;

PodcastSeasonContainerViewController::~PodcastSeasonContainerViewController() {
    // Empty when no podcast was ever set up.
    if (updatedDataDisposable_) updatedDataDisposable_->dispose();
}

void PodcastSeasonContainerViewController::initWithNibName(std::optional<std::string> nibName,
                                                           std::shared_ptr<base::Bundle> bundle) {
    ui::ViewController::initWithNibName(std::move(nibName), std::move(bundle));
    // Made here and not in viewDidLoad, so that setupWithPodcast can bind the table before the
    // view has loaded.
    tableView_ = createTableView();
}

std::shared_ptr<ui::TableView> PodcastSeasonContainerViewController::createTableView() {
    auto table = ui::View::make<ui::TableView>();
    table->registerClass<SeriesTableViewCell>(PodcastSeasonContainerDataSource::kPodcastCellReuseIdentifier);
    table->registerClass<LoadMoreTableViewCell>(PodcastSeasonContainerDataSource::kLoadMoreCellReuseIdentifier);
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    return table;
}

void PodcastSeasonContainerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    tableView_->setFrame(view()->bounds());
    // The frame above is set once; the mask makes the table follow later size changes of the view.
    tableView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // The series page scrolls; the table follows currentContentOffsetY.
    tableView_->setScrollEnabled(false);
    view()->addSubview(tableView_);
}

void PodcastSeasonContainerViewController::setupWithPodcast(PodcastDO podcast) {
    // Copied first, because the next line moves the argument away.
    podcast_ = podcast;
    dataSource_ = PodcastSeasonContainerDataSource::init(std::move(podcast));
    // An image that came before the list is its cover all the same.
    if (mainPodcastImage_) dataSource_->setMainPodcastImage(mainPodcastImage_);
    // The list is owned by this controller and keeps the callback below; a strong pointer in it
    // would be a cycle that keeps both alive. sharedFromThis needs the controller to be held by a
    // shared_ptr already.
    std::weak_ptr<PodcastSeasonContainerViewController> weak =
        std::static_pointer_cast<PodcastSeasonContainerViewController>(sharedFromThis());
    dataSource_->setOnNeedsHeightUpdate([weak](PodcastSeasonContainerDataSource&) {
        if (auto self = weak.lock()) self->heightDidChange();
    });
    // Bound before the subscription, since a replay subject hands its last value to a new
    // subscriber: a reload set off that way already asks the new list.
    TableDataSourceBinding::bind(*tableView_, dataSource_);
    // The list made before answers no more.
    if (updatedDataDisposable_) updatedDataDisposable_->dispose();
    updatedDataDisposable_ = dataSource_->subjectForUpdatedData().subscribe(
        [weak](const std::optional<PodcastSeasonContainerDataSource::Episodes>&) {
            if (auto self = weak.lock()) self->reloadData();
        },
        [](const base::ErrorPtr&) {});
}

void PodcastSeasonContainerViewController::heightDidChange() {
    // The rows take their new heights with animation.
    tableView_->beginUpdates();
    // With nothing between the two calls, the table asks for heights again without reloading its
    // cells.
    tableView_->endUpdates();
    // Called through a copy, so the receiver may replace the callback while it runs; an empty one
    // is skipped.
    if (auto report = onContentHeightDidChange_) report(currentContentHeight());
}

void PodcastSeasonContainerViewController::setMainPodcastImage(gfx::ImagePtr image) {
    mainPodcastImage_ = std::move(image);
    if (dataSource_) dataSource_->setMainPodcastImage(mainPodcastImage_);
}

double PodcastSeasonContainerViewController::currentContentHeight() {
    return dataSource_ ? dataSource_->currentContentHeight() : 0;
}

void PodcastSeasonContainerViewController::setCurrentContentOffsetY(double offset) {
    currentContentOffsetY_ = offset;
    // Only the vertical part comes from the page; the horizontal one stays as it is.
    tableView_->setContentOffset({tableView_->contentOffset().x, offset});
}

std::shared_ptr<ui::View> PodcastSeasonContainerViewController::contentView() { return view(); }

std::shared_ptr<ui::TableView> PodcastSeasonContainerViewController::currentTableView() { return tableView_; }

void PodcastSeasonContainerViewController::reloadData() {
    tableView_->reloadData();
    if (auto report = onContentHeightDidChange_) report(currentContentHeight());
}

void PodcastSeasonContainerViewController::updateCurrentIndex(int) {}

}  // namespace radio
