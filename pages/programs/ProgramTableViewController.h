#pragma once

#include "pages/programs/RefreshTimer.h"

#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Value.h"
#include "ui/ConnectionTable.h"
#include "ui/IndexPath.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
class ScrollView;
class TableView;
class TableViewCell;
class View;
}  // namespace ui

namespace radio {

class ChannelDO;
class FeedbackView;
class IndexPointDO;
class ProgramDO;

// The older programme page's list of index points: a plain object that
// owns the table and is its data source and delegate. It applies the
// programme's usage rights before it lists anything (a message stands in
// the list's place when the programme cannot be heard), draws each point
// with its start and whether it plays, plays a tapped point on demand or
// from the channel's live buffer, and marks the playing point anew every
// 2.0 s while the page shows.
class ProgramTableViewController : public base::Object, public ui::Connectable {
public:
    using PressBlock =
        std::function<void(const std::shared_ptr<IndexPointDO>& point, const std::shared_ptr<ProgramDO>& program)>;
    static constexpr const char* kCellIdentifier = "ProgramIndexPointTableViewCell";
    static constexpr double kRowHeight = 70;
    static constexpr double kLoaderDelay = 0.1;
    static constexpr double kLoaderRise = 40;
    // How long the list stays where a finger left it before it follows the
    // playing point again.
    static constexpr double kScrollHold = 30;
    // Where the play position is looked up: this far into the item.
    static constexpr double kIndexPointLead = 10;
    // A live play starts this long after the broadcast's start.
    static constexpr long long kLiveStartMargin = 55;
    // Played from the morning show's 07 o'clock part, its on-demand
    // programme stands this much earlier.
    static constexpr float kMorningRepeatCorrection = -7200.0f;
    static constexpr int kMorningRepeatHour = 7;
    static constexpr const char* kSorryTitle = "Beklager";

    static constexpr long kContainerTag = 1000;
    static constexpr long kTitleTag = 1;
    static constexpr long kStartTag = 2;
    static constexpr long kLineAboveTag = 3;
    static constexpr long kLineBelowTag = 4;
    static constexpr long kPlayIconTag = 5;
    static constexpr long kMarkerTag = 10;
    static constexpr const char* kPlayIcon = "icon_play_chapter_.png";
    static constexpr const char* kPauseIcon = "icon_pause_dark.png";

    static std::shared_ptr<ProgramTableViewController> initWithPressBlock(PressBlock pressBlock);
    ~ProgramTableViewController() override;
    std::string className() const override { return "ProgramTableViewController"; }
    const ui::ConnectionTable& connectionTable() const override;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ProgramDO>& program() const { return program_; }
    const PressBlock& pressBlock() const { return pressBlock_; }
    const std::optional<base::Date>& programAiredDate() const { return programAiredDate_; }
    const std::optional<base::Date>& lastScrollDate() const { return lastScrollDate_; }
    const std::shared_ptr<IndexPointDO>& currentIndexPoint() const { return currentIndexPoint_; }
    // Whether the index points are listed (the programme can be heard).
    bool listsIndexPoints() const { return listsIndexPoints_; }
    bool isRefreshing() const { return updateTimer_.isPending(); }
    const std::shared_ptr<FeedbackView>& noAnswer() const { return noAnswer_; }

    // The loaded programme: the rights decide what the list shows.
    void programUpdated(const std::shared_ptr<ProgramDO>& program);
    // The programme could not be fetched: the loader goes and the
    // no-answer status takes its place.
    void programFailed();
    void playPauseUpdated(const base::Notification& notification);

    // ---- The rights of the loaded programme (missing fields count as false).
    bool programIsInPast() const;
    bool programHasRightNow() const;
    bool programIsGeoBlocked() const;
    bool programAvailable() const;
    bool programIsInLimbo() const;
    // The first date lies before the second; an empty first never does.
    static bool dateBeforeDate(const std::optional<base::Date>& date, base::Date beforeDate);

    // The point plays now: it is the current point, and the player plays
    // this programme.
    bool playerIsPlaying(const std::shared_ptr<IndexPointDO>& point) const;
    // The listening position lies strictly inside the radio guide's open entry.
    static bool isCurrentLiveSegment();
    // What the morning show's repeat moves the on-demand position by; tells
    // the radio guide whether a repeat plays.
    float repeatCorrection() const;

    // The message that stands in the list's place.
    std::shared_ptr<ui::View> errorViewWithTitle(const std::string& title, const std::string& body) const;
    void fadeInContent();
    // One turn of the refresh loop; the next is 2.0 s on.
    void update();
    // The loop ends (the page left the screen); update() starts it again.
    void stopUpdates() { updateTimer_.invalidate(); }
    void updateCurrentIndexpoint();
    bool anyCellHighlighted();
    void alignTitle(ui::Label& title) const;
    void resizeTitle(ui::Label& title) const;
    bool isFirstElement(const std::shared_ptr<IndexPointDO>& point) const;
    bool isLastElement(const std::shared_ptr<IndexPointDO>& point) const;
    static double pageWidth();
    void addLoader();

    void decorateCell(ui::TableViewCell& cell, const std::shared_ptr<IndexPointDO>& point);
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);

private:
    void createTableView();
    std::weak_ptr<ProgramTableViewController> weakSelf();
    void showMessage(const std::string& title, const std::string& body);
    std::shared_ptr<IndexPointDO> pointAt(long row) const;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath);
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath);
    // The channel whose live buffer holds the programme: the guide's, else
    // the programme's own.
    std::shared_ptr<ChannelDO> liveBufferChannel() const;
    void playFromLiveBuffer(long long liveOffset);
    void playOnDemand(const std::shared_ptr<IndexPointDO>& point);

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::TableViewCell> cell_;
    std::shared_ptr<ProgramDO> program_;
    PressBlock pressBlock_;
    std::optional<base::Date> programAiredDate_;
    std::optional<base::Date> lastScrollDate_;
    std::shared_ptr<IndexPointDO> currentIndexPoint_;
    bool listsIndexPoints_ = false;
    std::shared_ptr<FeedbackView> noAnswer_;
    RefreshTimer updateTimer_;
    base::TaskHandle loaderTask_;
    base::ObserverToken playPauseObserver_;
};

}  // namespace radio
