#pragma once

#include "ui/ViewController.h"

#include <functional>
#include <memory>

namespace ui {
class View;
}

namespace radio {

class ProgramDO;

// The details page of one programme, presented over the root; the back
// block runs when the page is closed.
class ProgramDetailsViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(ProgramDetailsViewController)
public:
    static std::shared_ptr<ProgramDetailsViewController> initWithProgram(std::shared_ptr<ProgramDO> program,
                                                                         std::shared_ptr<ui::View> background,
                                                                         std::function<void()> backBlock);

    const std::shared_ptr<ProgramDO>& program() const { return program_; }
    const std::shared_ptr<ui::View>& background() const { return background_; }
    // Closes the page: the back block runs.
    void back();

private:
    std::shared_ptr<ProgramDO> program_;
    std::shared_ptr<ui::View> background_;
    std::function<void()> backBlock_;
};

}  // namespace radio
