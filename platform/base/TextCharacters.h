#pragma once

#include <cstddef>
#include <string>

namespace base {

// Characters of UTF-8 texts as a reader sees them, by Unicode rules.
class TextCharacters {
public:
    // The text without the characters at either end that are neither
    // letters, marks nor numbers; characters inside stay.
    static std::string trimmingNonAlphanumerics(const std::string& text);
    // The number of user-perceived characters (grapheme clusters): "é" made
    // of "e" and a combining accent counts one.
    static std::size_t characterCount(const std::string& text);
};

}  // namespace base
