/*
 * Pins down what HTMLHelper takes for a tag when it removes tags, marks them or splits a text at
 * them.
 */
#include "core/HTMLHelper.h"

#include <gtest/gtest.h>

namespace radio {
namespace {

using Parts = std::vector<std::string>;

// A tag runs from "<" to the next ">" with at least one character between. In "<<b>>x" the match
// is "<<b>", which leaves ">x".
TEST(HTMLHelper, RemovesAndMarksEveryTag) {
    EXPECT_EQ(HTMLHelper::stringByRemovingTags("<p><b><i>Jazz</i></b> og <em>blues</em></p>"), "Jazz og blues");
    EXPECT_EQ(HTMLHelper::stringByRemovingTags("<<b>>x"), ">x");
    EXPECT_EQ(HTMLHelper::stringByRemovingTags("a <> b"), "a <> b");  // no character inside: not a tag
    EXPECT_EQ(HTMLHelper::stringByRemovingTags("<><i>x"), "<>x");
    EXPECT_EQ(HTMLHelper::stringByRemovingTags("1 < 2 og <b"), "1 < 2 og <b");
    EXPECT_EQ(HTMLHelper::stringByRemovingTags("a < b > c"), "a  c");
    EXPECT_EQ(HTMLHelper::stringByReplacingTagsWithBoldTag("Lytt til <em>jazz</em>"), "Lytt til %b%jazz%b%");
}

// Highlighted texts sit at the odd indexes, so an empty part is kept before a leading tag and
// after a trailing one.
TEST(HTMLHelper, SplitsHighlightsIntoAlternatingParts) {
    struct Case {
        const char* text;
        Parts parts;
    } cases[] = {
        {"Lytt til <em>jazz</em> nå", {"Lytt til ", "jazz", " nå"}},
        {"<em>jazz</em>", {"", "jazz", ""}},
        {"<em>jazz</em> og <em>blues</em>", {"", "jazz", " og ", "blues", ""}},
        {"ingen treff", {"ingen treff"}},
        {"", {""}},
    };
    for (auto& c : cases) EXPECT_EQ(HTMLHelper::stringPartsBySeparatingOnTags(c.text), c.parts) << c.text;
}

}  // namespace
}  // namespace radio
