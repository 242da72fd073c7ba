#include "shell/AuditExceptions.h"

namespace radio {

const std::vector<ui::ScreenAudit::Exception>& AuditExceptions::all() {
    // {check, class, accessibility identifier (empty: every view of the class), reason}
    static const std::vector<ui::ScreenAudit::Exception> exceptions = {
        {"resolution", "ImageView", "districtChooser.background",
         "the district chooser's background is the card's programme picture, desaturated and blurred on purpose and "
         "laid under a tint of 0.8 over the whole screen: a picture of 600 pixels can only fill the screen blown up, "
         "and the blur leaves no detail to lose"},
    };
    return exceptions;
}

}  // namespace radio
