#pragma once

#include <memory>
#include <string>

namespace radio {

// The in-app incident log that the debug screen shows. Incidents are not
// recorded: the log keeps its text, which starts empty.
class SystemLog {
public:
    static const std::shared_ptr<SystemLog>& shared();

    void logIncident(const std::string& text) {}
    std::string getLog() const { return log_; }

    const std::string& log() const { return log_; }
    void setLog(std::string log) { log_ = std::move(log); }
    // The date pattern of the log's time stamps.
    const std::string& formatter() const { return formatter_; }
    void setFormatter(std::string pattern) { formatter_ = std::move(pattern); }

private:
    std::string log_;
    std::string formatter_ = "HH:mm";
};

}  // namespace radio
