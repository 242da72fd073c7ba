#pragma once

#include <string>

namespace cast {

// What the shared cast context is set up with: the receiver application
// that sessions launch on a device (8 hexadecimal digits) and whether the
// device's volume buttons move the receiver's volume while connected.
struct CastOptions {
    std::string receiverApplicationID;
    bool physicalVolumeButtonsWillControlDeviceVolume = false;
};

}  // namespace cast
