#pragma once

#include "core/DiscoverEpisode.h"

#include "rx/Disposable.h"
#include "ui/CollectionViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class GestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace radio {

class DiscoverPodcastEpisode;
class EpisodeView;
class GoToSeriesView;

// A Discover tile for an episode or a podcast episode: the bar with the
// series' or podcast's title on top, the episode's body below. A tap on
// the body asks to play the episode, one on the bar to open its series or
// podcast. The ring shows the share played; it moves every second on the
// tile of the programme the player holds.
class DiscoverEpisodeCollectionViewCell : public ui::CollectionViewCell {
    UI_VIEW_CLASS(DiscoverEpisodeCollectionViewCell)
public:
    static constexpr double kBodyGap = 5;

    DiscoverEpisodeCollectionViewCell();
    ~DiscoverEpisodeCollectionViewCell() override;
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    // Called after a tap on the bar, when set.
    const std::function<void()>& onOpenSeries() const { return onOpenSeries_; }
    void setOnOpenSeries(std::function<void()> action) { onOpenSeries_ = std::move(action); }
    // Called after a tap on the body, when set.
    const std::function<void()>& onPlay() const { return onPlay_; }
    void setOnPlay(std::function<void()> action) { onPlay_ = std::move(action); }

    const std::shared_ptr<GoToSeriesView>& goToSeriesView() const { return goToSeriesView_; }
    const std::shared_ptr<EpisodeView>& episodeView() const { return episodeView_; }
    // The record of the last episode plug shown; none after a reuse.
    const std::optional<DiscoverEpisode>& episode() const { return episode_; }
    const std::optional<rx::Disposable>& playProgressDisposable() const { return playProgressDisposable_; }
    const std::optional<rx::Disposable>& imageDisposable() const { return imageDisposable_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& seriesTapRecognizer() const { return seriesTap_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& playTapRecognizer() const { return playTap_; }

    void configure(const DiscoverEpisode& episode);
    void configure(const DiscoverPodcastEpisode& podcastEpisode);

    // Follows whether the programme becomes the player's: from then on the
    // ring follows its played share.
    void subscribeToCurrentlyPlayingWithProgramId(const std::optional<std::string>& programId);
    // The ring follows the programme's played share, every second.
    void subscribeToProgressWithProgramId(const std::optional<std::string>& programId);
    void fetchImage(const std::string& urlString);
    void showRippleWithPoint(gfx::Point point, ui::View& view);
    void goToSeriesWithRecognizer(ui::GestureRecognizer& recognizer);
    void playWithRecognizer(ui::GestureRecognizer& recognizer);
    // A tap never recognises together with a scroll view's recogniser; with
    // any other, or one that belongs to no view, it may.
    static bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& tap, ui::GestureRecognizer& other);

    void prepareForReuse() override;

private:
    std::weak_ptr<DiscoverEpisodeCollectionViewCell> weakSelf();
    void setup();
    std::shared_ptr<ui::TapGestureRecognizer> addTap(ui::View& view, void (DiscoverEpisodeCollectionViewCell::*action)(ui::GestureRecognizer&));
    void updateAccessibility(const std::optional<std::string>& seriesTitle, const std::optional<std::string>& title);
    static void end(std::optional<rx::Disposable>& subscription);

    std::function<void()> onOpenSeries_;
    std::function<void()> onPlay_;
    std::shared_ptr<GoToSeriesView> goToSeriesView_;
    std::shared_ptr<EpisodeView> episodeView_;
    std::optional<DiscoverEpisode> episode_;
    std::optional<rx::Disposable> playProgressDisposable_;
    std::optional<rx::Disposable> imageDisposable_;
    std::optional<rx::Disposable> currentlyPlayingDisposable_;
    std::shared_ptr<ui::TapGestureRecognizer> seriesTap_;
    std::shared_ptr<ui::TapGestureRecognizer> playTap_;
};

}  // namespace radio
