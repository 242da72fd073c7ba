#pragma once

#include "pages/live/ProgramCardItemView.h"

#include <memory>
#include <string>

namespace ui {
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
class ProgramListItemView : public ProgramCardItemView {
    UI_VIEW_CLASS(ProgramListItemView)
public:
    static std::shared_ptr<ProgramListItemView> viewWithProgram(const std::shared_ptr<ProgramDO>& program);

    void setupWithData(const std::shared_ptr<base::Object>& record) override;
    void updateProgress() override;
    void play(ui::Control& sender);
    // The delayed start.
    void play() override;
    void press(ui::Control& sender);

    const std::shared_ptr<ProgramDO>& program() const { return program_; }
    // The duration and the (hidden) favourite mark; the other outlets are
    // the card's (ProgramCardItemView).
    std::shared_ptr<ui::Label> duration() const { return duration_.lock(); }
    const std::shared_ptr<ui::ImageView>& favourite() const { return favourite_; }

private:
    std::string programId() const;

    std::shared_ptr<ProgramDO> program_;
    std::weak_ptr<ui::Label> duration_;
    std::shared_ptr<ui::ImageView> favourite_;
};

}  // namespace radio
