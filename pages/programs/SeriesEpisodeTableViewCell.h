#pragma once

#include "rx/Disposable.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <string>

namespace transfer {
class Progress;
}
namespace ui {
class Button;
class ImageView;
class Label;
class ProgressRingView;
}  // namespace ui

namespace radio {

// A row of the older season episode table: the episode's title and heard
// time, a play button over its icon and listening arc, a separator, and a
// download button with a thin ring around it that follows a running
// download and grows in and shrinks away as downloads start and end. The
// cell holds no episode: the table fills it and sets its download state.
// The download button stays hidden until the table gives it a state.
class SeriesEpisodeTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(SeriesEpisodeTableViewCell)
public:
    static constexpr const char* kReuseIdentifier = "SeriesEpisodeTableViewCell";
    static constexpr double kRowHeight = 70;
    static constexpr double kRingSide = 34;
    static constexpr double kRingLineWidth = 2;
    static constexpr double kSpringSpeed = 5;
    static constexpr double kStartScale = 0.1;
    static constexpr double kEndScale = 0.01;
    static constexpr const char* kDownloadImage = "iconDownloadArrowBlack";
    static constexpr const char* kDeleteImage = "iconDelete";
    static constexpr const char* kRingAnimationKey = "downloadRing";

    ~SeriesEpisodeTableViewCell() override;

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> durationLabel() const { return durationLabel_.lock(); }
    std::shared_ptr<ui::ImageView> playIcon() const { return playIcon_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<ui::Button> downloadButton() const { return downloadButton_.lock(); }
    std::shared_ptr<ui::View> separator() const { return separator_.lock(); }
    std::shared_ptr<ui::Button> playButton() const { return playButton_.lock(); }

    // The ring; the first read makes it and puts it just below the
    // download button.
    const std::shared_ptr<ui::ProgressRingView>& progressView();
    bool hasProgressView() const { return progressView_ != nullptr; }

    // The running download's progress object, which the ring follows from
    // the moment it is set; none ends the following.
    const std::shared_ptr<transfer::Progress>& downloadProgress() const { return downloadProgress_; }
    void setDownloadProgress(std::shared_ptr<transfer::Progress> progress);
    bool isFollowingProgress() const { return following_; }

    // The id of the episode the table shows here now, so that an answer
    // that comes for another episode leaves the row alone.
    const std::string& episodeId() const { return episodeId_; }
    void setEpisodeId(std::string id) { episodeId_ = std::move(id); }
    // What VoiceOver calls the episode in the download button's name.
    const std::string& episodeName() const { return episodeName_; }
    void setEpisodeName(std::string name) { episodeName_ = std::move(name); }

    void awakeFromNib() override;
    // Follows downloadProgress's completed share: the share now, then every
    // change, each on the main loop; a subscription before it ends first.
    void subscribeToProgress();
    void downloadCanceled();
    void animateDownloadStarted();
    void animateDownloadComplete();
    // The ring shows the share, hidden at 1 and above.
    void updateAccordingToProgress(float progress);
    // Shows the download button: the arrow (downloadable) or the bin, named
    // for VoiceOver by what a tap does.
    void updateStatusToDownloadButton(bool downloadable);
    void prepareForReuse() override;

private:
    void createProgressView();
    void endSubscription();

    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> durationLabel_;
    std::weak_ptr<ui::ImageView> playIcon_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<ui::Button> downloadButton_;
    std::weak_ptr<ui::View> separator_;
    std::weak_ptr<ui::Button> playButton_;
    std::shared_ptr<ui::ProgressRingView> progressView_;
    rx::Disposable progressDisposable_;
    bool following_ = false;
    std::shared_ptr<transfer::Progress> downloadProgress_;
    std::string episodeId_;
    std::string episodeName_;
};

}  // namespace radio
