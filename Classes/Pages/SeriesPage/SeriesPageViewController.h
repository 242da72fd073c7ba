#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace radio {

// The page of a series, pushed on the navigation stack.
class SeriesPageViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SeriesPageViewController)
public:
    // The page of the series with that id.
    static std::shared_ptr<SeriesPageViewController> initWithSeriesId(const std::optional<std::string>& seriesId);

    const std::optional<std::string>& seriesId() const { return seriesId_; }
    void setSeriesId(std::optional<std::string> seriesId) { seriesId_ = std::move(seriesId); }

private:
    std::optional<std::string> seriesId_;
};

}  // namespace radio
