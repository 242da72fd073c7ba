/*
 * Shows the shared log's text, as it stands on loading, in a web view.
 */
#include "core/SystemLogVC.h"

#include "core/SystemLog.h"
#include "web/WebView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SystemLogVC, ui::ViewController,
    cls.connections().outlet("webView", &SystemLogVC::webView_);
)

void SystemLogVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The view is held weakly, so it may be gone.
    if (auto view = webView()) view->loadHTMLString(SystemLog::shared()->getLog(), std::nullopt);
}

}  // namespace radio
