#pragma once

#include "base/Date.h"
#include "base/Value.h"
#include "ui/ConnectionTable.h"

#include <functional>
#include <memory>
#include <string>

namespace base {
class Timer;
}

namespace ui {
class ScrollView;
class TableView;
class TableViewCell;
struct IndexPath;
}  // namespace ui

namespace radio {

class MediaElementDO;
class ShortIndexPointDO;

// The index-point list of the on-demand player's second page: a plain
// object that owns its table and is its data source and delegate. It marks
// the playing chapter anew every 2 s while its page shows; a tap seeks to
// the chapter's start (or moves the cast receiver there).
class FullPlayerIndexPointsViewController : public base::Object, public ui::Connectable {
public:
    using PressBlock = std::function<void(const std::shared_ptr<ShortIndexPointDO>&, const std::shared_ptr<MediaElementDO>&)>;
    static constexpr const char* kCellIdentifier = "FullplayerOnDemandIndexPointCell";
    static constexpr double kUpdateInterval = 2.0;
    // A drag keeps the list from centring the playing chapter for this long.
    static constexpr double kScrollHold = 30.0;

    static std::shared_ptr<FullPlayerIndexPointsViewController> initWithPressBlock(
        PressBlock pressBlock, std::shared_ptr<MediaElementDO> mediaElement);
    ~FullPlayerIndexPointsViewController() override;

    std::string className() const override { return "FullPlayerIndexPointsViewController"; }
    const ui::ConnectionTable& connectionTable() const override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<MediaElementDO>& mediaElement() const { return mediaElement_; }
    const std::shared_ptr<ShortIndexPointDO>& currentIndexPoint() const { return currentIndexPoint_; }
    bool performUpdates() const { return performUpdates_; }
    void setPerformUpdates(bool perform) { performUpdates_ = perform; }
    base::Date lastScrollDate() const { return lastScrollDate_; }

    // One turn of the refresh loop.
    void update();
    // VoiceOver's status of the list: "rader %ld til %ld av %ld".
    std::string accessibilityScrollStatusForScrollView();
    // Row height for a chapter title.
    static double heightForTitle(const std::string& title);

private:
    void createTableView();
    void updateCurrentIndexpoint();
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath);
    void decorateCell(ui::TableViewCell& cell, const std::shared_ptr<ShortIndexPointDO>& point, double height);
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath);
    bool accessibilityScroll(int direction);
    bool playerIsPlaying(const std::shared_ptr<ShortIndexPointDO>& point) const;
    void scheduleUpdate();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<MediaElementDO> mediaElement_;
    PressBlock pressBlock_;
    std::shared_ptr<ShortIndexPointDO> currentIndexPoint_;
    bool performUpdates_ = false;
    base::Date lastScrollDate_;
    std::shared_ptr<ui::TableViewCell> cell_;
    std::shared_ptr<base::Timer> updateTimer_;
    std::shared_ptr<base::Timer> announceTimer_;
    std::shared_ptr<base::Timer> reloadTimer_;
};

}  // namespace radio
