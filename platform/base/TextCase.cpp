/*
 * Maps case on a UTF-16 copy with ICU; the root locale keeps results independent of the machine's
 * language, and the length may change ("ß" becomes "SS").
 */
#include "base/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace base {

std::string TextCase::capitalized(const std::string& text) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    u.toTitle(nullptr, icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string TextCase::uppercased(const std::string& text) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace base
