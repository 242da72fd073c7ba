#pragma once

#include "Classes/Pages/SeriesPage/PreSelectedProgram.h"
#include "Classes/Pages/SeriesPage/SeriesPageContentViewProtocol.h"

#include "gfx/Image.h"
#include "rx/Disposable.h"
#include "rx/ObservableProperty.h"
#include "rx/Signal.h"
#include "rx/SignalSubject.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ScrollView;
class TableView;
}  // namespace ui

namespace radio {

class SeasonPage;
class SeriesDO;

// The series page's content for a series: its playable seasons side by
// side in one horizontally paging scroll view, one episode table a page.
// The tables do not scroll; the series page scrolls everything and hands
// the vertical offset down, and the pager reports the height of the season
// on screen, the paging progress (for the season picker), the page that
// came to rest and the rows to bring into view. A page's table is made,
// and its episodes fetched, the first time the page or a neighbour comes
// to rest; it stays until the series is assigned again.
class SeriesSeasonContainerViewController : public ui::ViewController, public SeriesPageContentViewProtocol {
    UI_CONTROLLER_CLASS(SeriesSeasonContainerViewController)
public:
    SeriesSeasonContainerViewController();
    ~SeriesSeasonContainerViewController() override;

    // ---- Configuration by the series page

    // Assigning a series builds its pages anew; none only clears the field.
    const std::shared_ptr<SeriesDO>& seriesDO() const { return seriesDO_; }
    void setSeriesDO(std::shared_ptr<SeriesDO> series);
    // Assigns the series and opens on the season and episode.
    void setup(std::shared_ptr<SeriesDO> series, const PreSelectedProgram& preSelectedProgram);
    // The loaded series image, handed to every page's list as the cover of
    // downloads; none only clears the field.
    const gfx::ImagePtr& seriesImage() const { return seriesImage_; }
    void setSeriesImage(gfx::ImagePtr image);

    // The horizontal offset over the content width: 0 on the first of n
    // seasons, (n - 1) / n on the last; beyond while the pager bounces.
    const std::function<void(double)>& onScroll() const { return onScroll_; }
    void setOnScroll(std::function<void(double)> action) { onScroll_ = std::move(action); }
    const std::function<void(int)>& onNeedsToFocusCellInContainerCurrentCenterAtIndex() const {
        return onNeedsToFocusCellInContainerCurrentCenterAtIndex_;
    }
    void setOnNeedsToFocusCellInContainerCurrentCenterAtIndex(std::function<void(int)> action) {
        onNeedsToFocusCellInContainerCurrentCenterAtIndex_ = std::move(action);
    }
    const std::function<void(double)>& onContentHeightDidChange() const { return onContentHeightDidChange_; }
    void setOnContentHeightDidChange(std::function<void(double)> action) { onContentHeightDidChange_ = std::move(action); }
    // The page that came to rest.
    const std::function<void(int)>& onIndexDidChange() const { return onIndexDidChange_; }
    void setOnIndexDidChange(std::function<void(int)> action) { onIndexDidChange_ = std::move(action); }

    // Every height reported, as well.
    rx::Signal<float> contentHeightUpdatedSignal() const { return contentHeightUpdateSubject_.asSignal(); }
    // The page last settled on or asked for; the current value, then every
    // assignment.
    int currentIndex() const { return currentIndex_.get(); }
    rx::Observable<int> currentIndexValues() const { return currentIndex_.values(); }

    const std::shared_ptr<ui::ScrollView>& horizontalScrollView() const { return horizontalScrollView_; }
    const std::vector<std::shared_ptr<SeasonPage>>& seasonPages() const { return seasonPages_; }
    const std::optional<rx::Disposable>& centerContentSizeDisposable() const { return centerContentSizeDisposable_; }

    // ---- The series page's view of its content

    double currentContentHeight() override;
    double currentContentOffsetY() const override { return currentContentOffsetY_; }
    void setCurrentContentOffsetY(double offset) override;
    std::shared_ptr<ui::View> contentView() override;
    std::shared_ptr<ui::TableView> currentTableView() override;
    void reloadData() override;
    void updateCurrentIndex(int index) override;

    // ---- Paging

    // Animated, to index times the pager's whole width.
    void scrollToIndex(int index);
    // The page at the horizontal offset; 0 without content width.
    int currentScrollViewIndex() const;

    // The horizontal scroll view's delegate.
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView);
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView);
    // Settles on the page at rest: its table and its neighbours' exist, the
    // current index is the page, its height is observed and reported. Not
    // while a finger holds the pager.
    void scrollViewDidEndScrolling(ui::ScrollView& scrollView);

    // The view is clear.
    void viewDidLoad() override;

private:
    void buildSeasonPages();
    void observeContentSizeOnCenterTableView();
    void contentSizeChanged(ui::ScrollView& table);
    void updateAfterScrollingStopped();
    std::shared_ptr<ui::TableView> createTableView(int index, SeasonPage& page);
    std::shared_ptr<ui::View> viewForFooter();
    void loadTableView(int index);
    void updateAccordingToScroll();
    void selectPreSelectedProgram(const std::string& seasonId, const std::string& programId);
    void openPreSelectedProgram(int pageIndex, const std::string& programId);
    // The page at the index, none outside the pages.
    SeasonPage* pageAt(int index) const;
    std::weak_ptr<SeriesSeasonContainerViewController> weakSelf();

    std::optional<rx::Disposable> centerContentSizeDisposable_;
    std::shared_ptr<SeriesDO> seriesDO_;
    std::function<void(double)> onScroll_ = [](double) {};
    gfx::ImagePtr seriesImage_;
    double currentContentHeight_ = 0;
    rx::SignalSubject<float> contentHeightUpdateSubject_;
    rx::ObservableProperty<int> currentIndex_{0};
    double currentContentOffsetY_ = 0;
    std::function<void(int)> onNeedsToFocusCellInContainerCurrentCenterAtIndex_ = [](int) {};
    std::function<void(double)> onContentHeightDidChange_ = [](double) {};
    std::function<void(int)> onIndexDidChange_ = [](int) {};
    std::shared_ptr<ui::ScrollView> horizontalScrollView_;
    std::vector<std::shared_ptr<SeasonPage>> seasonPages_;
};

}  // namespace radio
