#pragma once

#include "pages/programs/RefreshTimer.h"
#include "uikit/RefreshablePage.h"

#include "base/NotificationCenter.h"
#include "ui/IndexPath.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class Label;
class ScrollView;
class TableView;
class TableViewCell;
class TextField;
class View;
}  // namespace ui

namespace radio {

class FeedbackView;
class IndexPointDO;
class SearchHitIndexPointObject;
class SearchIndexPointTableCell;
class SearchResponseHitsDO;
class SearchTableCell;

// The search screen: the only screen of the navigation stack while it is
// open, sliding in over a snapshot of the screen it covers. While the query
// field is edited it shows the recent searches; a sent query fills the
// table with typed rows: each hit, its highlighted description, the
// chapters whose titles matched, and a footer row that closes the hit's
// group. Only the answer to the query sent last counts. The rows' play marks
// and arcs are refreshed every 2.0 s while the screen is on the stack.
class SearchViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(SearchViewController)
public:
    static constexpr double kHeaderSlideDuration = 0.2;
    static constexpr double kTableSlideDuration = 0.5;
    static constexpr double kTableTop = 64;
    static constexpr double kTableHiddenGap = 100;
    static constexpr double kHistoryDelay = 0.5;
    static constexpr double kHistoryShowDuration = 0.3;
    static constexpr double kHistoryHideDuration = 0.5;
    static constexpr double kHistoryMargin = 50;
    static constexpr double kCloseHeaderDuration = 0.3;
    static constexpr double kCloseTableDuration = 0.2;
    static constexpr int kMaxResults = 50;
    static constexpr float kRippleRadius = 50;
    static constexpr double kArrowInset = 45;
    static constexpr double kTitleGap = 5;
    static constexpr const char* kPlayIcon = "icon_play_.png";
    static constexpr const char* kPauseIcon = "icon_pause_.png";
    static constexpr const char* kChapterPlayIcon = "icon_play_chapter_.png";
    static constexpr const char* kChapterPauseIcon = "icon_pause_dark.png";

    // A new search screen over the snapshot view.
    static std::shared_ptr<SearchViewController> initWithOverlay(std::shared_ptr<ui::View> overlay);
    ~SearchViewController() override;

    // The snapshot the screen is drawn over.
    const std::shared_ptr<ui::View>& overlay() const { return overlay_; }
    // The screen that was the stack's root before search (held strongly);
    // it becomes the only screen again when search closes.
    const std::shared_ptr<ui::ViewController>& previousVC() const { return previousVC_; }
    void setPreviousVC(std::shared_ptr<ui::ViewController> controller) { previousVC_ = std::move(controller); }

    void refreshContent() override;
    // Slides out and gives the stack back; nothing until the slide-in ended.
    void close(ui::Control* sender);
    // Sends the query, unless it is the one sent last (or empty).
    void searchFor(const std::string& query);
    void searchUpdated(const base::Notification& notification);
    void updateSearchHistoryWith(const std::string& query);
    void playPauseUpdated(const base::Notification& notification);
    // The refresh loop: reloads the rows (unless one is held down) and plans
    // the next run 2.0 s on, while the screen is on a navigation stack.
    void update();

    // The text field's delegate.
    void textFieldDidBeginEditing(ui::TextField& field);
    void textFieldDidEndEditing(ui::TextField& field);
    bool textFieldShouldReturn(ui::TextField& field);

    // VoiceOver's page scroll and its status.
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);

    // The rows of an answer, in order; none without hits.
    static std::vector<std::shared_ptr<base::Object>> rowsForHits(
        const std::vector<std::shared_ptr<SearchResponseHitsDO>>& hits);
    // The hit's first index point whose title begins with the text; none
    // when no title does.
    static std::shared_ptr<IndexPointDO> indexPointWhereTitleStartsWith(const SearchResponseHitsDO& hit,
                                                                       const std::string& rawText);
    // Writes the parts into the label, the odd ones bold.
    static void buildTextParts(const std::vector<std::string>& parts, ui::Label& label);

    // The cells, filled from their rows.
    void decorateCell(SearchTableCell& cell, const std::shared_ptr<SearchResponseHitsDO>& hit);
    void decorateCell(SearchIndexPointTableCell& cell, const SearchHitIndexPointObject& point);

    void buildSearchHistory();
    void showSearchHistory();
    void hideSearchHistory();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    std::shared_ptr<ui::TextField> tf() const { return tf_.lock(); }
    std::shared_ptr<ui::Button> lukkButton() const { return lukkButton_.lock(); }
    std::shared_ptr<ui::View> headerView() const { return headerView_.lock(); }
    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    const std::shared_ptr<ui::ScrollView>& searchHistory() const { return searchHistory_; }
    const std::shared_ptr<FeedbackView>& noAnswer() const { return noAnswer_; }
    const std::string& previousSearchString() const { return previousSearchString_; }
    // The rows shown; none before the first answer and while one is awaited.
    const std::optional<std::vector<std::shared_ptr<base::Object>>>& data() const { return data_; }
    bool animatedIn() const { return animatedIn_; }
    bool isRefreshing() const { return updateTimer_.isPending(); }

private:
    void closePressed(ui::Control& sender) { close(&sender); }
    void setUpTable();
    void slideIn();
    void showNoAnswer();
    void hideNoAnswer();
    bool isOnNavigationStack() const;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath);
    void playChapter(const SearchHitIndexPointObject& point);
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> regularCell(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> descriptionCell(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> indexPointCell(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> footerCell(ui::TableView& table, ui::IndexPath indexPath);
    double heightForRow(ui::IndexPath indexPath) const;
    std::shared_ptr<base::Object> rowAt(long row) const;
    std::weak_ptr<SearchViewController> weakSelf();

    std::weak_ptr<ui::TextField> tf_;
    std::weak_ptr<ui::Button> lukkButton_;
    std::weak_ptr<ui::View> headerView_;
    std::weak_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::ScrollView> searchHistory_;
    std::shared_ptr<FeedbackView> noAnswer_;
    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<ui::ViewController> previousVC_;
    RefreshTimer updateTimer_;
    std::string previousSearchString_;
    // Whether the answer to previousSearchString_ is still awaited.
    bool awaitingAnswer_ = false;
    bool historyShown_ = false;
    std::optional<std::vector<std::shared_ptr<base::Object>>> data_;
    bool animatedIn_ = false;
    base::ObserverToken playPauseObserver_;
};

}  // namespace radio
