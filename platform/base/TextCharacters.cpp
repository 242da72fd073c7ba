/*
 * Decodes UTF-8 into ICU's UTF-16 string, then steps by code point or grapheme cluster, so
 * surrogate pairs are not split.
 */
#include "base/TextCharacters.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace base {

namespace {

// Marks count too, so a combining accent at the end stays with its letter.
bool isAlphanumeric(UChar32 c) { return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0; }

}  // namespace

std::string TextCharacters::trimmingNonAlphanumerics(const std::string& text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    int32_t start = 0;
    int32_t end = u.length();
    while (start < end && !isAlphanumeric(u.char32At(start))) start = u.moveIndex32(start, 1);
    // The end is exclusive, so the code point before it is tested: for "a!" it moves from 2 to 1
    // and stops.
    while (end > start) {
        const int32_t previous = u.moveIndex32(end, -1);
        if (isAlphanumeric(u.char32At(previous))) break;
        end = previous;
    }
    std::string out;
    u.tempSubStringBetween(start, end).toUTF8String(out);
    return out;
}

std::size_t TextCharacters::characterCount(const std::string& text) {
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    if (u.isEmpty()) return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without an iterator, code points are counted instead: "e" plus a combining accent then gives
    // two.
    if (U_FAILURE(status) || !it) return std::size_t(u.countChar32());
    it->setText(u);
    std::size_t count = 0;
    for (int32_t p = it->next(); p != icu::BreakIterator::DONE; p = it->next()) ++count;
    return count;
}

}  // namespace base
