/*
 * Keeps the one CastStyle in a shared slot and hands it out.
 */
#include "cast/CastStyle.h"

#include "base/Shared.h"

namespace cast {

const std::shared_ptr<CastStyle>& CastStyle::sharedInstance() {
    static base::SharedSlot<CastStyle> slot;
    return slot.get();
}

}  // namespace cast
