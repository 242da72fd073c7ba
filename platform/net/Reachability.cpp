/*
 * Holds a simulated network status and reports it through tasks on the main loop. The launch
 * setting gives the first status; start() and each change while monitoring pass the status to
 * deliver(), which posts the handler call. Posted tasks hold alive_ weakly, so one that runs after
 * the object is gone does nothing.
 */
#include "net/Reachability.h"

#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

namespace net {

const std::shared_ptr<Reachability>& Reachability::shared() {
    static base::SharedSlot<Reachability> slot;
    return slot.get();
}

Reachability::Reachability() : status_(Status::ReachableViaWiFi) {
    if (auto setting = base::LaunchSettings::get("network")) {
        if (auto status = statusNamed(*setting)) {
            status_ = *status;
        } else {
            base::SystemConsole::log("Reachability: unknown network setting \"" + *setting + "\", status unknown");
            status_ = Status::Unknown;
        }
    }
}

bool Reachability::isReachable() const {
    return status_ == Status::ReachableViaCellular || status_ == Status::ReachableViaWiFi;
}

void Reachability::start() {
    // A repeated start() posts nothing, so the starting status is not heard twice.
    if (monitoring_) return;
    monitoring_ = true;
    deliver(status_);
}

void Reachability::stop() { monitoring_ = false; }

void Reachability::setStatus(Status status) {
    if (!base::RunLoop::isMainThread()) {
        // Other threads only post; the comparison and the write below run on the main thread.
        base::RunLoop::main().post([alive = std::weak_ptr<bool>(alive_), this, status] {
            if (alive.lock()) setStatus(status);
        });
        return;
    }
    if (status == status_) return;
    status_ = status;
    if (monitoring_) deliver(status);
}

void Reachability::deliver(Status status) {
    // As the system's monitor does, the handler runs in a later turn of the
    // main loop, never inside the call that caused it.
    base::RunLoop::main().post([alive = std::weak_ptr<bool>(alive_), this, status] {
        // Checked when the task runs, so a stop() in between silences a status already posted. The
        // status itself was captured at posting: wifi to none and back within one turn gives two
        // calls.
        if (!alive.lock() || !monitoring_) return;
        if (on_status_change) on_status_change(status);
    });
}

std::optional<Reachability::Status> Reachability::statusNamed(const std::string& name) {
    if (name == "wifi") return Status::ReachableViaWiFi;
    if (name == "cellular") return Status::ReachableViaCellular;
    if (name == "none") return Status::NotReachable;
    if (name == "unknown") return Status::Unknown;
    return std::nullopt;
}

std::string Reachability::nameOf(Status status) {
    switch (status) {
        case Status::ReachableViaWiFi: return "wifi";
        case Status::ReachableViaCellular: return "cellular";
        case Status::NotReachable: return "none";
        case Status::Unknown: break;
    }
    return "unknown";
}

}  // namespace net
