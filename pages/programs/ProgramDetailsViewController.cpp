#include "pages/programs/ProgramDetailsViewController.h"

#include "core/ProgramDO.h"

#include "ui/View.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(ProgramDetailsViewController, ui::ViewController)

std::shared_ptr<ProgramDetailsViewController> ProgramDetailsViewController::initWithProgram(
    std::shared_ptr<ProgramDO> program, std::shared_ptr<ui::View> background, std::function<void()> backBlock) {
    auto page = ui::ViewController::make<ProgramDetailsViewController>();
    page->program_ = std::move(program);
    page->background_ = std::move(background);
    page->backBlock_ = std::move(backBlock);
    return page;
}

void ProgramDetailsViewController::back() {
    if (backBlock_) backBlock_();
}

}  // namespace radio
