#pragma once

#include "ui/ViewController.h"

#include <cstddef>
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
class View;
}  // namespace ui

namespace radio {

class ProgramDO;
class SeasonsTabButtonContainer;
class SeriesDO;
class SeriesTableViewController;

// The older seasons list: one series as a row of horizontally paged season
// tables under a strip of season tabs, the latest season first. A tab pages
// to its season, the strip's indicator follows the pages, and a season's
// episodes are fetched the first time its page comes to rest. A tapped
// episode goes to the page's owner.
class SeasonsViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SeasonsViewController)
public:
    using SelectProgramBlock = std::function<void(const std::shared_ptr<ProgramDO>& program)>;
    static constexpr double kTabStripHeight = 50;
    // The strip stands below the status bar.
    static constexpr double kTabStripTop = 20;
    static constexpr double kFooterWidth = 100;

    static std::shared_ptr<SeasonsViewController> initWithSeries(std::shared_ptr<SeriesDO> series,
                                                                SelectProgramBlock selectProgramBlock);

    void viewDidLoad() override;
    void renderSeries();
    void setupTableViews();
    std::shared_ptr<SeriesTableViewController> createTableViewController();
    // "seasons.latest" for the first season, else the season's title in capitals.
    std::string titleForSeasonWithId(const std::string& seasonId) const;
    void scrollToIndex(std::size_t index);
    void loadContentInTableView(std::size_t index);
    void setCorrectFrameOnTableView(ui::TableView& table);
    static double pageWidth();
    // The cover every season table hands to its downloads.
    void setProgramImage(std::shared_ptr<const gfx::Image> image);

    // The paged scroll view's delegate.
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView);

    std::shared_ptr<ui::ScrollView> seasonsScrollView() const { return seasonsScrollView_.lock(); }
    std::shared_ptr<ui::View> swipeEnabler() const { return swipeEnabler_.lock(); }
    const std::shared_ptr<SeriesDO>& series() const { return series_; }
    // Set by nothing: the loads take the series' own id.
    const std::optional<std::string>& seriesId() const { return seriesId_; }
    const SelectProgramBlock& selectProgramBlock() const { return selectProgramBlock_; }
    const std::shared_ptr<const gfx::Image>& programImage() const { return programImage_; }
    const std::shared_ptr<SeasonsTabButtonContainer>& buttonContainer() const { return buttonContainer_; }
    const std::vector<std::shared_ptr<SeriesTableViewController>>& tableViewControllers() const {
        return tableViewControllers_;
    }

private:
    std::weak_ptr<SeasonsViewController> weakSelf();
    void tabSelected(std::size_t index);

    std::weak_ptr<ui::ScrollView> seasonsScrollView_;
    std::weak_ptr<ui::View> swipeEnabler_;
    std::shared_ptr<SeriesDO> series_;
    std::optional<std::string> seriesId_;
    SelectProgramBlock selectProgramBlock_;
    std::shared_ptr<const gfx::Image> programImage_;
    std::shared_ptr<SeasonsTabButtonContainer> buttonContainer_;
    std::vector<std::shared_ptr<SeriesTableViewController>> tableViewControllers_;
};

}  // namespace radio
