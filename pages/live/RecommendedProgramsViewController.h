#pragma once

#include "uikit/RefreshablePage.h"

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Control;
class ScrollView;
class TableView;
class TableViewCell;
class ViewClass;
}  // namespace ui

namespace radio {

class FeedbackView;
class PlugDO;
class ProgramDO;
class YoxButtonSemiBold;

// The front page's plugs followed by the recommended programmes, one card
// a row. It waits for both lists before it shows any row; it shows a
// waiting view while nothing has come after 1.5 s, and a no-answer view
// with a try-again button once both lists have answered and nothing came.
// The navigation bar hides while the list scrolls and shows again when the
// listener drags it down on a front page.
class RecommendedProgramsViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(RecommendedProgramsViewController)
public:
    static constexpr const char* kPlugCellIdentifier = "RecommendedPlugCellIdentifier";
    static constexpr const char* kProgramCellIdentifier = "RecommendedProgramCellIdentifier";
    static constexpr long kItemTag = 13;
    static constexpr double kWaitingDelay = 1.5;
    static constexpr double kFeedbackSetupDelay = 0.05;
    static constexpr double kFeedbackRise = 80;
    static constexpr double kTryAgainCornerRadius = 2.0;
    static constexpr double kRefocusDelay = 0.1;
    static constexpr int kScrollUp = 3;
    static constexpr int kScrollDown = 4;
    static constexpr const char* kScrollStatusFormat = "rader %ld til %ld av %ld";

    ~RecommendedProgramsViewController() override;

    void refreshContent() override;
    void tryAgain(ui::Control* sender);
    void recommendedUpdated(const base::Notification& notification);
    void plugsUpdated(const base::Notification& notification);
    void playPauseUpdated(const base::Notification& notification);
    void renderViews();
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);

    void viewDidLoad() override;

    const std::optional<std::vector<std::shared_ptr<PlugDO>>>& plugsData() const { return plugsData_; }
    const std::optional<std::vector<std::shared_ptr<ProgramDO>>>& recommendedData() const { return recommendedData_; }
    // The rows: every plug, then every recommended programme; none until
    // both lists have answered once.
    const std::optional<std::vector<base::Value>>& combinedRecommendations() const { return combinedRecommendations_; }

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    const std::shared_ptr<FeedbackView>& waiting() const { return waiting_; }
    const std::shared_ptr<FeedbackView>& noAnswer() const { return noAnswer_; }
    std::shared_ptr<YoxButtonSemiBold> tryagainButton() const { return tryagainButton_.lock(); }

private:
    void tryAgainPressed(ui::Control& sender) { tryAgain(&sender); }
    void update(std::optional<std::vector<std::shared_ptr<ProgramDO>>> recommended,
                std::optional<std::vector<std::shared_ptr<PlugDO>>> plugs);
    void delayedLoader();
    void setupFeedback();
    gfx::Point statusPoint() const;
    void showNoAnswer();
    void hideStatusViews();
    void updateChildViewsOfClass(const ui::ViewClass& cls, ui::TableView& table);
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, long row);
    double heightForRow(long row) const;
    void scheduleDelayedLoader();

    std::optional<std::vector<std::shared_ptr<PlugDO>>> plugsData_;
    std::optional<std::vector<std::shared_ptr<ProgramDO>>> recommendedData_;
    std::optional<std::vector<base::Value>> combinedRecommendations_;

    std::weak_ptr<ui::TableView> tableView_;
    std::shared_ptr<FeedbackView> waiting_;
    std::shared_ptr<FeedbackView> noAnswer_;
    std::weak_ptr<YoxButtonSemiBold> tryagainButton_;

    base::ObserverToken recommendedListener_;
    base::ObserverToken plugsListener_;
    base::ObserverToken playPauseObserver_;
};

}  // namespace radio
