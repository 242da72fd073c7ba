#include "uikit/UIKitSeams.h"

#include "services/ChannelsAPIService.h"
#include "uikit/YoxLogos.h"

namespace radio {

void UIKitSeams::install() {
    // Once per process: later calls must not replace a function that
    // another thread may be calling.
    static const bool installed = [] {
        ChannelsAPIService::setChannelLogoSource(&YoxLogos::coreSpotlightLogoForChannelId);
        return true;
    }();
    (void)installed;
}

}  // namespace radio
