// Linked into the yox edition only.
#include "core/RuntimeSettings.h"

namespace radio {

bool RuntimeSettings::isYox() { return true; }
bool RuntimeSettings::isKalo() { return false; }

}  // namespace radio
