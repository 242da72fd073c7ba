#pragma once

#include "ui/ViewController.h"

#include <memory>

namespace ui {
class View;
}

namespace radio {

// The search screen: the only screen of the navigation stack while it is
// open, drawn over a snapshot of the screen it covers.
class SearchViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SearchViewController)
public:
    // A new search screen over the snapshot view.
    static std::shared_ptr<SearchViewController> initWithOverlay(std::shared_ptr<ui::View> overlay);

    // The snapshot the screen is drawn over.
    const std::shared_ptr<ui::View>& overlay() const { return overlay_; }
    // The screen that was the stack's root before search (held strongly);
    // it becomes the only screen again when search closes.
    const std::shared_ptr<ui::ViewController>& previousVC() const { return previousVC_; }
    void setPreviousVC(std::shared_ptr<ui::ViewController> controller) { previousVC_ = std::move(controller); }

    void viewDidLoad() override;

private:
    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<ui::ViewController> previousVC_;
};

}  // namespace radio
