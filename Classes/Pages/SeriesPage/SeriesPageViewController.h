#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace radio {

// The page of a series, pushed on the navigation stack.
class SeriesPageViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SeriesPageViewController)
public:
    // The page of the series, to be pushed.
    static std::shared_ptr<SeriesPageViewController> initWithSeriesId(const std::string& seriesId);
    const std::string& seriesId() const { return seriesId_; }
    void setSeriesId(std::string seriesId) { seriesId_ = std::move(seriesId); }

private:
    std::string seriesId_;
};

}  // namespace radio
