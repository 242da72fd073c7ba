#pragma once

#include "ui/Button.h"

#include <optional>
#include <string>

namespace radio {

// A button whose title is drawn in the edition's typeface, by the weight
// its class names. Buttons keep their size whatever the larger-fonts
// setting says.
class YoxButton : public ui::Button {
    UI_VIEW_CLASS(YoxButton)
public:
    // The title label takes the named font at its current size; none, or a
    // name no font has, changes nothing.
    void setFontNamed(const std::optional<std::string>& fontName);
};

// The weight classes. Light and Bold buttons get no font from the
// appearance set-up: they keep their interface file's.
class YoxButtonRegular : public YoxButton {
    UI_VIEW_CLASS(YoxButtonRegular)
};
class YoxButtonBook : public YoxButton {
    UI_VIEW_CLASS(YoxButtonBook)
};
class YoxButtonLight : public YoxButton {
    UI_VIEW_CLASS(YoxButtonLight)
};
class YoxButtonSemiBold : public YoxButton {
    UI_VIEW_CLASS(YoxButtonSemiBold)
};
class YoxButtonSemiBoldItalic : public YoxButton {
    UI_VIEW_CLASS(YoxButtonSemiBoldItalic)
};
class YoxButtonBold : public YoxButton {
    UI_VIEW_CLASS(YoxButtonBold)
};
class YoxButtonExtraBold : public YoxButton {
    UI_VIEW_CLASS(YoxButtonExtraBold)
};

}  // namespace radio
