#pragma once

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

class DiscoverPodcast;
class DiscoverSeries;
class SeriesView;

// A Discover tile for a series or a podcast: a white card with the title,
// the description, the number of episodes (a series only) and the image.
// A tap shows the ripple where the finger was and asks to open the series
// or podcast page.
class DiscoverSeriesCollectionViewCell : public ui::CollectionViewCell {
    UI_VIEW_CLASS(DiscoverSeriesCollectionViewCell)
public:
    DiscoverSeriesCollectionViewCell();
    ~DiscoverSeriesCollectionViewCell() override;
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    // Called after each tap on the card, when set.
    const std::function<void()>& onOpenSeries() const { return onOpenSeries_; }
    void setOnOpenSeries(std::function<void()> action) { onOpenSeries_ = std::move(action); }

    const std::shared_ptr<SeriesView>& seriesView() const { return seriesView_; }
    const std::optional<rx::Disposable>& imageDisposable() const { return imageDisposable_; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapRecognizer() const { return tap_; }

    void configure(const DiscoverSeries& series);
    void configure(const DiscoverPodcast& podcast);

    // Ends the download running for this tile and loads the image.
    void fetchImage(const std::string& urlString);
    void showRippleWithPoint(gfx::Point point);
    void goToSeriesWithRecognizer(ui::GestureRecognizer& recognizer);
    // A tap recognises together with a scroll view's recogniser, or with
    // one that belongs to no view, and with no other.
    static bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& tap, ui::GestureRecognizer& other);

    void prepareForReuse() override;

private:
    void setup();
    void fill(const std::optional<std::string>& title, const std::optional<std::string>& description,
              const std::optional<std::string>& subtitle);

    std::function<void()> onOpenSeries_;
    std::shared_ptr<SeriesView> seriesView_;
    std::optional<rx::Disposable> imageDisposable_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
};

}  // namespace radio
