#include "shell/ConsoleSetUp.h"

#include "cast/CastConsoleCommands.h"
#include "net/HttpClient.h"
#include "net/Reachability.h"
#include "ui/ConsoleHost.h"
#include "web/WebConsoleCommands.h"
#include "web/WebSite.h"

namespace radio {

void ConsoleSetUp::install(ui::ConsoleHost& host) {
    web::WebConsoleCommands::install(host);
    cast::CastConsoleCommands::install(host);
    host.addLaunchSettingCheck("network", [](const std::string& value) -> std::string {
        return net::Reachability::statusNamed(value) ? "" : "not one of wifi, cellular, none, unknown";
    });
    // A transfer counts from the moment it is sent (queued before the
    // worker runs, too) until its answer has been handled on the main loop:
    // the worker has let go of it by the time the completion runs.
    host.addBusyCheck("network transfers", [] { return net::HttpClient::shared()->undeliveredTransferCount() > 0; });
    host.on_network_state = [](const std::string& state) -> std::string {
        auto status = net::Reachability::statusNamed(state);
        if (!status) return "Usage: network wifi|cellular|none|unknown";
        net::Reachability::shared()->setStatus(*status);
        web::WebSite::shared()->setOffline(*status == net::Reachability::Status::NotReachable);
        return "Network: " + net::Reachability::nameOf(*status);
    };
}

}  // namespace radio
