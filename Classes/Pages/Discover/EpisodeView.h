#pragma once

#include "ui/View.h"

#include <memory>
#include <vector>

namespace ui {
class ImageView;
class LayoutConstraint;
class ProgressRingView;
}  // namespace ui

namespace radio {

class DiscoverEpisode;
class DiscoverPodcastEpisode;
class PlayPauseIndicatorView;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The body of a Discover episode tile: the 16:9 image, the episode title,
// its duration, its description, and the ring of the share played with the
// now-playing indicator on it.
class EpisodeView : public ui::View {
    UI_VIEW_CLASS(EpisodeView)
public:
    static constexpr double kTitleLineHeight = 20;
    static constexpr double kRingSide = 24;

    EpisodeView();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<YoxLabelSemiBold>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<YoxLabelRegular>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<YoxLabelRegular>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::ProgressRingView>& playProgressView() const { return playProgressView_; }

    // Setting one adds it to the body, centred on the ring; the one it
    // replaces leaves the body.
    const std::shared_ptr<PlayPauseIndicatorView>& playPauseIndicatorView() const { return playPauseIndicatorView_; }
    void setPlayPauseIndicatorView(std::shared_ptr<PlayPauseIndicatorView> indicator);

    // The texts and the ring's stored share of the episode.
    void configure(const DiscoverEpisode& episode);
    void configure(const DiscoverPodcastEpisode& podcastEpisode);
    // Clears the image and the texts and takes the indicator off the body
    // (the field keeps it until the next one is set).
    void prepareForReuse();

private:
    void setup();
    void setupLabels();
    void setupPlayProgressView();
    void fill(const std::optional<std::string>& title, const std::optional<std::string>& description,
              const std::optional<std::string>& duration, const std::optional<std::string>& id);
    void removeIndicator();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<YoxLabelSemiBold> titleLabel_;
    std::shared_ptr<YoxLabelRegular> subtitleLabel_;
    std::shared_ptr<YoxLabelRegular> descriptionLabel_;
    std::shared_ptr<ui::ProgressRingView> playProgressView_;
    std::shared_ptr<PlayPauseIndicatorView> playPauseIndicatorView_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> indicatorConstraints_;
};

}  // namespace radio
