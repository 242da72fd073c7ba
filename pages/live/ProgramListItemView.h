#pragma once

#include "uikit/ParalaxingListItemView.h"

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

class ProgramDO;

// The card of a recommended programme, of the plug card's design: the
// picture, the series title, the date and the duration beside a play button
// with a progress arc. The play button plays the programme from where the
// listener left it behind the full-screen cover, or pauses it while it
// plays; a tap elsewhere opens the series page. While the programme plays
// the card reads its progress again every 2.0 s.
class ProgramListItemView : public ParalaxingListItemView {
    UI_VIEW_CLASS(ProgramListItemView)
public:
    static constexpr float kRippleRadius = 50;
    static constexpr double kPlayDelay = 0.5;
    static constexpr double kProgressPeriod = 2.0;
    static constexpr double kVeilAlpha = 0.3;
    static constexpr double kPlayedVeilAlpha = 0.6;
    static constexpr double kVeilFade = 0.2;
    static constexpr double kCrossFade = 0.3;
    static constexpr const char* kPlaceholderImage = "gfx_dark_backdrop_.png";

    static std::shared_ptr<ProgramListItemView> viewWithProgram(const std::shared_ptr<ProgramDO>& program);
    ~ProgramListItemView() override;

    void setupWithData(const std::shared_ptr<base::Object>& record) override;
    void updateProgress();
    void play(ui::Control& sender);
    // The delayed start.
    void play();
    void press(ui::Control& sender);
    void prepareForReuse();

    const std::shared_ptr<ProgramDO>& program() const { return program_; }
    const std::string& accessibilityStringOverride() const { return accessibilityStringOverride_; }
    bool hasPendingProgressTimer() const;

    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::Label> title() const { return title_.lock(); }
    std::shared_ptr<ui::Label> playBtnTitle() const { return playBtnTitle_.lock(); }
    std::shared_ptr<ui::Label> playBtnSubtitle() const { return playBtnSubtitle_.lock(); }
    std::shared_ptr<ui::Label> duration() const { return duration_.lock(); }
    const std::shared_ptr<ui::ImageView>& favourite() const { return favourite_; }
    std::shared_ptr<ui::ImageView> playIcon() const { return playIcon_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<ui::View> darkView() const { return darkView_.lock(); }
    std::shared_ptr<ui::Button> playbutton() const { return playbutton_.lock(); }
    std::shared_ptr<ui::Button> fullPanelButton() const { return fullPanelButton_.lock(); }

private:
    std::string programId() const;
    void loadPicture();

    std::shared_ptr<ProgramDO> program_;
    std::shared_ptr<base::Timer> updateProgressTimer_;
    std::string accessibilityStringOverride_;
    rx::Disposable pictureSubscription_;

    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::Label> title_;
    std::weak_ptr<ui::Label> playBtnTitle_;
    std::weak_ptr<ui::Label> playBtnSubtitle_;
    std::weak_ptr<ui::Label> duration_;
    std::shared_ptr<ui::ImageView> favourite_;
    std::weak_ptr<ui::ImageView> playIcon_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<ui::View> darkView_;
    std::weak_ptr<ui::Button> playbutton_;
    std::weak_ptr<ui::Button> fullPanelButton_;
};

}  // namespace radio
