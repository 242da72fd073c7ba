/*
 * Keeps a simulated device network in one shared Network object and passes its events on to the
 * cast context. Device changes go through devicesChanged, which refreshes discovery and then the
 * cast state; connect, resume and drop go to the session manager. The network works without a
 * context, but session calls then return false. Failures and delays are only stored here until
 * they are asked for.
 */
#include "cast/CastSimulation.h"

#include "cast/CastContext.h"
#include "cast/CastError.h"

#include "base/Shared.h"

#include <map>

namespace cast {

namespace {

struct Network {
    std::vector<std::shared_ptr<Device>> devices;
    std::map<std::string, std::shared_ptr<Receiver>> receivers;  // by device id
    // Kept apart from the error, because a failure may be armed without one.
    bool failNext = false;
    base::ErrorPtr failure;
    double sessionStartDelay = CastSimulation::kDefaultSessionStartDelay;
    double loadDelay = CastSimulation::kDefaultLoadDelay;
    // Only counts up, so a device that vanishes and returns under the same name gets a new id.
    int nextDevice = 1;
};

Network& network() {
    static base::SharedSlot<Network> slot;
    return *slot.get();
}

}  // namespace

std::shared_ptr<Device> CastSimulation::addDevice(const std::string& friendlyName) {
    // Keeps friendly names unique, which the lookups by name depend on.
    if (auto existing = deviceNamed(friendlyName)) return existing;
    auto& net = network();
    auto device = std::make_shared<Device>("device-" + std::to_string(net.nextDevice++), friendlyName, "Cast speaker");
    net.devices.push_back(device);
    // The receiver is in place before devicesChanged announces the device, so an observer that
    // reacts at once can already find it.
    net.receivers[device->deviceID()] = std::make_shared<Receiver>(device);
    devicesChanged();
    return device;
}

bool CastSimulation::removeDevice(const std::string& friendlyName) {
    auto device = deviceNamed(friendlyName);
    if (!device) return false;
    auto& net = network();
    // The local pointer keeps the device alive after it leaves the list. The order counts: the
    // list shrinks first, so discovery no longer offers the device when its session ends, and the
    // receiver is erased last, so receiverOf still finds it while connectionLost runs.
    std::erase(net.devices, device);
    devicesChanged();
    if (auto context = CastContext::sharedInstance()) {
        auto session = context->sessionManager()->currentSession();
        if (session && session->device()->deviceID() == device->deviceID())
            context->sessionManager()->connectionLost(
                CastError::make(CastError::DeviceUnavailable, "The device is no longer available"));
    }
    net.receivers.erase(device->deviceID());
    return true;
}

// Returns a copy, so a caller can loop over it while devices are added or removed.
std::vector<std::shared_ptr<Device>> CastSimulation::devices() { return network().devices; }

std::shared_ptr<Device> CastSimulation::deviceNamed(const std::string& friendlyName) {
    for (auto& d : network().devices)
        if (d->friendlyName() == friendlyName) return d;
    return nullptr;
}

std::shared_ptr<Receiver> CastSimulation::receiverOf(const Device& device) {
    auto& receivers = network().receivers;
    auto it = receivers.find(device.deviceID());
    return it == receivers.end() ? nullptr : it->second;
}

std::shared_ptr<Receiver> CastSimulation::sessionReceiver() {
    auto context = CastContext::sharedInstance();
    if (!context) return nullptr;
    auto session = context->sessionManager()->currentSession();
    return session ? receiverOf(*session->device()) : nullptr;
}

// Arming again before a start replaces the earlier error; failures don't queue up.
void CastSimulation::failNextSessionStart(base::ErrorPtr error) {
    network().failNext = true;
    network().failure = std::move(error);
}

// Takes the failure and disarms it in one step, so it hits a single start. Null means that nothing
// was armed; an armed failure without its own error yields SessionStartFailed.
base::ErrorPtr CastSimulation::takePendingFailure() {
    auto& net = network();
    if (!net.failNext) return nullptr;
    net.failNext = false;
    auto error = std::move(net.failure);
    net.failure.reset();
    return error ? error : CastError::make(CastError::SessionStartFailed, "The session could not be started");
}

void CastSimulation::setSessionStartDelay(double seconds) { network().sessionStartDelay = seconds; }
double CastSimulation::sessionStartDelay() { return network().sessionStartDelay; }
void CastSimulation::setLoadDelay(double seconds) { network().loadDelay = seconds; }
double CastSimulation::loadDelay() { return network().loadDelay; }

bool CastSimulation::connect(const std::string& friendlyName) {
    auto context = CastContext::sharedInstance();
    auto device = deviceNamed(friendlyName);
    // A missing context, an unknown name and a refusal by the manager all come back as the same
    // false.
    return context && device && context->sessionManager()->startSessionWithDevice(device);
}

bool CastSimulation::resumeSession(const std::string& friendlyName) {
    auto context = CastContext::sharedInstance();
    auto device = deviceNamed(friendlyName);
    return context && device && context->sessionManager()->resumeSessionWithDevice(device);
}

bool CastSimulation::dropSession(base::ErrorPtr error) {
    auto context = CastContext::sharedInstance();
    // Without a session the call returns false and the given error is dropped, not saved for
    // later.
    if (!context || !context->sessionManager()->currentSession()) return false;
    context->sessionManager()->connectionLost(
        error ? error : CastError::make(CastError::ConnectionLost, "The connection to the device was lost"));
    return true;
}

void CastSimulation::devicesChanged() {
    auto context = CastContext::sharedInstance();
    // Nothing is lost by returning here: the set-up of the context reads the device list itself.
    if (!context) return;
    // Must come before updateCastState, which asks discovery whether there are devices.
    context->discoveryManager()->update(network().devices);
    context->updateCastState();
}

}  // namespace cast
