#pragma once

#include "cast/Device.h"
#include "cast/Receiver.h"

#include "base/Error.h"

#include <memory>
#include <string>
#include <vector>

namespace cast {

// The network of cast devices, in process, as tests and the console drive
// it: devices appear and vanish, the user picks one, the application finds a
// session it left running, a connection is lost. Each device runs its own
// receiver. Dropped with the shared objects.
class CastSimulation {
public:
    static constexpr double kDefaultSessionStartDelay = 1.0;
    static constexpr double kDefaultLoadDelay = 1.0;

    // A device appears on the network; a name already there gives that device.
    static std::shared_ptr<Device> addDevice(const std::string& friendlyName);
    // It disappears; a session with it ends with an error.
    static bool removeDevice(const std::string& friendlyName);
    static std::vector<std::shared_ptr<Device>> devices();
    static std::shared_ptr<Device> deviceNamed(const std::string& friendlyName);
    static std::shared_ptr<Receiver> receiverOf(const Device& device);
    // The receiver of the current session's device; none without a session.
    static std::shared_ptr<Receiver> sessionReceiver();

    // The next session start fails with the error (none: a start failure).
    static void failNextSessionStart(base::ErrorPtr error = nullptr);
    static void setSessionStartDelay(double seconds);
    static double sessionStartDelay();
    static void setLoadDelay(double seconds);
    static double loadDelay();

    // The user picks the device in the device chooser.
    static bool connect(const std::string& friendlyName);
    // The application finds the session it left running on the device.
    static bool resumeSession(const std::string& friendlyName);
    // The connection to the device is lost: the session ends with the error.
    static bool dropSession(base::ErrorPtr error = nullptr);

private:
    friend class SessionManager;
    static base::ErrorPtr takePendingFailure();
    static void devicesChanged();
};

}  // namespace cast
