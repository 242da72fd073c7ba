#pragma once

namespace cast {

// The sender's state toward the cast devices on the network.
enum class CastState { NoDevicesAvailable = 0, NotConnected = 1, Connecting = 2, Connected = 3 };

const char* castStateName(CastState state);

// A session's connection.
enum class ConnectionState { Disconnected = 0, Connecting = 1, Connected = 2, Disconnecting = 3 };

}  // namespace cast
