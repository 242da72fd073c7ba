#pragma once

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/ParagraphStyle.h"

#include <optional>
#include <string>
#include <vector>

namespace gfx {

// The attributes of a run of text; an unset attribute takes the default of
// whoever draws the text (a label's font and colour).
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> backgroundColor;
    std::optional<double> kern;  // extra space after each character, points
    std::optional<ParagraphStyle> paragraphStyle;
    std::optional<int> underlineStyle;
    std::optional<double> baselineOffset;

    bool operator==(const TextAttributes&) const = default;
    // These attributes with every attribute the other one sets laid over them.
    TextAttributes merged(const TextAttributes& over) const;
};

// Text with attributes by runs. Ranges are byte offsets into the UTF-8 text.
class AttributedString {
public:
    struct Run {
        std::size_t location;
        std::size_t length;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    // Adjacent runs with equal attributes are one run.
    const std::vector<Run>& runs() const { return runs_; }
    TextAttributes attributesAt(std::size_t index) const;  // the last run's at the end; empty when empty

    void append(const AttributedString& other);
    void append(const std::string& text, const TextAttributes& attributes);
    // Replaces / adds to the attributes of a range (clamped to the text).
    void setAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length);
    void addAttributes(const TextAttributes& attributes, std::size_t location, std::size_t length);
    void addAttributes(const TextAttributes& attributes) { addAttributes(attributes, 0, length()); }

    bool operator==(const AttributedString& o) const;

private:
    void normalise();
    std::string text_;
    std::vector<Run> runs_;
};

}  // namespace gfx
