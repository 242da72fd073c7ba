#pragma once

#include "ui/Label.h"

#include <optional>
#include <string>

namespace radio {

// Builds a label's attributed text run by run in the edition's weights, and
// sets its line spacing, line height and letter spacing.
struct SimpleAttributed {
    // The attributed text becomes empty.
    static void clearAttributedString(ui::Label& label);
    // The size new runs take: the font's size, 1.2 times larger while larger
    // fonts are on and no run is in place yet, unless the label's font is
    // scaled already. Later runs take the first run's size.
    static float pointSize(const ui::Label& label);
    // Append the text (none changes nothing) in the label's text colour and
    // the SemiBold (a bold run), SemiBoldItalic, Regular or Book font.
    static void appendBoldText(ui::Label& label, const std::optional<std::string>& text);
    static void appendBoldItalicText(ui::Label& label, const std::optional<std::string>& text);
    static void appendRegularText(ui::Label& label, const std::optional<std::string>& text);
    static void appendBookText(ui::Label& label, const std::optional<std::string>& text);
    // Line spacing of (multiple - 1) x pointSize over the whole text (the
    // second edition's multiple 1.2 times larger); 1.0 changes nothing.
    static void setLineSpacing(ui::Label& label, float multiple);
    // A minimum line height over the whole text; 1.0 changes nothing.
    static void setLineHeight(ui::Label& label, float height);
    // Kerning over the whole text, whatever the value.
    static void setLetterSpacing(ui::Label& label, float spacing);
    // The label's font at another size.
    static void changeFontSizeWithNewSize(ui::Label& label, double size);
};

}  // namespace radio
