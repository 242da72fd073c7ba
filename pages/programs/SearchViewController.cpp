#include "pages/programs/SearchViewController.h"

#include "ui/View.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SearchViewController, ui::ViewController)

std::shared_ptr<SearchViewController> SearchViewController::initWithOverlay(std::shared_ptr<ui::View> overlay) {
    auto controller = ui::ViewController::make<SearchViewController>();
    controller->overlay_ = std::move(overlay);
    return controller;
}

void SearchViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The covered screen shows under the search screen's own views.
    if (overlay_) {
        overlay_->setUserInteractionEnabled(false);
        view()->insertSubview(overlay_, 0);
    }
}

}  // namespace radio
