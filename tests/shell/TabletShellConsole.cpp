// The tablet shell under the console host, beside a content service of its
// own: the console tests walk the radio site with it, started by the
// tablet's own delegate.
#include "core/RuntimeSettings.h"
#include "fixtures/ContentService.h"
#include "shell/AppDelegatePad.h"
#include "shell/ConsoleSetUp.h"

#include "base/LaunchSettings.h"
#include "base/Shared.h"
#include "net/URL.h"
#include "ui/Application.h"
#include "ui/ConsoleHost.h"
#include "ui/Window.h"
#include "web/WebSite.h"

#include <cstdio>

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
    const int status = ui::ConsoleHost::run(argc, argv, [] { return std::make_shared<radio::AppDelegatePad>(); },
                                            [](ui::ConsoleHost& host) { radio::ConsoleSetUp::install(host); });
    service->stop();
    return status;
}
