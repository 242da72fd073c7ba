// The tablet shell under the console host, beside a content service of its
// own: the console tests walk the radio site with it. It starts the shell
// as the tablet's launch does (the cast sender first, then a window whose
// root is the shell) until the process entry can start the tablet itself.
#include "core/RuntimeSettings.h"
#include "fixtures/ContentService.h"
#include "playback/ChromecastHelper.h"
#include "shell/RootIpad.h"

#include "base/LaunchSettings.h"
#include "base/Shared.h"
#include "cast/CastConsoleCommands.h"
#include "net/Reachability.h"
#include "net/URL.h"
#include "ui/Application.h"
#include "ui/ConsoleHost.h"
#include "ui/Window.h"
#include "web/WebConsoleCommands.h"
#include "web/WebSite.h"

#include <cstdio>

namespace {

class TabletShellDelegate : public ui::ApplicationDelegate {
public:
    std::string className() const override { return "TabletShellDelegate"; }
    bool didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) override {
        radio::ChromecastHelper::shared()->setupChromecast();
        window_ = ui::Window::makeWithScreenBounds();
        window_->setRootViewController(ui::ViewController::make<radio::RootIpad>());
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace

int main(int argc, char** argv) {
    base::LaunchSettings::parseArguments(argc, argv);
    auto key = radio::RuntimeSettings::shared()->API_KEY();
    if (!key) return 1;
    radio::fixtures::ContentServiceOptions options;
    options.apiKey = *key;
    auto started = radio::fixtures::ContentService::start(options);
    if (!started.ok()) {
        std::fprintf(stderr, "%s\n", started.error()->description().c_str());
        return 1;
    }
    auto service = started.value();
    base::LaunchSettings::set("contentPort", std::to_string(service->port()));
    base::Shared::resetAll();  // the settings read the port again
    // The site's pages come from the content service, as in the application.
    if (auto site = net::URL::parse(radio::RuntimeSettings::urlStringForRadioWebView()))
        web::WebSite::shared()->addServer(site->host(), service->baseURL());
    std::printf("Content service on %s\n", service->baseURL().c_str());
    std::fflush(stdout);
    const int status = ui::ConsoleHost::run(argc, argv, [] { return std::make_shared<TabletShellDelegate>(); },
                                            [](ui::ConsoleHost& host) {
                                                web::WebConsoleCommands::install(host);
                                                cast::CastConsoleCommands::install(host);
                                                host.on_network_state = [](const std::string& state) -> std::string {
                                                    auto status = net::Reachability::statusNamed(state);
                                                    if (!status) return "Usage: network wifi|cellular|none|unknown";
                                                    net::Reachability::shared()->setStatus(*status);
                                                    web::WebSite::shared()->setOffline(
                                                        *status == net::Reachability::Status::NotReachable);
                                                    return "Network: " + net::Reachability::nameOf(*status);
                                                };
                                            });
    service->stop();
    return status;
}
