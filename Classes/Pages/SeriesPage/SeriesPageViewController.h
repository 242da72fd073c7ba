#pragma once

#include "core/PodcastDO.h"

#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace radio {

// The page of a series, pushed on the navigation stack.
class SeriesPageViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SeriesPageViewController)
public:
    // The page of a series opened with one of its programmes (and, when
    // given, its season) selected.
    static std::shared_ptr<SeriesPageViewController> initWithSeriesId(const std::string& seriesId,
                                                                      const std::optional<std::string>& selectProgramId,
                                                                      const std::optional<std::string>& selectSeasonId);
    // The page of a series, with nothing selected.
    static std::shared_ptr<SeriesPageViewController> initWithSeriesId(const std::string& seriesId);
    // The page of a podcast already at hand (a downloaded episode's), shown
    // without a request.
    static std::shared_ptr<SeriesPageViewController> initWithPodcast(PodcastDO podcast);
    // The page of a single programme, shown as a series of its own.
    static std::shared_ptr<SeriesPageViewController> initWithProgramId(const std::string& programId);

    const std::string& seriesId() const { return seriesId_; }
    void setSeriesId(std::string seriesId) { seriesId_ = std::move(seriesId); }
    const std::optional<std::string>& selectProgramId() const { return selectProgramId_; }
    const std::optional<std::string>& selectSeasonId() const { return selectSeasonId_; }
    bool isPodcast() const { return isPodcast_; }
    const std::optional<PodcastDO>& currentPodcastDO() const { return currentPodcastDO_; }
    // The single programme the page shows, when it was made for one.
    const std::optional<std::string>& programId() const { return programId_; }

private:
    std::string seriesId_;
    std::optional<std::string> selectProgramId_;
    std::optional<std::string> selectSeasonId_;
    bool isPodcast_ = false;
    std::optional<PodcastDO> currentPodcastDO_;
    std::optional<std::string> programId_;
};

}  // namespace radio
