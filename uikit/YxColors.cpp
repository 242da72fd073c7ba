/*
 * Builds each palette colour anew on request from fixed values, without shared state. Opaque
 * colours mostly come from one hex number through HexColor, while the translucent ones add an
 * alpha between 0 and 1.
 */
#include "uikit/YxColors.h"

#include "uikit/HexColor.h"

namespace radio {

gfx::Color YxColors::yx_whiteColor() { return HexColor::colorWithRGB(0xFFFFFF); }
gfx::Color YxColors::yx_pampasColor() { return gfx::Color::whiteColor(); }
gfx::Color YxColors::yx_pampas1Color() { return HexColor::colorWithRGB(0xF6F4F1); }
// Has the same base value as yx_pampas1Color, so the two literals need to change together.
gfx::Color YxColors::yx_pampas50pcColor() { return HexColor::colorWithRGB(0xF6F4F1).withAlpha(0.5); }
// One step darker than yx_pampas1Color in each component: F5, F3, F0 against F6, F4, F1.
gfx::Color YxColors::yx_pampas2Color() { return HexColor::colorWithRGB(0xF5F3F0); }
gfx::Color YxColors::yx_cararraColor() { return HexColor::colorWithRGB(0xEBE9E6); }
gfx::Color YxColors::yx_mercuryColor() { return HexColor::colorWithRGB(0xE6E6E6); }
gfx::Color YxColors::yx_altoColor() { return HexColor::colorWithRGB(0xD8D8D8); }
gfx::Color YxColors::yx_blackColor() { return HexColor::colorWithRGB(0x000000); }
gfx::Color YxColors::yx_black50pcColor() { return gfx::Color(0, 0, 0, 0.5); }
gfx::Color YxColors::yx_black20pcColor() { return gfx::Color(0, 0, 0, 0.2); }
gfx::Color YxColors::yx_channelBlueColor() { return HexColor::colorWithRGB(0x1DB0DE); }
gfx::Color YxColors::yx_channelPurpleColor() { return HexColor::colorWithRGB(0x712A7A); }
gfx::Color YxColors::yx_channelRedColor() { return HexColor::colorWithRGB(0xCB1F4C); }
gfx::Color YxColors::yx_channelTealColor() { return HexColor::colorWithRGB(0x00A1B4); }
// A near-black grey, with 0x19, or 25 of 255, in each component.
gfx::Color YxColors::yx_channelDefaultColor() { return HexColor::colorWithRGB(0x191919); }

}  // namespace radio
