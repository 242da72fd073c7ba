#pragma once

#include "Classes/Pages/SeriesPage/SeriesPageContentViewProtocol.h"
#include "core/PodcastDO.h"

#include "gfx/Image.h"
#include "rx/Disposable.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class TableView;
}

namespace radio {

class PodcastSeasonContainerDataSource;

// The series page's content for a podcast: one table of its episodes with
// the load-more row at the end, fed by the podcast episode list. The table
// does not scroll: the page scrolls and hands the offset down. The
// controller reloads the table whenever the list has appended a page,
// lets the rows take new heights with animation when one changes, and
// reports every change of the content height.
class PodcastSeasonContainerViewController : public ui::ViewController, public SeriesPageContentViewProtocol {
    UI_CONTROLLER_CLASS(PodcastSeasonContainerViewController)
public:
    PodcastSeasonContainerViewController();
    ~PodcastSeasonContainerViewController() override;
    void initWithNibName(std::optional<std::string> nibName, std::shared_ptr<base::Bundle> bundle = nullptr) override;

    // A table for the episode list: its two row kinds registered, no separators.
    static std::shared_ptr<ui::TableView> createTableView();

    // Makes the episode list for the podcast and wires it to the table
    // (a list made before is let go, and its updates with it). An image
    // given before is handed to the new list.
    void setupWithPodcast(PodcastDO podcast);

    const std::optional<PodcastDO>& podcast() const { return podcast_; }
    const std::shared_ptr<PodcastSeasonContainerDataSource>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::optional<rx::Disposable>& updatedDataDisposable() const { return updatedDataDisposable_; }

    // Receives the content height at every change of the rows.
    const std::function<void(double)>& onContentHeightDidChange() const { return onContentHeightDidChange_; }
    void setOnContentHeightDidChange(std::function<void(double)> action) { onContentHeightDidChange_ = std::move(action); }
    // The podcast's loaded image, handed on to the list (the cover of downloads).
    const gfx::ImagePtr& mainPodcastImage() const { return mainPodcastImage_; }
    void setMainPodcastImage(gfx::ImagePtr image);

    // ---- The series page's view of its content

    // The list's rows; 0 before the set-up.
    double currentContentHeight() override;
    double currentContentOffsetY() const override { return currentContentOffsetY_; }
    // Moves the table's content so that its point at the offset is at its top.
    void setCurrentContentOffsetY(double offset) override;
    std::shared_ptr<ui::View> contentView() override;
    std::shared_ptr<ui::TableView> currentTableView() override;
    // Reloads the table and reports the content height.
    void reloadData() override;
    // A podcast has one page: nothing changes.
    void updateCurrentIndex(int index) override;

    void viewDidLoad() override;

private:
    void heightDidChange();

    std::optional<PodcastDO> podcast_;
    std::shared_ptr<PodcastSeasonContainerDataSource> dataSource_;
    std::function<void(double)> onContentHeightDidChange_ = [](double) {};
    gfx::ImagePtr mainPodcastImage_;
    std::shared_ptr<ui::TableView> tableView_;
    std::optional<rx::Disposable> updatedDataDisposable_;
    double currentContentOffsetY_ = 0;
};

}  // namespace radio
