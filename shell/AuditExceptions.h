#pragma once

#include "ui/ScreenAudit.h"

#include <vector>

namespace radio {

// The findings of the console's screen audit that a screen's fixed layout
// makes on purpose, each with its reason: the one table of them. A screen
// whose frames are ours to choose is mended instead of listed here.
struct AuditExceptions {
    static const std::vector<ui::ScreenAudit::Exception>& all();
};

}  // namespace radio
