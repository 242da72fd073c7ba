#pragma once

#include "base/Value.h"

namespace radio {

// Registers the typeface files shipped in the bundle, once at launch and
// before any view is made.
struct FontManager {
    // Every file of the bundle's top folder whose extension is "ttf" or
    // "otf" (lower case), in listing order, then those of its folder
    // "fallback-fonts" as faces for the symbols the others lack. A file that
    // does not register is logged and the next one is tried.
    static void loadAllFontsInBundle();
    // Registers the font in the bytes for the process; a failure writes
    // "Failed to load font: <description>" to the console log.
    static void loadFontWithData(const base::Data& bytes);
};

}  // namespace radio
