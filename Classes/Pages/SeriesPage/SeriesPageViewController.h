#pragma once

#include "Classes/Pages/SeriesPage/PreSelectedProgram.h"
#include "core/PodcastDO.h"

#include "gfx/Geometry.h"
#include "rx/Lifetime.h"
#include "rx/ReplaySubject.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {
class Button;
class ScrollView;
class View;
}  // namespace ui

namespace radio {

class ErrorView;
class SegmentedSeasonPickerView;
class SeriesDO;
class SeriesMetaHeaderView;
class SeriesPageContentViewProtocol;
class SeriesSeasonContainerViewController;
class StickyHeaderView;

// The page of one series, of one programme shown as a series of its own, or
// of one podcast, pushed on the navigation stack. When its view loads it
// builds its headers, its season picker and its one vertical scroll view,
// and makes the one request its identifiers call for; the answer fills the
// headers and the content area (the season pager, or the podcast's episode
// list). The page does all the scrolling: the image header shrinks to a
// bar, the picker sticks under it, and from there on the offset is handed
// down to the content's table. A failed request shows the error panel,
// whose try-again makes the same request again.
class SeriesPageViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SeriesPageViewController)
public:
    static constexpr double kMinimumHeightOfStickyHeader = 86.0;
    static constexpr double kSegmentedHeight = 50.0;
    static constexpr double kStickyHeaderAspectRatio = 1.78;
    static constexpr double kTitleFadeDistance = 60;
    static constexpr double kMetaHeaderFirstHeight = 250;
    static constexpr double kErrorViewSide = 300;
    static constexpr double kImageTransitionDuration = 0.3;
    static constexpr double kFocusScrollDuration = 0.3;
    static constexpr const char* kBackgroundColor = "#F6F6F6";
    static constexpr const char* kBackImageName = "icon_back_white_no_shadow";
    static constexpr const char* kErrorHeadingKey = "seriescontroller.errorheading";
    static constexpr const char* kErrorMessageKey = "seriescontroller.errormessage";
    static constexpr const char* kTryAgainKey = "seriescontroller.tryagainbutton";
    static constexpr const char* kBackAccessibilityKey = "seriescontroller.back.accessibility";
    // Accessibility identifiers of the page's view and its back button.
    static constexpr const char* kViewIdentifier = "seriesPage";
    static constexpr const char* kBackButtonIdentifier = "seriesBack";
    static constexpr const char* kTryAgainIdentifier = "seriesTryAgain";

    SeriesPageViewController();
    ~SeriesPageViewController() override;

    // ---- Making the page

    // A series, opened on its first season with playable content.
    static std::shared_ptr<SeriesPageViewController> initWithSeriesId(const std::string& seriesId);
    // A series opened on one of its programmes: the series and the programme
    // are asked for together, and the page opens on the programme's season.
    // Without a programme it is the plain series page.
    static std::shared_ptr<SeriesPageViewController> initWithSeriesId(const std::string& seriesId,
                                                                      const std::optional<std::string>& selectProgramId,
                                                                      const std::optional<std::string>& selectSeasonId);
    // One programme shown as a series of one season.
    static std::shared_ptr<SeriesPageViewController> initWithProgramId(const std::string& programId);
    // A podcast behind its link.
    static std::shared_ptr<SeriesPageViewController> initWithPodcastLink(const std::optional<std::string>& link);
    // A podcast already at hand (a downloaded episode's), shown as soon as
    // the page has set itself up, without a request.
    static std::shared_ptr<SeriesPageViewController> initWithPodcast(PodcastDO podcast);

    // ---- What the page was given

    // The series id, or in the podcast-link mode the podcast link; empty
    // when none.
    const std::string& seriesId() const { return seriesId_; }
    void setSeriesId(std::string seriesId) { seriesId_ = std::move(seriesId); }
    const std::optional<std::string>& programId() const { return programId_; }
    void setProgramId(std::optional<std::string> programId) { programId_ = std::move(programId); }
    bool isPodcast() const { return isPodcast_; }
    void setIsPodcast(bool podcast) { isPodcast_ = podcast; }
    // The programme and season the caller asked to open on.
    const std::optional<std::string>& selectProgramId() const { return programId_; }
    const std::optional<std::string>& selectSeasonId() const { return selectSeasonId_; }
    const std::optional<PreSelectedProgram>& preSelectedProgram() const { return preSelectedProgram_; }

    // ---- Its views

    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<StickyHeaderView>& stickyHeaderView() const { return stickyHeaderView_; }
    const std::shared_ptr<SeriesMetaHeaderView>& metaHeaderView() const { return metaHeaderView_; }
    const std::shared_ptr<SegmentedSeasonPickerView>& segmentedView() const { return segmentedView_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    const std::shared_ptr<ui::Button>& castButton() const { return castButton_; }
    const std::shared_ptr<SeriesPageContentViewProtocol>& currentContentController() const {
        return currentContentController_;
    }
    // Made on first use, with a zero frame.
    const std::shared_ptr<ErrorView>& errorView();
    bool hasErrorView() const { return errorView_ != nullptr; }
    double baseYPosOfSegmentedView() const { return baseYPosOfSegmentedView_; }

    // ---- Content

    // Every assignment builds the series content.
    const std::shared_ptr<SeriesDO>& currentSeriesDO() const { return currentSeriesDO_; }
    void setCurrentSeriesDO(std::shared_ptr<SeriesDO> series);
    // Every assignment builds the podcast content.
    const std::optional<PodcastDO>& currentPodcastDO() const { return currentPodcastDO_; }
    void setCurrentPodcastDO(std::optional<PodcastDO> podcast);
    // True once set-up has finished; replays its last value.
    rx::Observable<std::optional<bool>> isSetupValues() const { return isSetupSubject_.asObservable(); }

    // ---- Life cycle and layout

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    ui::StatusBarAnimation preferredStatusBarUpdateAnimation() const override { return ui::StatusBarAnimation::Fade; }

    // Builds the page and makes its request.
    void setup();
    void updateContentSize();
    gfx::Size computeContentSize() const;
    // The content height that lets the picker reach the collapsed bar even
    // when the content is short.
    double minimunContentHeight() const;
    // The resting height of the image header for the view's width.
    double stickyHeaderHeight() const;
    // Stacks the headers, the picker and the content in the scroll view.
    void layoutHeaderViews();
    void setContentVisible(bool visible);
    // Brings the row of the content's table right under the picker.
    void scrollCurrentTableViewToIndex(int index);
    double thresholdForWhereTableViewShouldStartReceivingContentOffsetUpdates() const;

    // The page's scroll view's delegate (also run once by the set-up).
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView);

    // ---- The requests (each also what try-again sends again)

    void fetchSeriesDataWithSeriesId(const std::string& seriesId);
    void fetchSeriesAndProgramDataWithSeriesId(const std::string& seriesId, const std::string& programId);
    void fetchProgramWithProgramId(const std::string& programId);
    void fetchPodcastDataWithLink(const std::string& link);

    // ---- The error panel

    void showErrorWithTryAgain(std::function<void()> tryAgain);
    void dismissError();

    // ---- Accessibility: the page reads as this list, built afresh each call

    using AccessibilityEntry = std::variant<std::shared_ptr<ui::View>, std::string, std::vector<std::string>,
                                            std::vector<std::shared_ptr<ui::View>>>;
    std::vector<AccessibilityEntry> myAccessibilityElements() const;
    long accessibilityElementCount() const;
    std::optional<AccessibilityEntry> accessibilityElementAtIndex(long index) const;

    // ---- The scroll geometry, as a pure function

    // The image header's height at rest for a width: width / 1.78 to the
    // nearest half point.
    static double stickyHeaderHeightForWidth(double width);
    // Where everything goes at the vertical offset y, for a page of the
    // width whose picker rests at baseY when the page is at the top.
    struct ScrollLayout {
        gfx::Rect header;
        double titleVisibility = 0;
        // Only when the page has scrolled down (y > 0).
        std::optional<double> pickerY;
        // The offset handed to the content; only when y > 0.
        std::optional<double> contentOffsetY;
    };
    static ScrollLayout scrollLayout(double y, double width, double baseY);

private:
    // The one request the identifiers call for; without any the error panel.
    void makeRequest();
    void buildSeriesContent();
    void buildPodcastContent();
    std::shared_ptr<SeriesSeasonContainerViewController> createSeasonsViewContainer();
    void subscribeToCurrentlyPlaying();
    void setupBackButton();
    void setupCastButton();
    void setupScrollView();
    std::shared_ptr<SeriesMetaHeaderView> createMetaHeaderView();
    std::shared_ptr<SegmentedSeasonPickerView> createSegmentedView();
    void metaHeaderHeightDidChange(double height);
    void downloadSeriesImage(const std::string& url);
    void downloadPodcastImage(const std::string& url);
    std::weak_ptr<SeriesPageViewController> weakSelf();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::string seriesId_;
    std::shared_ptr<StickyHeaderView> stickyHeaderView_;
    std::shared_ptr<SeriesMetaHeaderView> metaHeaderView_;
    std::shared_ptr<SegmentedSeasonPickerView> segmentedView_;
    std::shared_ptr<SeriesPageContentViewProtocol> currentContentController_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ui::Button> castButton_;
    std::optional<PreSelectedProgram> preSelectedProgram_;
    double baseYPosOfSegmentedView_ = 0;
    std::optional<std::string> programId_;
    std::optional<std::string> selectSeasonId_;
    bool isPodcast_ = false;
    // Made with a podcast record, which needs no request.
    bool podcastAtHand_ = false;
    rx::ReplaySubject<std::optional<bool>> isSetupSubject_{1};
    std::shared_ptr<ErrorView> errorView_;
    bool errorConstrained_ = false;
    std::optional<PodcastDO> currentPodcastDO_;
    std::shared_ptr<SeriesDO> currentSeriesDO_;
    // The request last made, for an answer that cannot be shown.
    std::function<void()> lastRequest_;
    rx::Lifetime lifetime_;
};

}  // namespace radio
