/*
 * Holds a device's ID, friendly name and model name, moved in at construction with no setters
 * afterwards; the getters return references that are valid only while the Device lives.
 */
#pragma once

#include <string>

namespace cast {

// A cast device on the network.
class Device {
public:
    Device(std::string deviceID, std::string friendlyName, std::string modelName)
        : deviceID_(std::move(deviceID)), friendlyName_(std::move(friendlyName)), modelName_(std::move(modelName)) {}

    const std::string& deviceID() const { return deviceID_; }
    const std::string& friendlyName() const { return friendlyName_; }
    const std::string& modelName() const { return modelName_; }

private:
    std::string deviceID_;
    std::string friendlyName_;
    std::string modelName_;
};

}  // namespace cast
