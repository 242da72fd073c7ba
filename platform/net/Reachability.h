#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {

// The network-reachability monitor. No phone radio exists here, so the
// status is a setting: the launch setting "network" ("wifi", the default;
// "cellular"; "none"; "unknown") gives the first one, and the console and
// tests change it with setStatus. Once started, the monitor tells its
// change handler, on the main loop, the status it starts with and every
// change after that.
class Reachability {
public:
    enum class Status { Unknown, NotReachable, ReachableViaCellular, ReachableViaWiFi };

    static const std::shared_ptr<Reachability>& shared();

    Reachability();

    Status status() const { return status_; }
    bool isReachable() const;
    bool isMonitoring() const { return monitoring_; }

    // Monitors from now on; the handler hears the current status soon after.
    void start();
    void stop();

    // A new status of the simulated network (any thread). The handler hears
    // it when it differs from the status it replaces.
    void setStatus(Status status);

    // The words of the launch setting and the console, both ways.
    static std::optional<Status> statusNamed(const std::string& name);
    static std::string nameOf(Status status);

    std::function<void(Status status)> on_status_change;

private:
    void deliver(Status status);
    Status status_;
    bool monitoring_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace net
