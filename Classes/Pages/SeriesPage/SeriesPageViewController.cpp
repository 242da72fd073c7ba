#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SeriesPageViewController, ui::ViewController)

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithSeriesId(
    const std::string& seriesId, const std::optional<std::string>& selectProgramId,
    const std::optional<std::string>& selectSeasonId) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->seriesId_ = seriesId;
    page->selectProgramId_ = selectProgramId;
    page->selectSeasonId_ = selectSeasonId;
    return page;
}

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithSeriesId(const std::string& seriesId) {
    return initWithSeriesId(seriesId, std::nullopt, std::nullopt);
}

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithPodcast(PodcastDO podcast) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->isPodcast_ = true;
    page->currentPodcastDO_ = std::move(podcast);
    return page;
}

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithProgramId(const std::string& programId) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->programId_ = programId;
    return page;
}

}  // namespace radio
