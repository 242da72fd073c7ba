/*
 * Takes one session at a time from a picked device to a connected client and back to none.
 * Starting or resuming creates the session, announces it and schedules connect, which checks the
 * device again and ends either in a connected session or in fail. A session that never connected
 * leaves through fail, a connected one through end. In both, session_ is emptied before the final
 * listener calls, so a listener can start the next session from there.
 */
#include "cast/SessionManager.h"

#include "cast/CastError.h"
#include "cast/CastSimulation.h"

#include <algorithm>
#include <cctype>

namespace cast {

namespace {

bool isReceiverApplicationID(const std::string& id) {
    // The characters are taken as unsigned because isxdigit is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    return id.size() == 8 && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

SessionManager::SessionManager(std::string receiverApplicationID)
    : receiverApplicationID_(std::move(receiverApplicationID)) {}

SessionManager::~SessionManager() { pending_.cancel(); }

void SessionManager::addListener(const std::shared_ptr<SessionManagerListener>& listener) {
    if (!listener) return;
    for (auto& e : listeners_)
        if (e.identity == listener.get() && !e.listener.expired()) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.listener.expired(); });
    listeners_.push_back({listener.get(), listener});
}

void SessionManager::removeListener(const SessionManagerListener* listener) {
    std::erase_if(listeners_, [listener](const Entry& e) { return e.identity == listener || e.listener.expired(); });
}

// Returns strong references, so listeners stay alive for the whole round of calls and may add or
// remove entries meanwhile. One removed during a round is still called in it.
SessionManager::Listeners SessionManager::listeners() const {
    Listeners out;
    for (auto& e : listeners_)
        if (auto l = e.listener.lock()) out.push_back(std::move(l));
    return out;
}

ConnectionState SessionManager::connectionState() const {
    return session_ ? session_->state_ : ConnectionState::Disconnected;
}

void SessionManager::stateChanged() {
    if (on_state_change) on_state_change();
}

bool SessionManager::startSessionWithDevice(const std::shared_ptr<Device>& device) {
    if (session_ || !device) return false;
    session_ = std::make_shared<CastSession>("session-" + std::to_string(nextSession_++), device);
    // The local reference keeps the session valid for the remaining listeners if one of them ends
    // it and session_ is emptied.
    auto session = session_;
    stateChanged();
    for (auto& l : listeners()) l->willStartSession(*this, session);
    pending_ = base::RunLoop::main().after(CastSimulation::sessionStartDelay(), weak_from_this(),
                                           [this] { connect(false); });
    return true;
}

bool SessionManager::resumeSessionWithDevice(const std::shared_ptr<Device>& device) {
    if (session_ || !device) return false;
    auto receiver = CastSimulation::receiverOf(*device);
    // A resume needs this very application to be running on the device already. Otherwise it is
    // refused before a session exists, and no listener hears of it.
    if (!receiver || receiver->applicationID() != receiverApplicationID_) return false;
    session_ = std::make_shared<CastSession>("session-" + std::to_string(nextSession_++), device);
    auto session = session_;
    stateChanged();
    for (auto& l : listeners()) {
        l->willResumeSession(*this, session);
        l->willResumeCastSession(*this, session);
    }
    pending_ = base::RunLoop::main().after(CastSimulation::sessionStartDelay(), weak_from_this(),
                                           [this] { connect(true); });
    return true;
}

// Runs after the start delay, in which the session may have ended or the device changed, so
// nothing checked earlier is relied on.
void SessionManager::connect(bool resuming) {
    auto session = session_;
    if (!session || session->state_ != ConnectionState::Connecting) return;
    auto onNetwork = CastSimulation::deviceNamed(session->device()->friendlyName());
    // The device is looked up by name but must also have the same ID; another device that now
    // bears the name counts as unavailable.
    if (!onNetwork || onNetwork->deviceID() != session->device()->deviceID())
        return fail(CastError::make(CastError::DeviceUnavailable, "The device is not available"));
    // Only a new start takes up a pending simulated failure and checks the form of the application
    // ID. A resume leaves that failure pending.
    if (!resuming) {
        if (auto failure = CastSimulation::takePendingFailure()) return fail(failure);
        if (!isReceiverApplicationID(receiverApplicationID_))
            return fail(CastError::make(CastError::ReceiverApplicationNotFound,
                                        "The receiver application could not be launched"));
    }
    auto receiver = CastSimulation::receiverOf(*session->device());
    if (!receiver) return fail(CastError::make(CastError::DeviceUnavailable, "The device is not available"));
    // The application matched when the resume was asked for, but may have quit or been replaced
    // during the delay.
    if (resuming && receiver->applicationID() != receiverApplicationID_)
        return fail(CastError::make(CastError::SessionStartFailed, "The session no longer runs on the device"));
    receiver->launch(receiverApplicationID_);
    // The client and the Connected state are in place before the client is attached and before
    // listeners are told, because a listener such as UIMediaController takes the client from the
    // session inside didStartSession.
    session->client_ = std::make_shared<RemoteMediaClient>(receiver);
    session->state_ = ConnectionState::Connected;
    receiver->attach(session->client_);
    stateChanged();
    for (auto& l : listeners()) {
        if (resuming) {
            l->didResumeSession(*this, session);
            l->didResumeCastSession(*this, session);
        } else {
            l->didStartSession(*this, session);
        }
    }
}

void SessionManager::fail(const base::ErrorPtr& error) {
    auto session = std::move(session_);
    session_.reset();
    if (!session) return;
    session->state_ = ConnectionState::Disconnected;
    stateChanged();
    for (auto& l : listeners()) {
        l->didFailToStartSession(*this, session, *error);
        l->didFailToStartCastSession(*this, session, *error);
    }
}

bool SessionManager::endSessionAndStopCasting(bool stopCasting) {
    if (!session_) return false;
    // A session still connecting has nothing to disconnect, so it is reported as a failed start
    // with the Cancelled error, and stopCasting has no effect. Cancelling the pending task first
    // keeps connect from running later.
    if (session_->state_ == ConnectionState::Connecting) {
        pending_.cancel();
        fail(CastError::make(CastError::Cancelled, "The session start was cancelled"));
        return true;
    }
    end(nullptr, stopCasting);
    return true;
}

void SessionManager::connectionLost(const base::ErrorPtr& error) {
    if (!session_) return;
    if (session_->state_ == ConnectionState::Connecting) {
        pending_.cancel();
        fail(error);
        return;
    }
    end(error, false);
}

// Listeners hear willEndSession while the session is still connected and current. During the
// teardown session_ stays set, so a new start is refused, and the Disconnecting state makes a
// second call return at once.
void SessionManager::end(const base::ErrorPtr& error, bool stopCasting) {
    auto session = session_;
    if (!session || session->state_ != ConnectionState::Connected) return;
    for (auto& l : listeners()) l->willEndSession(*this, session);
    session->state_ = ConnectionState::Disconnecting;
    // The client is disconnected before the receiver quits, so it drops whatever the receiver
    // reports from then on, and its last status stays as it was.
    if (session->client_) session->client_->disconnect();
    if (stopCasting)
        if (auto receiver = CastSimulation::receiverOf(*session->device())) receiver->quit();
    session_.reset();
    session->state_ = ConnectionState::Disconnected;
    stateChanged();
    for (auto& l : listeners()) l->didEndSession(*this, session, error);
}

}  // namespace cast
