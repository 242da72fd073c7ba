#include "shell/AuditExceptions.h"

namespace radio {

const std::vector<ui::ScreenAudit::Exception>& AuditExceptions::all() {
    // {check, class, accessibility identifier (empty: every view of the class), reason}
    static const std::vector<ui::ScreenAudit::Exception> exceptions = {};
    return exceptions;
}

}  // namespace radio
