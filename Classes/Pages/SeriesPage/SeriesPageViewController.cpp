#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SeriesPageViewController, ui::ViewController)

std::shared_ptr<SeriesPageViewController> SeriesPageViewController::initWithSeriesId(
    const std::optional<std::string>& seriesId) {
    auto page = ui::ViewController::make<SeriesPageViewController>();
    page->setSeriesId(seriesId);
    return page;
}

}  // namespace radio
