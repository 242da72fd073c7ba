/*
 * Moves a label between its base size and the larger one whenever its font is set by name.
 * fontIsScaled_ records which of the two the font has, so repeated calls under the same setting
 * leave the size alone.
 */
#include "uikit/YoxLabel.h"

#include "gfx/TextLayout.h"
#include "shell/SettingsViewController.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(YoxLabel, ui::Label)
UI_DEFINE_VIEW_CLASS(YoxLabelRegular, YoxLabel)
UI_DEFINE_VIEW_CLASS(YoxLabelBook, YoxLabel)
UI_DEFINE_VIEW_CLASS(YoxLabelLight, YoxLabel)
UI_DEFINE_VIEW_CLASS(YoxLabelSemiBold, YoxLabel)
UI_DEFINE_VIEW_CLASS(YoxLabelSemiBoldItalic, YoxLabel)
UI_DEFINE_VIEW_CLASS(YoxLabelBold, YoxLabel)
UI_DEFINE_VIEW_CLASS(YoxLabelExtraBold, YoxLabel)

void YoxLabel::setFontNamed(const std::optional<std::string>& fontName) {
    if (!fontName) return;
    const float current = float(font().pointSize());
    float size = current;
    const bool larger = SettingsViewController::accesibilityEnabled();
    // A size of 15 becomes 18 when larger fonts go on and 15 again when they go off. If code set
    // 20 meanwhile, going off gives 20 / 1.2, about 16.67.
    if (larger && !fontIsScaled_) {
        baseSize_ = current;
        size = float(double(current) * kLargerFontsFactor);
        scaledSize_ = size;
        fontIsScaled_ = true;
    } else if (!larger && fontIsScaled_) {
        // The size scaling gave comes back to the base size exactly; a size
        // set meanwhile is divided back.
        size = current == scaledSize_ ? baseSize_ : float(double(current) / kLargerFontsFactor);
        fontIsScaled_ = false;
    }
    if (auto named = gfx::Font::named(*fontName, size))
        setFont(*named);
    else
        setFont(font().withSize(size));
}

void YoxLabel::redraw() { setFontNamed(font().fontName()); }

// The present width is the wrapping limit and is then replaced by the text's own width, so a later
// call wraps within the narrower frame.
void YoxLabel::removeUnusedVerticalSpace() {
    const gfx::Rect box = gfx::TextLayout::boundingRect(gfx::AttributedString(text()), frame().width(), font());
    const gfx::Rect f = frame();
    setFrame(gfx::Rect(f.x(), f.y(), box.width(), box.height() + 2));
}

}  // namespace radio
