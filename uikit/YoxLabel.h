#pragma once

#include "ui/Label.h"

#include <optional>
#include <string>

namespace radio {

// A label drawn in the edition's typeface, whose class names its weight,
// and which follows the larger-fonts setting by drawing its font 1.2 times
// larger. The size it is given (by its interface file or in code) is its
// base size; it comes back exactly when the setting is turned off.
class YoxLabel : public ui::Label {
    UI_VIEW_CLASS(YoxLabel)
public:
    static constexpr double kLargerFontsFactor = 1.2;

    // The named font at the label's size, scaled up while larger fonts are
    // on and back while they are off; none changes nothing. When no font of
    // the name exists, the label keeps its typeface at that size.
    void setFontNamed(const std::optional<std::string>& fontName);
    // setFontNamed with the current font's name, after the setting changed.
    void redraw();
    // The frame keeps its origin and takes the size of its text wrapped in
    // its width, 2 points higher.
    void removeUnusedVerticalSpace();

    // Whether the font's size includes the larger-fonts factor.
    bool fontIsScaled() const { return fontIsScaled_; }

private:
    bool fontIsScaled_ = false;
    float baseSize_ = 0;    // the size before scaling up
    float scaledSize_ = 0;  // the size scaling up gave
};

// The weight classes: the appearance set-up gives each its edition's font.
class YoxLabelRegular : public YoxLabel {
    UI_VIEW_CLASS(YoxLabelRegular)
};
class YoxLabelBook : public YoxLabel {
    UI_VIEW_CLASS(YoxLabelBook)
};
class YoxLabelLight : public YoxLabel {
    UI_VIEW_CLASS(YoxLabelLight)
};
class YoxLabelSemiBold : public YoxLabel {
    UI_VIEW_CLASS(YoxLabelSemiBold)
};
class YoxLabelSemiBoldItalic : public YoxLabel {
    UI_VIEW_CLASS(YoxLabelSemiBoldItalic)
};
class YoxLabelBold : public YoxLabel {
    UI_VIEW_CLASS(YoxLabelBold)
};
class YoxLabelExtraBold : public YoxLabel {
    UI_VIEW_CLASS(YoxLabelExtraBold)
};

}  // namespace radio
