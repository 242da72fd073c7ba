#pragma once

#include "gfx/Color.h"

namespace radio {

// The named palette of the interface, the same in both editions.
struct YxColors {
    static gfx::Color yx_whiteColor();
    static gfx::Color yx_pampasColor();  // the platform's plain white
    static gfx::Color yx_pampas1Color();
    static gfx::Color yx_pampas50pcColor();
    static gfx::Color yx_pampas2Color();
    static gfx::Color yx_cararraColor();
    static gfx::Color yx_mercuryColor();
    static gfx::Color yx_altoColor();
    static gfx::Color yx_blackColor();
    static gfx::Color yx_black50pcColor();
    static gfx::Color yx_black20pcColor();
    static gfx::Color yx_channelBlueColor();
    static gfx::Color yx_channelPurpleColor();
    static gfx::Color yx_channelRedColor();
    static gfx::Color yx_channelTealColor();
    static gfx::Color yx_channelDefaultColor();
};

}  // namespace radio
