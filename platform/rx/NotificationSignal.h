#pragma once

#include "base/NotificationCenter.h"
#include "rx/Signal.h"

#include <string>

namespace rx {

// Each post of the name to the default notification centre, from the given
// sender or from any when none is given. Never completes; disposing removes
// the registration.
Signal<base::Notification> signalForNotification(const std::string& name, const base::Object* sender = nullptr);

}  // namespace rx
