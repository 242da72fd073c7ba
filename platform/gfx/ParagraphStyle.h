#pragma once

namespace gfx {

enum class TextAlignment { Left, Center, Right, Justified, Natural };

enum class LineBreakMode { WordWrapping, CharWrapping, Clipping, TruncatingHead, TruncatingTail, TruncatingMiddle };

// How the lines of a paragraph are laid out. Zero means "not set" for the
// line heights; a tail indent above zero counts from the leading edge, zero
// or below from the trailing edge.
struct ParagraphStyle {
    double lineSpacing = 0;
    double minimumLineHeight = 0;
    double maximumLineHeight = 0;
    double lineHeightMultiple = 0;
    double paragraphSpacing = 0;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;

    bool operator==(const ParagraphStyle&) const = default;
};

}  // namespace gfx
