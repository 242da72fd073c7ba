#pragma once

#include "base/Date.h"
#include "base/Value.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class ScrollView;
class TableView;
class TableViewCell;
struct IndexPath;
}  // namespace ui

namespace radio {

class LiveElementDO;

// The live player's list page: what the channel played in the live buffer,
// newest first, grouped under programme titles. A tap on a programme
// segment plays from its start. It refreshes itself every 2 s while its
// table is on screen and updates are on; the loop ends for good once the
// table has left the screen.
class FullPlayerLiveElementsViewController : public std::enable_shared_from_this<FullPlayerLiveElementsViewController> {
public:
    static constexpr double kUpdateInterval = 2.0;
    static constexpr double kScrollHold = 30.0;
    static constexpr const char* kTitleCell = "FullplayerLiveElementsProgramTitleCell";
    static constexpr const char* kMusicCell = "FullplayerLiveElementsCellMusic";
    static constexpr const char* kSegmentCell = "FullplayerLiveElementsCell";

    // A programme title (empty for elements without one) or an element.
    using Row = std::variant<std::string, std::shared_ptr<LiveElementDO>>;

    static std::shared_ptr<FullPlayerLiveElementsViewController> init();

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    bool performUpdates() const { return performUpdates_; }
    void setPerformUpdates(bool perform) { performUpdates_ = perform; }
    const std::vector<Row>& tableData() const { return tableData_; }
    const std::shared_ptr<LiveElementDO>& currentLiveElement() const { return currentLiveElement_; }
    base::Date lastScrollDate() const { return lastScrollDate_; }

    // Rebuilds the rows from the aggregator's live elements.
    void updateLiveElements();
    // The 2 s refresh.
    void update();
    double heightForRow(long row) const;
    std::shared_ptr<ui::TableViewCell> cellForRow(long row);
    void didSelectRow(long row);
    // VoiceOver paging: 3 up, 4 down.
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatus();

    // Row tests.
    bool playerIsPlaying(const std::shared_ptr<LiveElementDO>& element) const;
    static bool isInFuture(const std::shared_ptr<LiveElementDO>& element);
    bool isFirstElement(long row) const { return row == 0; }
    bool isLastElement(long row) const;
    static std::string musicText(const LiveElementDO& element);

private:
    void createTableView();
    void scheduleUpdate();
    bool anyCellHighlighted();
    void fadeIn();
    void scrollToCurrent();
    void decorateTitleCell(ui::TableViewCell& cell, const std::string& title) const;
    void decorateMusicCell(ui::TableViewCell& cell, long row, const std::shared_ptr<LiveElementDO>& element,
                           double height) const;
    void decorateCell(ui::TableViewCell& cell, long row, const std::shared_ptr<LiveElementDO>& element, double height) const;

    std::shared_ptr<ui::TableView> tableView_;
    std::vector<Row> tableData_;
    std::shared_ptr<LiveElementDO> currentLiveElement_;
    bool performUpdates_ = false;
    base::Date lastScrollDate_;
};

}  // namespace radio
