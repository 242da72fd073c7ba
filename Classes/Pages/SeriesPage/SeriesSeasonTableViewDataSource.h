#pragma once

#include "base/Value.h"
#include "gfx/Image.h"
#include "rx/Observable.h"
#include "rx/ReplaySubject.h"
#include "ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class TableView;
class TableViewCell;
}  // namespace ui

namespace radio {

class ProgramDO;
class SeasonDO;
class SeriesDO;
class SeriesTableViewCell;

// The episode table of one season on the series page (or of the one
// programme a series page shows in a series frame): it fetches the
// season's episodes, keeps those that can be heard now, fills one episode
// row per episode, keeps one row open and its height, reports the height
// of all its rows, plays the episode of a selected row and wires each
// row's download button to the offline store. The season pager makes one
// per season and makes it its page table's data source and delegate.
//
// What a row's controls ask for later (a download's progress, a declined
// download, a finished deletion) is applied to the row that shows that
// episode then, found by the programme's id: rows are reused meanwhile.
class SeriesSeasonTableViewDataSource : public base::Object {
public:
    using Programs = std::vector<std::shared_ptr<ProgramDO>>;
    using ListCallback = std::function<void(SeriesSeasonTableViewDataSource&)>;
    using FocusCallback = std::function<void(int row, SeriesSeasonTableViewDataSource&)>;

    static constexpr double kPlayDelay = 0.7;
    static constexpr const char* kDownloadFailedKey = "seriespage.downloadfailed";

    // Holds both; fetches nothing until fetchData. Either may be none.
    static std::shared_ptr<SeriesSeasonTableViewDataSource> initWithSeasonDO(std::shared_ptr<SeasonDO> season,
                                                                             std::shared_ptr<SeriesDO> series);
    // A list without season or series.
    SeriesSeasonTableViewDataSource();
    std::string className() const override { return "SeriesSeasonTableViewDataSource"; }

    bool isFetchingData() const { return isFetchingData_; }
    const std::shared_ptr<SeasonDO>& seasonDO() const { return seasonDO_; }
    const std::shared_ptr<SeriesDO>& seriesDO() const { return seriesDO_; }
    // The rows, in the answer's order.
    const Programs& programs() const { return programs_; }
    void setPrograms(Programs programs) { programs_ = std::move(programs); }

    // The open row and the height it takes; set and cleared together.
    const std::optional<int>& currentExpandedIndex() const { return currentExpandedIndex_; }
    void setCurrentExpandedIndex(std::optional<int> index) { currentExpandedIndex_ = index; }
    const std::optional<double>& currentExpandedCellHeight() const { return currentExpandedCellHeight_; }
    void setCurrentExpandedCellHeight(std::optional<double> height) { currentExpandedCellHeight_ = height; }

    // The series image's address; an episode whose own image is the same
    // shows none.
    const std::optional<std::string>& urlStringOfMainImage() const { return urlStringOfMainImage_; }
    void setUrlStringOfMainImage(std::optional<std::string> url) { urlStringOfMainImage_ = std::move(url); }
    // The series image once loaded: the cover stored with a download.
    const gfx::ImagePtr& mainSeriesImage() const { return mainSeriesImage_; }
    void setMainSeriesImage(gfx::ImagePtr image) { mainSeriesImage_ = std::move(image); }

    // Every answer applied (as received), the latest one at once to a new
    // subscriber.
    rx::Observable<Programs> hasDataSubject() const { return hasDataSubject_.asObservable(); }

    // The season's place among the series' playable seasons.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // The rows changed.
    const ListCallback& onContentUpdated() const { return onContentUpdated_; }
    void setOnContentUpdated(ListCallback callback) { onContentUpdated_ = std::move(callback); }
    // A row's height changed (a row opened or closed, a download came or went).
    const ListCallback& onNeedsHeightUpdate() const { return onNeedsHeightUpdate_; }
    void setOnNeedsHeightUpdate(ListCallback callback) { onNeedsHeightUpdate_ = std::move(callback); }
    // Held for the pager; the list itself never calls it.
    const FocusCallback& onNeedsToFocusCellAtIndex() const { return onNeedsToFocusCellAtIndex_; }
    void setOnNeedsToFocusCellAtIndex(FocusCallback callback) { onNeedsToFocusCellAtIndex_ = std::move(callback); }

    // The height of all rows as they are laid out; 0 without rows.
    double currentContentHeight() const;

    // With a season and a series that has an id: requests the season's
    // episodes (each call a request of its own). Without, for a series made
    // from one programme: that programme, at once. Otherwise nothing.
    void fetchData();
    // The first row of the programme, compared by id; none without a match.
    std::optional<int> indexOfProgramWithId(const std::string& programId) const;

    // ---- The table's data source and delegate (one section)

    long numberOfRowsInSection(ui::TableView& table, long section);
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    double heightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    // Plays the row's episode; the row is neither deselected nor opened.
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);

    // The player's own episode pauses or resumes; a downloaded one plays
    // its file under the full-screen cover 0.7 s later (also while
    // casting); while casting a streamed one plays at once from its stored
    // position, else under the cover 0.7 s later. An episode without an id
    // does nothing.
    void playItemWithProgram(const std::shared_ptr<ProgramDO>& program);
    // Shows the row's download button in the episode's state and gives it
    // its actions.
    void setDownloadStatusOnCellWithDownloadableContentWithCell(SeriesTableViewCell& cell,
                                                                 const std::shared_ptr<ProgramDO>& program);

private:
    void applyAnswer(const Programs& answer);
    double rowHeight(std::size_t row) const;
    void expandHandler(SeriesTableViewCell& cell, int row, const std::weak_ptr<ui::TableView>& table);
    // The row on screen that shows the programme now, if any.
    std::shared_ptr<SeriesTableViewCell> visibleCellForProgramId(const std::string& programId);
    void startDownload(const std::string& programId, const std::shared_ptr<ProgramDO>& program);
    void downloadDidNotStart(const std::string& programId, bool showAlert);
    void downloadStateChanged(const std::string& programId, bool availableOffline);

    bool isFetchingData_ = false;
    std::shared_ptr<SeasonDO> seasonDO_;
    std::shared_ptr<SeriesDO> seriesDO_;
    Programs programs_;
    std::optional<int> currentExpandedIndex_;
    std::optional<double> currentExpandedCellHeight_;
    std::optional<std::string> urlStringOfMainImage_;
    gfx::ImagePtr mainSeriesImage_;
    rx::ReplaySubject<Programs> hasDataSubject_{1};
    int index_ = 0;
    ListCallback onContentUpdated_ = [](SeriesSeasonTableViewDataSource&) {};
    ListCallback onNeedsHeightUpdate_ = [](SeriesSeasonTableViewDataSource&) {};
    FocusCallback onNeedsToFocusCellAtIndex_ = [](int, SeriesSeasonTableViewDataSource&) {};
    // The table the rows were last asked for by.
    std::weak_ptr<ui::TableView> table_;
};

}  // namespace radio
