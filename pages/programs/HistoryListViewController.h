#pragma once

#include "uikit/RefreshablePage.h"

#include "base/NotificationCenter.h"
#include "rx/Lifetime.h"
#include "ui/IndexPath.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
class TableView;
class TableViewCell;
class ViewClass;
}  // namespace ui

namespace radio {

class HistoryListItemView;
class OfflineMediaObject;
class ProgramDOHistoryEntry;

// The front page's second page, the listener's own content: one table of
// the programmes heard last (the newest three) and, when downloads are on,
// every downloaded item (the newest download first). Each section opens
// with a header row; an empty one shows a status row instead. The rows are
// history rows with their own play, open and delete controls. The list
// redraws when the front page refreshes it, when it shows and when playing
// starts or stops; the downloads section follows the offline store's list
// and animates each change. Dragging it shows or hides the navigation bar
// and moves the rows' pictures.
class HistoryListViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(HistoryListViewController)
public:
    static constexpr long kHistorySection = 0;
    static constexpr long kDownloadsSection = 1;
    static constexpr std::size_t kShownHistory = 3;
    static constexpr unsigned kBackgroundColor = 0x1E1E1E;

    ~HistoryListViewController() override;

    // Reads the history again and redraws, then applies the scroll handling.
    void refreshContent() override;
    // The history store's programmes, newest first; then renderViews.
    void historyUpdated();
    // Reloads the table and moves the rows' pictures.
    void renderViews();
    // Sends the scroll view to the visible cells' rows of the class.
    void updateChildViewsOfClass(const ui::ViewClass& cls, ui::View& data);
    void playPauseUpdated(const base::Notification& notification);

    // A new downloads list (newest first): reloads, or animates the rows
    // that went and came.
    void setOfflineObjects(std::vector<std::shared_ptr<OfflineMediaObject>> objects);
    void animateUpdateOfTableViewWithOldData(const std::vector<std::shared_ptr<OfflineMediaObject>>& oldData,
                                             const std::vector<std::shared_ptr<OfflineMediaObject>>& newData);

    // The navigation-bar rule and the pictures' parallax.
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    // VoiceOver's page scroll and its status, over the history section.
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);

    // A history row for the entry, as wide as the page.
    std::shared_ptr<HistoryListItemView> getListViewForHistory(const std::shared_ptr<ProgramDOHistoryEntry>& entry);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    const std::vector<std::shared_ptr<ProgramDOHistoryEntry>>& history() const { return history_; }
    const std::vector<std::shared_ptr<OfflineMediaObject>>& offlineObjects() const { return offlineObjects_; }

    // The table's answers.
    long numberOfSections() const;
    long numberOfRowsInSection(long section) const;
    double heightForRow(ui::IndexPath indexPath) const;

protected:
    // Whether the table has the downloads section (the edition's setting).
    virtual bool showsDownloads() const;

private:
    std::weak_ptr<HistoryListViewController> weakSelf();
    void setUpTable();
    void subscribeToDownloads();
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> historyCell(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> downloadCell(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> feedbackCell(ui::TableView& table, ui::IndexPath indexPath);
    std::shared_ptr<ui::TableViewCell> sectionHeaderCell(ui::TableView& table, ui::IndexPath indexPath);

    std::weak_ptr<ui::TableView> tableView_;
    std::vector<std::shared_ptr<ProgramDOHistoryEntry>> history_;
    std::vector<std::shared_ptr<OfflineMediaObject>> offlineObjects_;
    base::ObserverToken playPauseObserver_;
    rx::Lifetime lifetime_;
};

}  // namespace radio
