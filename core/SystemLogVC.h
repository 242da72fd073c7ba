#pragma once

#include "ui/ViewController.h"

#include <memory>

namespace web {
class WebView;
}

namespace radio {

// The debug screen of the in-app incident log: its interface file holds a
// web view that shows the log as a page.
class SystemLogVC : public ui::ViewController {
    UI_CONTROLLER_CLASS(SystemLogVC)
public:
    std::shared_ptr<web::WebView> webView() const { return webView_.lock(); }

    void viewDidLoad() override;

private:
    std::weak_ptr<web::WebView> webView_;
};

}  // namespace radio
