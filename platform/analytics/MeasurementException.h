#pragma once

#include <stdexcept>
#include <string>

namespace analytics {

// What the audience-measurement client raises when it is used wrongly (an
// empty site, a commit without an action, a stream without a name).
class MeasurementException : public std::runtime_error {
public:
    MeasurementException(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

}  // namespace analytics
