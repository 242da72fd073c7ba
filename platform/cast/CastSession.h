#pragma once

#include "cast/CastState.h"
#include "cast/Device.h"
#include "cast/RemoteMediaClient.h"

#include <memory>
#include <string>

namespace cast {

// A session with the receiver application on one device. Its remote media
// client exists once it is connected and stays (disconnected) after it ends.
class CastSession {
public:
    CastSession(std::string sessionID, std::shared_ptr<Device> device)
        : sessionID_(std::move(sessionID)), device_(std::move(device)) {}

    const std::string& sessionID() const { return sessionID_; }
    const std::shared_ptr<Device>& device() const { return device_; }
    ConnectionState connectionState() const { return state_; }
    const std::shared_ptr<RemoteMediaClient>& remoteMediaClient() const { return client_; }

private:
    friend class SessionManager;
    std::string sessionID_;
    std::shared_ptr<Device> device_;
    ConnectionState state_ = ConnectionState::Connecting;
    std::shared_ptr<RemoteMediaClient> client_;
};

}  // namespace cast
