// The process entry: the settings object first, then the application loop
// under the console host with the delegate for the device: the tablet
// delegate on a tablet in the first edition, the phone delegate in every
// other case.
#include "core/RuntimeSettings.h"
#include "downloads/DownloadConsoleCommands.h"
#include "playback/PlaybackSeams.h"
#include "services/ServiceSeams.h"
#include "shell/AppDelegatePad.h"
#include "shell/AppDelegatePhone.h"
#include "shell/AuditExceptions.h"
#include "shell/ConsoleSetUp.h"
#include "shell/SettingsViewController.h"
#include "uikit/UIKitSeams.h"

#include "base/Bundle.h"
#include "base/Device.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "media/AudioOutput.h"
#include "net/HttpClient.h"
#include "net/URL.h"
#include "ui/Application.h"
#include "ui/ConsoleHost.h"
#include "ui/ScreenAudit.h"
#include "web/WebSite.h"

#include <cstdio>

namespace {

// How often the start's work is looked at, and how long the renderer's
// search waits for it at most.
constexpr double kStartLookInterval = 0.02;
constexpr double kRendererSearchWait = 1.0;

// Looks for the sound device once the transfers of the start have come in
// and what they brought has run (or after kRendererSearchWait at the
// latest): GStreamer and its device plugins are libraries opened on a thread
// of their own, and while a library opens no other thread can start, while
// the text layer starts threads for every new font size it meets, which the
// channel cards made from those answers do. A player made before asks for
// the renderer itself and waits for it.
void findRendererOnceTheStartIsIn(ui::ConsoleHost& host) {
    auto self = std::make_shared<std::weak_ptr<base::Timer>>();
    auto looks = std::make_shared<int>(0);
    *self = base::Timer::repeating(kStartLookInterval, host.lifetime(), [&host, self, looks] {
        const bool in = net::HttpClient::shared()->undeliveredTransferCount() == 0 && base::RunLoop::main().isIdle();
        if (!in && ++*looks * kStartLookInterval < kRendererSearchWait) return;
        if (auto timer = self->lock()) timer->invalidate();
        media::AudioOutput::findRenderer([&host](const std::string& description) { host.printNews(description); });
    });
}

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
    // "--largerFonts=on" starts with the settings screen's larger fonts on
    // ("off": off), as if the switch had been turned before the run.
    if (auto larger = base::LaunchSettings::get("largerFonts"); larger == "on" || larger == "off")
        radio::SettingsViewController::setAccesibilityEnabled(*larger == "on");
    ui::ScreenAudit::setExceptions(radio::AuditExceptions::all());
    const char* edition = radio::RuntimeSettings::isYox() ? "yox" : (radio::RuntimeSettings::isKalo() ? "kalo" : "?");
    auto bundle = base::Bundle::main();
    auto version = bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
    auto build = bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    std::printf("Radio, %s edition, version %s (%s)\n", edition, version.c_str(), build.c_str());
    std::printf("Resources: %s\n", bundle->resourcePath().c_str());
    std::printf("Server: %s\n", radio::RuntimeSettings::SELECTED_SERVER_URL().c_str());
    // The renderer's line: here when nothing needs asking; else GStreamer
    // and the sound device are asked once the start's transfers are in (or
    // by the first player, which waits for them), and the line follows their
    // answer.
    const bool rendererKnown = media::AudioOutput::isRendererKnown();
    if (rendererKnown) std::printf("%s\n", media::AudioOutput::rendererDescription().c_str());
    // The radio site the tablet shows comes from the same content service.
    if (auto site = net::URL::parse(radio::RuntimeSettings::urlStringForRadioWebView()))
        web::WebSite::shared()->addServer(site->host(), radio::RuntimeSettings::SELECTED_SERVER_URL());
    const bool tablet = !radio::RuntimeSettings::isKalo() && base::Device::isPad();
    std::printf("%s\n", tablet ? "The window shows the tablet shell with the radio site."
                                : "The window shows the root controller with its menu, the front page and the mini-player.");
    std::printf("Commands (\"help\" lists them) act on it; \"quit\" or the end of the input ends the run.\n");
    std::fflush(stdout);
    // The first screen is what the launch made, as a phone's first frame
    // is: the start's transfers run during the launch, and their answers
    // are handed over once it is out (or before the console waits for what
    // moves on it, such as a loader whose answer is on its way).
    net::HttpClient::holdDeliveries();
    ui::Application::DelegateFactory delegate;
    if (tablet)
        delegate = [] { return std::make_shared<radio::AppDelegatePad>(); };
    else
        delegate = [] { return std::make_shared<radio::AppDelegatePhone>(); };
    return ui::ConsoleHost::run(argc, argv, delegate,
                                [rendererKnown](ui::ConsoleHost& host) {
                                    host.on_first_screen = [&host, rendererKnown] {
                                        net::HttpClient::releaseDeliveries();
                                        if (!rendererKnown) findRendererOnceTheStartIsIn(host);
                                    };
                                    radio::ConsoleSetUp::install(host);
                                    radio::DownloadConsoleCommands::install(host);
                                    host.addLaunchSettingCheck("largerFonts", [](const std::string& value) -> std::string {
                                        return value == "on" || value == "off" ? "" : "not one of on, off";
                                    });
                                });
}
