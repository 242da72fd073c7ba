#pragma once

#include "gfx/AttributedString.h"
#include "gfx/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace gfx {

class ImageContext;

// Lays attributed text out in lines through the registered fonts and gives
// its size, its lines and its drawing. Runs without a font take the default
// font; the paragraph style of the text's first character rules every line.
class TextLayout {
public:
    TextLayout(AttributedString text, Font defaultFont, Color defaultColor = Color::black());
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    // 0 or below: no width limit, so lines end only at line breaks.
    void setWidth(double width);
    // 0: as many lines as the text needs.
    void setMaximumNumberOfLines(int lines);
    // Overrides the paragraph style's mode and alignment.
    void setLineBreakMode(LineBreakMode mode);
    void setAlignment(TextAlignment alignment);

    // The used width (widest line) and the height of the lines kept.
    Size size() const;
    int lineCount() const;
    bool isTruncated() const;  // lines were dropped or shortened
    // The text of the lines kept, with an ellipsis ("…") where a line was
    // shortened.
    std::string displayedText() const;
    struct Line {
        Rect frame;       // in the layout, from its top left
        double baseline;  // y of the baseline
    };
    std::vector<Line> lines() const;
    // Where draw() puts each kept line in the rectangle (its alignment applied).
    std::vector<Rect> lineFramesIn(const Rect& rect) const;
    // The characters of the kept lines that no face has a glyph for (drawn
    // as boxes), in text order.
    std::vector<char32_t> charactersWithoutGlyph() const;

    // Draws the lines from the rectangle's top left, aligned in its width.
    void draw(ImageContext& context, const Rect& rect) const;

    // The size of the text on one line (no wrapping).
    static Size singleLineSize(const AttributedString& text, const Font& defaultFont);
    // The box of the text wrapped in the width, from the origin.
    static Rect boundingRect(const AttributedString& text, double width, const Font& defaultFont, int maximumLines = 0);

private:
    struct Impl;
    void build() const;
    mutable std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
