/*
 * Checks trimming and counting on UTF-8 text. The non-ASCII cases are spelled as byte escapes, so
 * the expected bytes do not depend on how the source is saved.
 */
#include "base/TextCharacters.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(TextCharactersTest, TrimsWhatIsNeitherLetterMarkNorNumberAtBothEnds) {
    EXPECT_EQ(TextCharacters::trimmingNonAlphanumerics("  ##D5E5EE;\n"), "D5E5EE");
    EXPECT_EQ(TextCharacters::trimmingNonAlphanumerics("#EB EB EB"), "EB EB EB");
    // Double angle quotes go, three letters stay. Each is two bytes long, so the class has to be
    // judged per code point, not per byte.
    EXPECT_EQ(TextCharacters::trimmingNonAlphanumerics("\xC2\xAB\xC3\x86\xC3\x98\xC3\x85\xC2\xBB"), "\xC3\x86\xC3\x98\xC3\x85");
    EXPECT_EQ(TextCharacters::trimmingNonAlphanumerics("\xD9\xA3!"), "\xD9\xA3") << "an Arabic-Indic digit is a number";
    EXPECT_EQ(TextCharacters::trimmingNonAlphanumerics("#-!"), "");
    EXPECT_EQ(TextCharacters::trimmingNonAlphanumerics(""), "");
}

TEST(TextCharactersTest, CountsWhatAReaderSeesAsOneCharacter) {
    EXPECT_EQ(TextCharacters::characterCount(""), 0u);
    EXPECT_EQ(TextCharacters::characterCount("FFF"), 3u);
    EXPECT_EQ(TextCharacters::characterCount("\xC3\x89\xC3\x89"), 2u);            // two precomposed letters
    EXPECT_EQ(TextCharacters::characterCount("e\xCC\x81"), 1u);                  // a letter and a combining accent
    // Eight bytes and two code points, yet one visible character.
    EXPECT_EQ(TextCharacters::characterCount("\xF0\x9F\x87\xB3\xF0\x9F\x87\xB4"), 1u);  // a flag of two code points
}

}  // namespace
}  // namespace base
