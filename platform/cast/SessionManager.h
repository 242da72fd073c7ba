#pragma once

#include "cast/CastSession.h"
#include "cast/CastState.h"

#include "base/Error.h"
#include "base/RunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cast {

class SessionManager;

// Hears the life of sessions. Where two calls name one moment (a session and
// a cast session), the general one comes first; here every session is a
// cast session, so both come.
class SessionManagerListener {
public:
    virtual ~SessionManagerListener() = default;
    using SessionPtr = std::shared_ptr<CastSession>;
    virtual void willStartSession(SessionManager&, const SessionPtr&) {}
    virtual void didStartSession(SessionManager&, const SessionPtr&) {}
    virtual void willResumeSession(SessionManager&, const SessionPtr&) {}
    virtual void willResumeCastSession(SessionManager&, const SessionPtr&) {}
    virtual void didResumeSession(SessionManager&, const SessionPtr&) {}
    virtual void didResumeCastSession(SessionManager&, const SessionPtr&) {}
    virtual void didFailToStartSession(SessionManager&, const SessionPtr&, const base::Error&) {}
    virtual void didFailToStartCastSession(SessionManager&, const SessionPtr&, const base::Error&) {}
    virtual void willEndSession(SessionManager&, const SessionPtr&) {}
    // With the error when the session ended by a fault, none when asked to end.
    virtual void didEndSession(SessionManager&, const SessionPtr&, const base::ErrorPtr&) {}
};

// Starts, resumes and ends the one session of the sender. A start or a
// resume connects after CastSimulation::sessionStartDelay seconds of the run
// loop's clock.
class SessionManager : public std::enable_shared_from_this<SessionManager> {
public:
    explicit SessionManager(std::string receiverApplicationID);
    ~SessionManager();

    // Listeners are held weakly; adding one twice adds it once.
    void addListener(const std::shared_ptr<SessionManagerListener>& listener);
    void removeListener(const SessionManagerListener* listener);

    // The session that starts, runs or resumes; none otherwise.
    const std::shared_ptr<CastSession>& currentSession() const { return session_; }
    const std::shared_ptr<CastSession>& currentCastSession() const { return session_; }
    ConnectionState connectionState() const;
    bool hasConnectedSession() const { return connectionState() == ConnectionState::Connected; }
    bool hasConnectedCastSession() const { return hasConnectedSession(); }

    // The user picked a device. False while a session starts or runs.
    bool startSessionWithDevice(const std::shared_ptr<Device>& device);
    // The user left the session: the receiver application keeps playing
    // (a later launch may resume it), unless casting is stopped as well.
    bool endSession() { return endSessionAndStopCasting(false); }
    bool endSessionAndStopCasting(bool stopCasting);

    std::function<void()> on_state_change;

private:
    friend class CastSimulation;
    using Listeners = std::vector<std::shared_ptr<SessionManagerListener>>;

    // The application finds the session it left running on the device.
    bool resumeSessionWithDevice(const std::shared_ptr<Device>& device);
    // The connection to the device is gone.
    void connectionLost(const base::ErrorPtr& error);
    void connect(bool resuming);
    void fail(const base::ErrorPtr& error);
    void end(const base::ErrorPtr& error, bool stopCasting);
    Listeners listeners() const;
    void stateChanged();

    struct Entry {
        const SessionManagerListener* identity;
        std::weak_ptr<SessionManagerListener> listener;
    };
    std::string receiverApplicationID_;
    std::vector<Entry> listeners_;
    std::shared_ptr<CastSession> session_;
    base::TaskHandle pending_;
    int nextSession_ = 1;
};

}  // namespace cast
