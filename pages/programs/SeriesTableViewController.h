#pragma once

#include "pages/programs/RefreshTimer.h"

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Image;
}
namespace ui {
class ScrollView;
class TableView;
class TableViewCell;
}  // namespace ui

namespace radio {

class ProgramDO;
class SeriesDO;
class SeriesEpisodeTableViewCell;

// The older table of one season's on-demand episodes: a plain object that
// owns its table and is its data source and delegate. Each row shows the
// episode's title or date, how much of it was heard, a play button (play,
// pause, or the downloaded file) and, where download rights allow, a
// download button that starts, cancels or deletes the offline copy. While
// the listed episode that is current in the player plays, the rows are
// drawn anew every 2.0 s.
class SeriesTableViewController : public base::Object {
public:
    using PressBlock = std::function<void(const std::shared_ptr<ProgramDO>& program)>;
    static constexpr double kRowHeight = 70;
    static constexpr double kLoaderDelay = 0.1;
    static constexpr double kLoaderRise = 40;
    static constexpr double kPlayDelay = 0.5;

    static std::shared_ptr<SeriesTableViewController> initWithSeries(std::shared_ptr<SeriesDO> series,
                                                                      PressBlock pressBlock);
    ~SeriesTableViewController() override;
    std::string className() const override { return "SeriesTableViewController"; }

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<SeriesDO>& series() const { return series_; }
    // None until an answer came; an answer without playable episodes is empty.
    const std::optional<std::vector<std::shared_ptr<ProgramDO>>>& episodes() const { return episodes_; }
    const std::shared_ptr<const gfx::Image>& programImage() const { return programImage_; }
    void setProgramImage(std::shared_ptr<const gfx::Image> image) { programImage_ = std::move(image); }
    bool isRefreshing() const { return updateTimer_.isPending(); }

    bool hasData() const { return episodes_.has_value(); }
    // Fetches the season, unless its episodes are here already.
    void loadEpisodesFromSeries(const std::string& seriesId, const std::string& seasonId);
    void episodesUpdated(const base::Notification& notification);
    void playPauseChanged(const base::Notification& notification);
    // Drops the refresh timer and draws the rows anew.
    void updateTable();
    void fadeInContent();
    void addLoader();
    static double pageWidth();

    void decorateCell(SeriesEpisodeTableViewCell& cell, const std::shared_ptr<ProgramDO>& program);
    void setDownloadStatusOnCell(SeriesEpisodeTableViewCell& cell, const std::shared_ptr<ProgramDO>& program);
    void handlePressPlayButtonWithProgram(const std::shared_ptr<ProgramDO>& program);
    void handlePressPlayForDownloadedProgram(const std::shared_ptr<ProgramDO>& program);
    bool hasOfflineDataForProgram(const std::shared_ptr<ProgramDO>& program) const;

    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);

private:
    void createTableView();
    std::weak_ptr<SeriesTableViewController> weakSelf();
    std::shared_ptr<ProgramDO> episodeAt(long row) const;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath);
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath);
    void downloadTapped(const std::shared_ptr<ProgramDO>& program,
                        const std::weak_ptr<SeriesEpisodeTableViewCell>& cell);
    void startDownload(const std::shared_ptr<ProgramDO>& program,
                       const std::weak_ptr<SeriesEpisodeTableViewCell>& cell);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<SeriesDO> series_;
    std::optional<std::vector<std::shared_ptr<ProgramDO>>> episodes_;
    PressBlock pressBlock_;
    std::shared_ptr<const gfx::Image> programImage_;
    RefreshTimer updateTimer_;
    base::ObserverToken playPauseObserver_;
};

}  // namespace radio
