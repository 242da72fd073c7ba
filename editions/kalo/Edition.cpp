// Linked into the kalo edition only.
#include "core/RuntimeSettings.h"

namespace radio {

bool RuntimeSettings::isYox() { return false; }
bool RuntimeSettings::isKalo() { return true; }

}  // namespace radio
