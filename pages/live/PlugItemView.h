#pragma once

#include "uikit/ParalaxingListItemView.h"

#include "gfx/Image.h"
#include "rx/Disposable.h"

#include <memory>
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

class PlugDO;

// The card of a front-page plug: a wide picture cut to its 16:9 top band,
// the plug's title and promotion text, a kicker and a date beside a play
// button with a progress arc. The play button plays the plug's programme
// from its start point (else from where the listener left it) behind the
// full-screen cover, or pauses it while it plays; a tap elsewhere opens
// the series page. While its programme is the current item the card reads
// its progress again every 2.0 s.
class PlugItemView : public ParalaxingListItemView {
    UI_VIEW_CLASS(PlugItemView)
public:
    static constexpr float kRippleRadius = 50;
    static constexpr double kPlayDelay = 0.5;
    static constexpr double kProgressPeriod = 2.0;
    static constexpr double kVeilAlpha = 0.3;
    static constexpr double kPlayedVeilAlpha = 0.6;
    static constexpr double kVeilFade = 0.2;
    static constexpr double kCrossFade = 0.3;
    static constexpr double kTextBottom = 145;
    static constexpr double kTextInset = 50;
    static constexpr double kTitleGap = 5;
    static constexpr const char* kPlaceholderImage = "gfx_dark_backdrop_.png";

    static std::shared_ptr<PlugItemView> viewWithPlug(const std::shared_ptr<PlugDO>& plug);
    ~PlugItemView() override;

    void setupWithData(const std::shared_ptr<base::Object>& record) override;
    void updateProgress();
    void play(ui::Control& sender);
    // The delayed start.
    void play();
    void press(ui::Control& sender);
    void prepareForReuse();
    void layoutSubviews() override;

    // The picture's 16:9 top band: (0, 0, w, w x 9/16) with w the image's
    // width in points times 3 on screens taller than 700 points (else 2),
    // within the image's pixels.
    static gfx::ImagePtr cropImage(const gfx::ImagePtr& image);

    const std::shared_ptr<PlugDO>& plug() const { return plug_; }
    const std::string& accessibilityStringOverride() const { return accessibilityStringOverride_; }
    bool hasPendingProgressTimer() const;

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::Label> title() const { return title_.lock(); }
    std::shared_ptr<ui::Label> subtitle() const { return subtitle_.lock(); }
    std::shared_ptr<ui::Label> playBtnTitle() const { return playBtnTitle_.lock(); }
    std::shared_ptr<ui::Label> playBtnSubtitle() const { return playBtnSubtitle_.lock(); }
    std::shared_ptr<ui::ImageView> playIcon() const { return playIcon_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<ui::View> darkView() const { return darkView_.lock(); }
    std::shared_ptr<ui::Button> playbutton() const { return playbutton_.lock(); }
    std::shared_ptr<ui::Button> fullPanelButton() const { return fullPanelButton_.lock(); }

private:
    std::string programId() const;
    void loadPicture();

    std::shared_ptr<PlugDO> plug_;
    std::shared_ptr<base::Timer> updateProgressTimer_;
    std::string accessibilityStringOverride_;
    rx::Disposable pictureSubscription_;

    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::Label> title_;
    std::weak_ptr<ui::Label> subtitle_;
    std::weak_ptr<ui::Label> playBtnTitle_;
    std::weak_ptr<ui::Label> playBtnSubtitle_;
    std::weak_ptr<ui::ImageView> playIcon_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<ui::View> darkView_;
    std::weak_ptr<ui::Button> playbutton_;
    std::weak_ptr<ui::Button> fullPanelButton_;
};

}  // namespace radio
