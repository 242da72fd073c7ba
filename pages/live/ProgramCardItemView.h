#pragma once

#include "uikit/ParalaxingListItemView.h"

#include "gfx/Image.h"
#include "rx/Disposable.h"

#include <memory>
#include <optional>
#include <string>

namespace base {
class Timer;
}
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

namespace radio {

// What the two on-demand programme cards (PlugItemView and
// ProgramListItemView) have in common: the outlets of their shared design,
// the picture with its placeholder and cross-fade, the veil and the
// progress arc, the 2.0 s progress re-read, and the road of the play
// button (cover, ripple, 0.5 s delay, then the card's own delayed start).
// What a card shows and which programme it plays stays with the card.
// Only the two cards are made; this class has no interface file.
class ProgramCardItemView : public ParalaxingListItemView {
    UI_VIEW_CLASS(ProgramCardItemView)
public:
    static constexpr float kRippleRadius = 50;
    static constexpr double kPlayDelay = 0.5;
    static constexpr double kProgressPeriod = 2.0;
    static constexpr double kVeilAlpha = 0.3;
    static constexpr double kPlayedVeilAlpha = 0.6;
    static constexpr double kVeilFade = 0.2;
    static constexpr double kCrossFade = 0.3;
    static constexpr const char* kPlaceholderImage = "gfx_dark_backdrop_.png";

    ~ProgramCardItemView() override;

    // Re-reads the play state and the progress; each card shows its own
    // play icon and says when to read again.
    virtual void updateProgress() = 0;
    // The delayed start, 0.5 s after the play button.
    virtual void play() = 0;
    void prepareForReuse();

    const std::string& accessibilityStringOverride() const { return accessibilityStringOverride_; }
    bool hasPendingProgressTimer() const;

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::Label> title() const { return title_.lock(); }
    std::shared_ptr<ui::Label> playBtnTitle() const { return playBtnTitle_.lock(); }
    std::shared_ptr<ui::Label> playBtnSubtitle() const { return playBtnSubtitle_.lock(); }
    std::shared_ptr<ui::ImageView> playIcon() const { return playIcon_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<ui::View> darkView() const { return darkView_.lock(); }
    std::shared_ptr<ui::Button> playbutton() const { return playbutton_.lock(); }
    std::shared_ptr<ui::Button> fullPanelButton() const { return fullPanelButton_.lock(); }

protected:
    // The placeholder at once, then the picture at `url` (none: the
    // placeholder stays), passed through `prepare` when given and
    // cross-faded in.
    void loadPicture(const std::optional<std::string>& url, gfx::ImagePtr (*prepare)(const gfx::ImagePtr&) = nullptr);
    void cancelProgressTimer();
    // One more updateProgress in 2.0 s.
    void scheduleProgressUpdate();
    // The veil and the arc for p percent played.
    void showPercentPlayed(float p);
    // The play button's road to a start: the full-screen cover, the ripple
    // around the arc below the play icon, and play() 0.5 s later.
    void startDelayedPlay();
    // The whole-card button is left out of VoiceOver: the holding cell
    // reads accessibilityStringOverride instead.
    void hideFullPanelButtonFromVoiceOver();
    // Plays the programme from the offset as a resumed one, with the
    // diagnostic line first.
    static void playFromOffset(const std::string& title, const std::string& id, float offset);
    static void setTop(ui::View& view, double y);

    std::shared_ptr<base::Timer> updateProgressTimer_;
    std::string accessibilityStringOverride_;
    rx::Disposable pictureSubscription_;

    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::Label> title_;
    std::weak_ptr<ui::Label> playBtnTitle_;
    std::weak_ptr<ui::Label> playBtnSubtitle_;
    std::weak_ptr<ui::ImageView> playIcon_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<ui::View> darkView_;
    std::weak_ptr<ui::Button> playbutton_;
    std::weak_ptr<ui::Button> fullPanelButton_;
};

}  // namespace radio
