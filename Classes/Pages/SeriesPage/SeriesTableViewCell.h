#pragma once

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "rx/Disposable.h"
#include "ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace transfer {
class Progress;
}
namespace ui {
class GestureRecognizer;
class ImageView;
class ProgressRingView;
}  // namespace ui

namespace radio {

class DownloadButtonAndProgressView;
class ExpandCollapseArrow;
class IllustrationDO;
class PlayPauseIndicatorView;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The row of one episode in the series page's tables. Closed, it shows the
// title on at most two lines (centred in a 64-point row, never closer than
// 16 points to the top), an "Offline" badge under it when the episode is
// downloaded, a ring of how much of it has been heard (the shared
// play/pause indicator on it while the episode is the player's), a thin
// rule and the expand arrow. Open, the title shows whole and the row grows
// to show the description, the episode image, the date-and-duration line
// and the download button. The lists fill it, read its heights and keep
// one row open; the cell loads its episode image itself the first time it
// opens without one, and follows a running download through the progress
// object the list hands it.
class SeriesTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(SeriesTableViewCell)
public:
    using ToggleExpand = std::function<void(SeriesTableViewCell&)>;
    using Action = std::function<void()>;

    static constexpr double minimumCellHeight = 64;
    static constexpr double kImageAspect = 0.5625;
    static constexpr double kTitleFontSize = 14;
    static constexpr float kLineSpacing = 1.4f;
    static constexpr double kOfflineBadgeHeight = 16;
    static constexpr double kExpandDuration = 0.3;
    static constexpr const char* kOfflineText = "Offline";
    // What VoiceOver calls the download button, by the state it shows.
    static constexpr const char* kDownloadAccessibilityKey = "seriestableviewcell.download.accessibility";
    static constexpr const char* kCancelDownloadAccessibilityKey = "seriestableviewcell.canceldownload.accessibility";
    static constexpr const char* kDeleteDownloadAccessibilityKey = "seriestableviewcell.deletedownload.accessibility";

    // ---- Measuring rows without cells

    // Top 14, left 20, bottom 14, right 117.
    static gfx::EdgeInsets titleLabelInsets();
    // The title's face at 14 points, at the larger size while larger fonts
    // are on, as the title label shows it.
    static gfx::Font fontForTitle();
    // The title's height on that many lines (0: all it needs) at the width
    // the rows give it on the main screen.
    static double constrainedHeightForTitleLabelWithText(const std::string& text, int numberOfLines);
    // At most two lines.
    static double heightForTitleLabelWithText(const std::string& text);
    // The closed row: 64 without a title; else the title on at most two
    // lines with its insets and the badge when downloaded, at least 64.
    static double heightWithTitle(const std::optional<std::string>& title, bool availableOffline);
    // The "Offline" badge: 16 points, larger with larger fonts.
    static double offlineBadgeHeight();

    SeriesTableViewCell();
    ~SeriesTableViewCell() override;
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;
    void awakeFromNib() override;

    const std::shared_ptr<ui::View>& downloadStatusView() const { return downloadStatusView_; }
    const std::shared_ptr<YoxLabelSemiBold>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<YoxLabelRegular>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::View>& horizontalSeparator() const { return horizontalSeparator_; }
    const std::shared_ptr<YoxLabelRegular>& dateAndDurationLabel() const { return dateAndDurationLabel_; }
    const std::shared_ptr<ui::ImageView>& seriesImageView() const { return seriesImageView_; }
    const std::shared_ptr<DownloadButtonAndProgressView>& downloadButton() const { return downloadButton_; }
    const std::shared_ptr<ui::ProgressRingView>& playProgressView() const { return playProgressView_; }
    const std::shared_ptr<ExpandCollapseArrow>& expandCollapseArrow() const { return expandCollapseArrow_; }
    const std::shared_ptr<ui::View>& bottomSeparatorView() const { return bottomSeparatorView_; }
    const std::shared_ptr<ui::View>& topSeparatorView() const { return topSeparatorView_; }

    // Called with the cell after a tap on the arrow has opened or closed it.
    const ToggleExpand& onToggleExpand() const { return onToggleExpand_; }
    void setOnToggleExpand(ToggleExpand action) { onToggleExpand_ = std::move(action); }
    // Called when the followed download is complete.
    const Action& onDownloadComplete() const { return onDownloadComplete_; }
    void setOnDownloadComplete(Action action) { onDownloadComplete_ = std::move(action); }

    // The next layout pass lays the row out. Only a change of the open
    // state to the state it has clears it; a pass leaves it set, so that
    // the row follows a new width too.
    bool layoutDirty() const { return layoutDirty_; }
    void setLayoutDirty(bool dirty) { layoutDirty_ = dirty; }
    bool expanded() const { return expanded_; }

    // The lists' subscription to the heard share of the player's item;
    // ended when the row is reused.
    const std::optional<rx::Disposable>& playProgressDisposable() const { return playProgressDisposable_; }
    void setPlayProgressDisposable(std::optional<rx::Disposable> d) { playProgressDisposable_ = std::move(d); }
    const std::optional<rx::Disposable>& downloadProgressDisposable() const { return downloadProgressDisposable_; }
    const std::optional<rx::Disposable>& imageDisposable() const { return imageDisposable_; }
    // The image request of a list that loads the row's image itself: ended
    // when the row is reused or another takes its place.
    void setImageDisposable(std::optional<rx::Disposable> d);

    // Shown over the ring; the view moves into this row (out of any other).
    const std::shared_ptr<PlayPauseIndicatorView>& playPauseIndicator() const { return playPauseIndicator_; }
    void setPlayPauseIndicator(std::shared_ptr<PlayPauseIndicatorView> indicator);

    // Shows the "Offline" badge; setting it lays the row out at once.
    bool availableOffline() const { return availableOffline_; }
    void setAvailableOffline(bool available);

    // A running download of the episode: the button's ring follows its
    // completed fraction, and at 1.0 the button shows downloaded and the
    // row calls onDownloadComplete. None ends the following.
    const std::shared_ptr<transfer::Progress>& downloadProgress() const { return downloadProgress_; }
    void setDownloadProgress(std::shared_ptr<transfer::Progress> progress);

    // The episode's image record; the image is loaded when the row opens.
    // A record gives the image a 16:9 place, none takes the place away.
    const std::shared_ptr<IllustrationDO>& illustrationDO() const { return illustrationDO_; }
    void setIllustrationDO(std::shared_ptr<IllustrationDO> illustration);
    double imageAspect() const { return imageAspect_; }

    // The height the row needs open, once it is laid out open.
    double heightWhenExpanded() const;

    // Opens or closes the row (in 0.3 s when animated); the arrow follows.
    void setExpandedWithExpanded(bool expanded, bool animated);
    // What a tap on the arrow does: the other state, animated, then
    // onToggleExpand.
    void toggleExpand();
    // The touch ripple at the point of the content view.
    void showRippleWithPoint(gfx::Point point);
    void handleTap(ui::GestureRecognizer& recognizer);

    // Lays the row out when layoutDirty is set.
    void layoutContent();
    // The lists' name for it.
    void layoutCell() { layoutContent(); }
    void layoutSubviews() override;
    void setSelected(bool selected, bool animated = false) override;
    void prepareForReuse() override;

private:
    void setup();
    void setupPlayProgressView();
    void setupLabels();
    void setupSeparatorViews();
    void setupExpandButton();
    void setupDownloadButton();
    void setupDownloadStatusView();
    void fitDownloadStatusView();
    void subscribeToDownloadProgress();
    void updateImageWithIllustrationWithIllustration(const std::shared_ptr<IllustrationDO>& illustration);
    void updateAccessibility();
    static void disposeOf(std::optional<rx::Disposable>& subscription);

    std::shared_ptr<ui::View> downloadStatusView_;
    std::shared_ptr<YoxLabelSemiBold> titleLabel_;
    std::shared_ptr<YoxLabelRegular> descriptionLabel_;
    std::shared_ptr<ui::View> horizontalSeparator_;
    std::shared_ptr<YoxLabelRegular> dateAndDurationLabel_;
    std::shared_ptr<ui::ImageView> seriesImageView_;
    std::shared_ptr<DownloadButtonAndProgressView> downloadButton_;
    std::shared_ptr<ui::ProgressRingView> playProgressView_;
    std::shared_ptr<ExpandCollapseArrow> expandCollapseArrow_;
    std::shared_ptr<ui::View> bottomSeparatorView_;
    std::shared_ptr<ui::View> topSeparatorView_;
    ToggleExpand onToggleExpand_ = [](SeriesTableViewCell&) {};
    Action onDownloadComplete_ = [] {};
    bool layoutDirty_ = false;
    bool expanded_ = false;
    std::optional<rx::Disposable> playProgressDisposable_;
    std::optional<rx::Disposable> downloadProgressDisposable_;
    std::optional<rx::Disposable> imageDisposable_;
    std::shared_ptr<PlayPauseIndicatorView> playPauseIndicator_;
    bool availableOffline_ = false;
    std::shared_ptr<transfer::Progress> downloadProgress_;
    std::shared_ptr<IllustrationDO> illustrationDO_;
    double imageAspect_ = 0;
};

}  // namespace radio
