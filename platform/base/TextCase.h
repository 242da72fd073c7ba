#pragma once

#include <string>

namespace base {

// Letter case of UTF-8 texts, by Unicode rules.
class TextCase {
public:
    // Every word begins with a capital letter and goes on in small letters:
    // "onsdag 02. desember" gives "Onsdag 02. Desember".
    static std::string capitalized(const std::string& text);
    // Every letter in capitals: "desember" gives "DESEMBER".
    static std::string uppercased(const std::string& text);
};

}  // namespace base
