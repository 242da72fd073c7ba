#include "uikit/YxColors.h"

namespace radio {

gfx::Color YxColors::yx_pampasColor() { return gfx::Color::whiteColor(); }

}  // namespace radio
