/*
 * Defines the button weight classes and lets the appearance set-up change a title's typeface; the
 * title keeps its point size, with none of the scaling that the label family applies in its own
 * setFontNamed.
 */
#include "uikit/YoxButton.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(YoxButton, ui::Button)
UI_DEFINE_VIEW_CLASS(YoxButtonRegular, YoxButton)
UI_DEFINE_VIEW_CLASS(YoxButtonBook, YoxButton)
UI_DEFINE_VIEW_CLASS(YoxButtonLight, YoxButton)
UI_DEFINE_VIEW_CLASS(YoxButtonSemiBold, YoxButton)
UI_DEFINE_VIEW_CLASS(YoxButtonSemiBoldItalic, YoxButton)
UI_DEFINE_VIEW_CLASS(YoxButtonBold, YoxButton)
UI_DEFINE_VIEW_CLASS(YoxButtonExtraBold, YoxButton)

void YoxButton::setFontNamed(const std::optional<std::string>& fontName) {
    if (!fontName) return;
    if (auto named = gfx::Font::named(*fontName, titleLabel()->font().pointSize())) titleLabel()->setFont(*named);
}

}  // namespace radio
