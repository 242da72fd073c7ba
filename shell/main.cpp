// The process entry: the settings object first, then the application loop
// under the console host. The application delegates and their start-up are
// not built yet, so the delegate here makes the mini-player and shows the
// root controller with its side menu.
#include "core/RuntimeSettings.h"
#include "playback/PlaybackSeams.h"
#include "playback/PlayerContainer.h"
#include "services/ServiceSeams.h"
#include "shell/RootViewController.h"
#include "uikit/FontManager.h"
#include "uikit/UIKitSeams.h"

#include "base/Bundle.h"
#include "cast/CastConsoleCommands.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "media/AudioOutput.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "net/URL.h"
#include "ui/Application.h"
#include "ui/ConsoleHost.h"
#include "ui/ViewController.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "web/WebConsoleCommands.h"
#include "web/WebSite.h"

#include <cstdio>

namespace {

// Stands in for the application delegates until their start-up exists.
class RootWindowDelegate : public ui::ApplicationDelegate {
public:
    std::string className() const override { return "RootWindowDelegate"; }
    bool didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) override {
        // The bundle's fonts before anything is measured or drawn.
        radio::FontManager::loadAllFontsInBundle();
        // The mini-player is made before the root controller places it.
        radio::PlayerContainer::shared();
        window_ = ui::Window::makeWithScreenBounds();
        window_->setRootViewController(radio::RootViewController::shared());
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<ui::Window> window_;
};

}  // namespace

int main(int argc, char** argv) {
    // The layers that lower ones reach without including them, first.
    radio::ServiceSeams::install();
    radio::UIKitSeams::install();
    radio::PlaybackSeams::install();
    base::LaunchSettings::parseArguments(argc, argv);
    base::RunLoop::main().useRealClock();
    // The settings object is the first shared object; without its property
    // list there is no server to talk to, and it has said why on the console.
    if (!radio::RuntimeSettings::shared()->isLoaded()) return 1;
    const char* edition = radio::RuntimeSettings::isYox() ? "yox" : (radio::RuntimeSettings::isKalo() ? "kalo" : "?");
    auto bundle = base::Bundle::main();
    auto version = bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
    auto build = bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    std::printf("Radio, %s edition, version %s (%s)\n", edition, version.c_str(), build.c_str());
    std::printf("Resources: %s\n", bundle->resourcePath().c_str());
    std::printf("Server: %s\n", radio::RuntimeSettings::SELECTED_SERVER_URL().c_str());
    std::printf("%s\n", media::AudioOutput::rendererDescription().c_str());
    // The radio site the tablet shows comes from the same content service.
    if (auto site = net::URL::parse(radio::RuntimeSettings::urlStringForRadioWebView()))
        web::WebSite::shared()->addServer(site->host(), radio::RuntimeSettings::SELECTED_SERVER_URL());
    std::printf("The window shows the root controller with its side menu; the screens behind the menu are empty.\n"
                "Commands (\"help\" lists them) act on it; \"quit\" or the end of the input ends the run.\n");
    std::fflush(stdout);
    return ui::ConsoleHost::run(argc, argv, [] { return std::make_shared<RootWindowDelegate>(); },
                                [](ui::ConsoleHost& host) {
                                    web::WebConsoleCommands::install(host);
                                    cast::CastConsoleCommands::install(host);
                                    host.addLaunchSettingCheck("network", [](const std::string& value) -> std::string {
                                        return net::Reachability::statusNamed(value) ? "" : "not one of wifi, cellular, none, unknown";
                                    });
                                    host.addBusyCheck("network transfers",
                                                      [] { return net::HttpClient::shared()->activeTransferCount() > 0; });
                                    host.on_network_state = [](const std::string& state) -> std::string {
                                        auto status = net::Reachability::statusNamed(state);
                                        if (!status) return "Usage: network wifi|cellular|none|unknown";
                                        net::Reachability::shared()->setStatus(*status);
                                        web::WebSite::shared()->setOffline(*status == net::Reachability::Status::NotReachable);
                                        return "Network: " + net::Reachability::nameOf(*status);
                                    };
                                });
}
