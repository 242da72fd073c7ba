#pragma once

#include "gfx/Font.h"
#include "ui/ViewClass.h"

#include <optional>
#include <string>

namespace radio {

// The edition's typeface by weight class, the appearance set-up of the
// label and button families, and channel acronyms spelled out for VoiceOver.
struct YoxAppearanceHelper {
    // Gives every label weight class and the Regular, Book, SemiBold,
    // SemiBoldItalic and ExtraBold buttons their font name, for each view
    // of exactly that class when it is shown; draws navigation bars without
    // their hairline and bar background.
    static void applyAppearance();
    // The running edition's font name of a weight class (compared by
    // identity, so a subclass is not one); "" for any other class.
    static std::string fontNameForClass(const ui::ViewClass& cls);
    // That font at the size; none when no font of the name is registered.
    static std::optional<gfx::Font> fontForLabelClass(const ui::ViewClass& cls, float size);
    // The text with every channel acronym of the edition spaced out
    // ("Y13" reads "Y 13 "), longer acronyms before those they begin or end with.
    static std::string expandAcronyms(const std::string& text);
};

}  // namespace radio
