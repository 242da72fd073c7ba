#pragma once

#include "pages/live/ProgramCardItemView.h"

#include "gfx/Image.h"

#include <memory>
#include <string>

namespace ui {
class Control;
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
class PlugItemView : public ProgramCardItemView {
    UI_VIEW_CLASS(PlugItemView)
public:
    static constexpr double kTextBottom = 145;
    static constexpr double kTextInset = 50;
    static constexpr double kTitleGap = 5;

    static std::shared_ptr<PlugItemView> viewWithPlug(const std::shared_ptr<PlugDO>& plug);

    void setupWithData(const std::shared_ptr<base::Object>& record) override;
    void updateProgress() override;
    void play(ui::Control& sender);
    // The delayed start.
    void play() override;
    void press(ui::Control& sender);
    void layoutSubviews() override;

    // The picture's 16:9 top band: (0, 0, w, w x 9/16) with w the image's
    // width in points times 3 on screens taller than 700 points (else 2),
    // within the image's pixels.
    static gfx::ImagePtr cropImage(const gfx::ImagePtr& image);

    const std::shared_ptr<PlugDO>& plug() const { return plug_; }
    // The promotion text; the other outlets are the card's (ProgramCardItemView).
    std::shared_ptr<ui::Label> subtitle() const { return subtitle_.lock(); }

private:
    std::string programId() const;

    std::shared_ptr<PlugDO> plug_;
    std::weak_ptr<ui::Label> subtitle_;
};

}  // namespace radio
