#pragma once

#include "pages/programs/RefreshTimer.h"
#include "uikit/RefreshablePage.h"

#include "base/NotificationCenter.h"
#include "ui/IndexPath.h"
#include "ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
class TableView;
class TableViewCell;
class View;
}  // namespace ui

namespace radio {

class CategoryDO;
class FeedbackView;
class IndexElementDO;
class IndexElementsModel;
class SelectCategoryTitleView;
class YoxLabelSemiBold;

// The catalogue from A to Z: a section per letter with the letters as the
// side index, a 170-point row per series or programme, under a title in the
// navigation bar that names the category shown and opens the category
// picker. A new category reloads the list from its source (everything, one
// channel or one category); only the answer for the category shown is
// taken. Rows that can be heard open their series or programme page, and
// programmes have a play button with their progress. While the list is on
// the navigation stack its rows refresh every 2.0 s. With VoiceOver the
// list is one section in letter order, without the side index.
class AllProgramsTableViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(AllProgramsTableViewController)
public:
    static constexpr double kRowHeight = 170.0;
    static constexpr double kHeaderHeight = 40.0;
    static constexpr double kFooterHeight = 0.1;
    static constexpr double kTableFadeOut = 0.2;
    static constexpr double kSelectReportDelay = 1.0;
    static constexpr double kLetterSignAlpha = 0.9;
    static constexpr double kLetterSignDelay = 0.5;
    static constexpr double kLetterSignFade = 0.4;
    static constexpr double kRefocusDelay = 0.25;
    static constexpr double kMarkerInset = 45.0;
    static constexpr double kTitleGap = 5.0;
    // The try-again status stands this far above the middle of the rows.
    static constexpr double kNoAnswerRise = 40.0;
    static constexpr const char* kCellNib = "AllProgramsTableCell";
    static constexpr const char* kHeaderNib = "AllProgramsSectionHeader";
    static constexpr const char* kAllCategoriesTitle = "Alle kategorier";
    static constexpr const char* kPlayPrefix = "                ";  // room for the play button
    static constexpr const char* kBackdrop = "gfx_backdrop_";

    // The tags of the row's parts.
    enum Tag : long {
        kContainerTag = 1,
        kPictureTag = 2,
        kTitleTag = 3,
        kMarkerTag = 20,
        kPlayButtonTag = 21,
        kPlayIconTag = 22,
        kArcTag = 23,
        kNotAvailableTag = 42,
        kDarkeningTag = 100,
    };

    ~AllProgramsTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void refreshContent() override {}
    // Keeps the list out of VoiceOver while the flag is set (the side menu covers it).
    void toggleAccessibility(bool hidden);

    void playPauseUpdated(const base::Notification& notification);
    // The refresh loop: reloads the rows and plans the next run 2.0 s on,
    // while the list is on a navigation stack.
    void update();
    // Loads the chosen category from its source.
    void loadData();
    void presentSelectCategoriesView();
    // The answers of the three sources; each counts only for the category shown.
    void dataUpdated(const base::Notification& notification);
    void dataUpdatedWithChannel(const base::Notification& notification);
    void dataUpdatedWithCategory(const base::Notification& notification);
    void updateWithData(const std::shared_ptr<IndexElementsModel>& model);
    // The category callback of the picker: the title follows it; a new
    // category (or any after a failed load) is reported and loaded.
    void categorySelected(const std::shared_ptr<CategoryDO>& category);
    // The try-again button of the status shown after a failed load.
    void tryAgain(ui::Control& sender);

    // The table's layout.
    long numberOfSectionsInTableView() const;
    long numberOfRowsInSection(long section) const;
    // The letter of a section, or "Alle kategorier" while VoiceOver runs.
    std::string sectionLetter(long section) const;
    std::shared_ptr<IndexElementDO> elementForIndexPath(ui::IndexPath indexPath) const;
    std::vector<std::string> sectionIndexTitlesForTableView() const;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    void decorateCell(ui::TableViewCell& cell, const std::shared_ptr<IndexElementDO>& element);
    std::shared_ptr<ui::View> viewForHeaderInSection(long section);
    // A touch on the side index: the section of the letter, the letter shown
    // and reported a second after the last touch.
    long sectionForSectionIndexTitle(const std::string& title, long index);
    void startSelectTimer();
    void sendGASelect();
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath);
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);
    static double pageWidth();

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    std::shared_ptr<ui::View> letterSign() const { return letterSign_.lock(); }
    std::shared_ptr<ui::Label> currentLetter() const { return currentLetter_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> notAvailable() const { return notAvailable_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> searchNotAvailable() const { return searchNotAvailable_.lock(); }
    const std::shared_ptr<FeedbackView>& noAnswer() const { return noAnswer_; }
    std::shared_ptr<ui::Button> tryagainButton() const { return tryagainButton_.lock(); }
    const std::shared_ptr<SelectCategoryTitleView>& titleView() const { return titleView_; }
    const std::shared_ptr<IndexElementsModel>& model() const { return model_; }
    const std::vector<std::shared_ptr<IndexElementDO>>& allResults() const { return allResults_; }
    const std::shared_ptr<CategoryDO>& selectedCategory() const { return selectedCategory_; }
    bool isRefreshing() const { return updateTimer_.isPending(); }
    bool isReportPending() const { return sendSelectTimer_.isPending(); }
    // Whether the last load failed and its status shows.
    bool hasFailed() const { return failed_; }

private:
    void setUpTable(ui::TableView& table);
    bool isOnNavigationStack() const;
    // Takes a source's answer for the category it was asked for.
    void takeAnswer(const base::Notification& notification);
    void showNoAnswer();
    // Asks the picture view for the address, unless it shows it already.
    void showPicture(const std::shared_ptr<ui::ImageView>& picture, const std::string& url);
    void hideNoAnswer();
    std::weak_ptr<AllProgramsTableViewController> weakSelf();

    std::weak_ptr<ui::TableView> tableView_;
    std::weak_ptr<ui::View> letterSign_;
    std::weak_ptr<ui::Label> currentLetter_;
    std::weak_ptr<YoxLabelSemiBold> notAvailable_;
    std::weak_ptr<YoxLabelSemiBold> searchNotAvailable_;
    std::weak_ptr<ui::Button> tryagainButton_;
    std::shared_ptr<FeedbackView> noAnswer_;
    // Filled while a row or header file loads with the list as its owner.
    std::shared_ptr<ui::TableViewCell> tableCell_;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<SelectCategoryTitleView> titleView_;
    std::shared_ptr<IndexElementsModel> model_;
    std::vector<std::shared_ptr<IndexElementDO>> allResults_;
    std::shared_ptr<CategoryDO> selectedCategory_;
    RefreshTimer updateTimer_;
    RefreshTimer sendSelectTimer_;
    // The address each picture view was last asked to show.
    std::map<const ui::ImageView*, std::pair<std::weak_ptr<ui::ImageView>, std::string>> pictureURLs_;
    base::ObserverToken indexElementsToken_;
    base::ObserverToken playPauseToken_;
    bool failed_ = false;
};

}  // namespace radio
