#pragma once

#include "pages/live/DatePickerViewControllerDelegate.h"
#include "pages/live/EpgData.h"

#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "ui/IndexPath.h"
#include "ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {
class Timer;
}

namespace ui {
class Button;
class Control;
class ImageView;
class ScrollView;
class TableView;
class TableViewCell;
}  // namespace ui

namespace radio {

class ChannelDO;
class EpgDO;
class EpgEntryDO;
class RadioGuideEPGTableViewCell;
class YoxLabelBook;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The radio guide of a channel and day, pushed on the navigation stack
// without a navigation bar. One controller serves the whole process; the
// channel card configures it for each opening. It shows the broadcasts of
// the day one row each (the parts of a long programme under its heading),
// marks the one on air and the one the player plays, steps a day back or
// forward within a year back and four weeks ahead, opens a date picker, opens
// a programme's series page, and plays a row: live from the channel's buffer
// or on demand. While it is on the navigation stack it redraws its rows at
// growing intervals (1, 2, 4, 8 s and then every 8 s).
class RadioGuideTableViewController : public ui::ViewController, public DatePickerViewControllerDelegate {
    UI_CONTROLLER_CLASS(RadioGuideTableViewController)
public:
    static constexpr std::int32_t kNoRow = 9999;
    static bool isRow(std::int32_t index) { return index <= 999; }
    static constexpr const char* kCellIdentifier = "radioGuideEPGCellIdentifier";
    static constexpr const char* kOnAirPlayIdentifier = "radioguide.play.onair";
    static constexpr double kDay = 86400;
    // The day window: a year back and four weeks ahead of now.
    static constexpr double kEarliestOffset = -31536000;
    static constexpr double kLatestOffset = 2419200;
    static constexpr double kRowHeight = 70;
    static constexpr double kOnAirRowHeight = 170;
    static constexpr double kFooterHeight = 70;
    static constexpr float kMaxUpdateDelay = 8.0f;
    // Live plays start this far after the programme's start.
    static constexpr float kLiveStartMargin = 55.0f;
    // The morning show whose parts at eight are repeats placed two hours
    // earlier in its on-demand programme, and the series ids whose future
    // rows without a programme show no accessory mark.
    static constexpr const char* kMorningShowTitle = "Morgenrommet";
    static constexpr float kMorningShowRepeatOffset = 7200.0f;
    static constexpr const char* kSeriesIdFragment = "-direkte";
    // The page-scroll directions VoiceOver sends.
    static constexpr int kScrollDirectionUp = 3;
    static constexpr int kScrollDirectionDown = 4;

    static const std::shared_ptr<RadioGuideTableViewController>& shared();

    // The opening: the guide of the channel for today, with the programme
    // on air on it, and what to run when the guide closes. Reconfigures the
    // one controller; the opener pushes it afterwards.
    void initWithChannel(const std::shared_ptr<ChannelDO>& channel, const std::optional<std::string>& programId,
                         std::function<void()> onClose);
    // The opener's news of the programme now on air.
    void updateCurrentProgramId(const std::optional<std::string>& programId);

    // Actions of the interface file.
    void close(ui::Control& sender);
    void goBackOneDay(ui::Control& sender);
    void goForwardOneDay(ui::Control& sender);
    void openCalendar(ui::Control& sender);
    // The date pickers' answer.
    bool respondsToUserSelectedDate() const override { return true; }
    void userSelectedDate(base::Date date) override;
    // "PLAY_PAUSE_NOTIFICATION".
    void updatedPlayPause(const base::Notification& notification);

    // The broadcast last opened from the guide, for the programme page.
    std::optional<std::string> getChannelID() const;
    std::optional<base::Date> getOpenCellStartTime() const { return openCellStartTime_; }
    std::optional<base::Date> getOpenCellEndTime() const { return openCellEndTime_; }
    float getOpenCellPreviousDuration() const { return openCellPreviousDuration_; }
    // The summed durations of the rows above the row with the programme id.
    float sumOfDurationFor(const std::optional<std::string>& programId, std::int32_t row) const;

    void refreshContent() {}
    void toggleAccessibility(bool hidden);

    // Table data source and delegate.
    long numberOfRows() const { return long(epgList_.size()); }
    const EpgData& elementForIndexPath(ui::IndexPath indexPath) const { return epgList_.at(std::size_t(indexPath.row)); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath);
    double heightForRow(ui::IndexPath indexPath) const;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath);
    // Gives the row's cell the look of the row's state and its play action.
    void decorateCell(RadioGuideEPGTableViewCell& cell, const EpgData& data, ui::IndexPath indexPath);

    // VoiceOver's page scroll; false for directions other than up and down.
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didMoveToParentViewController(ui::ViewController* parent) override;

    // State, for the screens and tests that read it.
    const std::shared_ptr<ChannelDO>& channel() const { return channel_; }
    const std::optional<std::string>& programId() const { return programId_; }
    base::Date displayDate() const { return displayDate_; }
    const std::vector<EpgData>& epgList() const { return epgList_; }
    std::int32_t currentProgramIndex() const { return currentProgramIndex_; }
    std::int32_t playingCellIndex() const { return playingCellIndex_; }
    std::int32_t playingRepeat() const { return playingRepeat_; }
    // Whether the morning show's repeat plays (1) or not (0), as the
    // programme page found when it played one of its points.
    void setPlayingRepeat(std::int32_t repeat) { playingRepeat_ = repeat; }
    bool scrollRequired() const { return scrollRequired_; }
    float updateDelay() const { return updateDelay_; }
    const std::string& baseSegmentSubtitle() const { return baseSegmentSubtitle_; }

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<ui::Button> previousButton() const { return previousButton_.lock(); }
    std::shared_ptr<ui::Button> nextButton() const { return nextButton_.lock(); }
    std::shared_ptr<YoxLabelRegular> previousLabel() const { return previousLabel_.lock(); }
    std::shared_ptr<YoxLabelRegular> nextLabel() const { return nextLabel_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> currentLabel() const { return currentLabel_.lock(); }
    std::shared_ptr<ui::Button> backButton() const { return backButton_.lock(); }
    std::shared_ptr<ui::Button> openCalendarButton() const { return openCalendar_.lock(); }
    std::shared_ptr<ui::ImageView> logoImg() const { return logoImg_.lock(); }
    std::shared_ptr<ui::ImageView> calendarIcon() const { return calendarIcon_.lock(); }
    std::shared_ptr<ui::View> topBarView() const { return topBarView_.lock(); }
    std::shared_ptr<ui::View> noSegmentsMessage() const { return noSegmentsMessage_.lock(); }
    std::shared_ptr<YoxLabelRegular> noSegmentTitle() const { return noSegmentTitle_.lock(); }
    std::shared_ptr<YoxLabelBook> noSegmentSubtitle() const { return noSegmentSubtitle_.lock(); }

private:
    // What one play tap on a row knows of it.
    struct PlayAction {
        std::shared_ptr<EpgEntryDO> entry;
        ui::IndexPath indexPath;
        std::int32_t row = kNoRow;
        float elapsed = 0;
        bool inWindow = false;
        float liveOffset = 0;
    };

    void runOnClose();
    void displaySetup();
    void fetchData();
    void epgLoaded(const std::vector<std::shared_ptr<EpgDO>>& guides);
    static EpgData createDataFrom(const std::shared_ptr<EpgEntryDO>& entry, const std::shared_ptr<EpgEntryDO>& parent,
                                  bool hasParentCompound, bool isLastCompoundChild);
    void displayFallbackMessage();
    void setDateLabels();
    void updateButtons();
    void stepDay(double seconds);
    void update();
    void findHighestCurrentShowID();
    void findHighestPlayingShowID();
    void detectIfEntryIsPlaying();
    bool isToday() const;
    static bool cellHasNoProgramLink(const EpgEntryDO& entry);

    void playTapped(const PlayAction& action, const std::weak_ptr<RadioGuideEPGTableViewCell>& cell);
    void toggle(const PlayAction& action, RadioGuideEPGTableViewCell* cell);
    void livePlay(PlayAction action, RadioGuideEPGTableViewCell* cell);
    void onDemandPlay(const PlayAction& action, RadioGuideEPGTableViewCell* cell);
    void pressedButtonWithCell(RadioGuideEPGTableViewCell* cell);
    void scrollToTargetShow();
    void initialScroll();
    std::optional<std::int32_t> targetRow() const;
    void reloadTable();

    std::shared_ptr<ChannelDO> channel_;
    std::optional<std::string> programId_;
    base::Date displayDate_;
    std::vector<EpgData> epgList_;
    std::int32_t currentProgramIndex_ = kNoRow;
    std::int32_t playingCellIndex_ = kNoRow;
    bool currentProgram_ = false;
    std::int32_t playingRepeat_ = 0;
    bool scrollRequired_ = false;
    float updateDelay_ = 1.0f;
    std::shared_ptr<base::Timer> updateTimer_;
    std::function<void()> onClose_;
    std::string baseSegmentSubtitle_;
    std::optional<base::Date> openCellStartTime_;
    std::optional<base::Date> openCellEndTime_;
    float openCellPreviousDuration_ = 0;

    // Every request of a day carries the generation it was made in; an
    // answer of an older generation (another day, channel or opening) is
    // dropped.
    std::uint64_t fetchGeneration_ = 0;
    // The display set-up of an opening has run; the appearance that follows
    // does not load the day again.
    bool setUpForOpening_ = false;
    base::ObserverToken playPauseObserver_;
    std::shared_ptr<ui::View> castButton_;

    std::weak_ptr<ui::TableView> tableView_;
    std::weak_ptr<ui::Button> previousButton_;
    std::weak_ptr<ui::Button> nextButton_;
    std::weak_ptr<YoxLabelRegular> previousLabel_;
    std::weak_ptr<YoxLabelRegular> nextLabel_;
    std::weak_ptr<YoxLabelSemiBold> currentLabel_;
    std::weak_ptr<ui::Button> backButton_;
    std::weak_ptr<ui::Button> openCalendar_;
    std::weak_ptr<ui::ImageView> logoImg_;
    std::weak_ptr<ui::ImageView> calendarIcon_;
    std::weak_ptr<ui::View> topBarView_;
    std::weak_ptr<ui::View> noSegmentsMessage_;
    std::weak_ptr<YoxLabelRegular> noSegmentTitle_;
    std::weak_ptr<YoxLabelBook> noSegmentSubtitle_;
};

}  // namespace radio
