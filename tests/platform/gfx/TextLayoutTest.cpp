/*
 * Checks how fonts are registered and looked up by name, and how text set in them is measured,
 * wrapped and drawn. The fixture registers the bundle's faces before each test; tests that need an
 * emptier registry reset the shared objects and register faces themselves. Fonts then go into
 * TextLayout, whose sizes are compared with font line heights, with one another or with a few
 * fixed measurements. Registration returns null on success and an error otherwise, so a test
 * expecting success compares with nullptr.
 */
#include "gfx/Font.h"
#include "gfx/FontRegistry.h"
#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"

#include "base/FileSystem.h"
#include "base/Shared.h"
#include "support/RadioTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gfx {
namespace {

// Gives each test the bundle's faces, plus shorthand for making fonts and text.
class TextLayoutTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        radio::test::registerBundleFonts();
    }
    // Calls value() without a check, so the name must already be registered; tests of missing
    // names use Font::named directly.
    static Font font(const std::string& name, double size) { return Font::named(name, size).value(); }
    // Sets no font attribute, which leaves the font to the one passed to the layout.
    static AttributedString text(const std::string& s, std::optional<ParagraphStyle> ps = std::nullopt) {
        TextAttributes a;
        a.paragraphStyle = ps;
        return AttributedString(s, a);
    }
    // Long enough to wrap onto at least four lines at 14 points and a width of 120, which the
    // wrapping test relies on.
    const std::string kLong = "The quick brown fox jumps over the lazy dog while the radio plays on";
};

TEST_F(TextLayoutTest, FontsComeFromTheRegistryByNameOrAlias) {
    auto semibold = Font::named("OpenSans-Semibold", 17);
    ASSERT_TRUE(semibold);
    EXPECT_EQ(semibold->familyName(), "Open Sans");
    EXPECT_TRUE(semibold->isBold());
    EXPECT_FALSE(Font::named("Courier", 17)) << "no system fonts";
    auto book = Font::named("LFTEtica-Book", 10);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->fontName(), "LFTEtica-Book") << "an alias keeps its own name";
    EXPECT_EQ(book->withSize(12).pointSize(), 12);
    // The height is 1.362 times the point size: 20 * 1.362 = 27.24.
    EXPECT_NEAR(font("OpenSans", 20).lineHeight(), 27.24, 0.05);
    EXPECT_EQ(Font::systemFont(14).familyName(), "Open Sans");
}

TEST_F(TextLayoutTest, EveryFaceTheScreensNameIsDrawnWithAShippedFace) {
    for (const char* name : {"LFTEtica-Regular", "LFTEtica-Book", "LFTEtica-Light", "LFTEtica-SemiBold",
                             "LFTEtica-SemiBoldItalic", "LFTEtica-Bold", "LFTEtica-ExtraBold", "Gibson-Regular",
                             "Gibson-Light", "Gibson-SemiBold", "Gibson-SemiBoldItalic", "Gibson-Bold", "Helvetica"}) {
        SCOPED_TRACE(name);
        auto font = Font::named(name, 12);
        ASSERT_TRUE(font);
        // The font reports the name it was asked for, while the family below reveals the face that
        // really draws it.
        EXPECT_EQ(font->fontName(), name);
        EXPECT_EQ(font->familyName(), "Open Sans");
    }
}

TEST_F(TextLayoutTest, RegisteringBadOrDuplicateFontsIsAnError) {
    auto& registry = FontRegistry::shared();
    // Bytes that are no font must be refused with a code of their own, apart from that of a
    // duplicate.
    auto garbage = registry->registerFontData(base::Data{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    ASSERT_TRUE(garbage);
    EXPECT_EQ(garbage->code(), FontRegistry::NotAFont);
    // The fixture has already registered this face, so a second try is refused. The last check of
    // the test makes sure the refusal leaves the first registration in place.
    auto again = registry->registerFontFile(std::string(RADIO_TEST_BUNDLE_DIR) + "/OpenSans-Bold.ttf");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code(), FontRegistry::AlreadyRegistered);
    EXPECT_TRUE(registry->registerFontFile(home() + "/none.ttf"));
    EXPECT_TRUE(registry->hasFont("OpenSans-Bold"));
}

TEST_F(TextLayoutTest, FontDataRegistersLikeAFile) {
    base::Shared::resetAll();  // a registry without the bundle's faces
    EXPECT_FALSE(Font::named("OpenSans-Light", 12));
    // Made while the registry is empty. It must look up its face when used and not when created,
    // or the checks at the end would see no family.
    const Font early = Font::systemFont(20);  // as a label made before the launch registers fonts
    auto bytes = base::FileSystem::readFile(std::string(RADIO_TEST_BUNDLE_DIR) + "/OpenSans-Light.ttf");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(FontRegistry::shared()->registerFontData(base::Data(bytes->begin(), bytes->end())), nullptr);
    EXPECT_TRUE(Font::named("OpenSans-Light", 12));
    // The alias starts to work as soon as the face behind it is registered, with no step of its
    // own.
    EXPECT_TRUE(Font::named("Gibson-Light", 12));
    EXPECT_EQ(early.familyName(), "Open Sans") << "draws with what is registered by now";
    // The light face is the sole one registered, so the system font has to fall back on it and
    // measure alike.
    EXPECT_NEAR(early.lineHeight(), Font::named("OpenSans-Light", 20)->lineHeight(), 1e-9);
}

TEST_F(TextLayoutTest, AFaceRegisteredAfterTextWasLaidOutLaysOutToo) {
    base::Shared::resetAll();
    // Taken after the reset, so it refers to the new registry. The second half of the test asks
    // for the shared registry again for the same reason.
    auto& registry = FontRegistry::shared();
    const std::string dir = RADIO_TEST_BUNDLE_DIR;
    ASSERT_EQ(registry->registerFontFile(dir + "/OpenSans-Light.ttf"), nullptr);
    // Measuring here is essential: it makes the text engine lay out text before the second face
    // arrives, so a font list kept from this moment would be caught out.
    const double light = TextLayout::singleLineSize(text(kLong), font("OpenSans-Light", 17)).width;
    ASSERT_EQ(registry->registerFontFile(dir + "/OpenSans-ExtraBold.ttf"), nullptr);
    // The face's own name is spelled Extrabold although the file says ExtraBold; lookup goes by
    // the face.
    const Font heavy = font("OpenSans-Extrabold", 17);
    const double extraBold = TextLayout::singleLineSize(text(kLong), heavy).width;
    EXPECT_GT(extraBold, light * 1.05) << "the new face, not the earlier one in its place";
    // The new face must not disturb the earlier one, so the width is compared exactly.
    EXPECT_EQ(TextLayout::singleLineSize(text(kLong), font("OpenSans-Light", 17)).width, light);
    const double heavyLine = heavy.lineHeight();

    // The same face registered alone measures the same.
    base::Shared::resetAll();
    // Only the heavy face is registered this time. Equal results show that its measurements do not
    // depend on which faces came before it.
    ASSERT_EQ(FontRegistry::shared()->registerFontFile(dir + "/OpenSans-ExtraBold.ttf"), nullptr);
    EXPECT_EQ(TextLayout::singleLineSize(text(kLong), font("OpenSans-Extrabold", 17)).width, extraBold);
    EXPECT_EQ(font("OpenSans-Extrabold", 17).lineHeight(), heavyLine);
}

TEST_F(TextLayoutTest, FilesReadAheadRegisterAndMeasureAsFilesReadOneByOne) {
    // The files in a folder of their own, where an index of them can lie.
    const std::string bundle = RADIO_TEST_BUNDLE_DIR, dir = home() + "/fonts";
    ASSERT_TRUE(base::FileSystem::createDirectories(dir + "/fallback-fonts"));
    const std::vector<std::string> names = {"OpenSans-Light.ttf", "OpenSans-Bold.ttf", "Info.plist",
                                            "fallback-fonts/DejaVuSans.ttf"};
    std::vector<std::string> files;
    for (const auto& name : names) {
        files.push_back(dir + "/" + name);
        ASSERT_TRUE(base::FileSystem::copyFileAtomically(bundle + "/" + name, files.back()));
    }
    const std::string indexPath = dir + "/FontIndex.txt";
    // An index whose entry for the light face no longer matches its file,
    // written when another face lay there; then one of the files as they are.
    ASSERT_TRUE(base::FileSystem::copyFileAtomically(bundle + "/OpenSans-Italic.ttf", files[0]));
    ASSERT_TRUE(FontRegistry::writeIndex(files, indexPath));
    const std::string stale = base::FileSystem::readFile(indexPath).value_or("");
    ASSERT_TRUE(base::FileSystem::copyFileAtomically(bundle + "/OpenSans-Light.ttf", files[0]));
    ASSERT_TRUE(FontRegistry::writeIndex(files, indexPath));
    const std::string index = base::FileSystem::readFile(indexPath).value_or("");
    // A check mark is only in the fallback face.
    const std::string sample = kLong + " \u2713";
    // What one way of registering leads to: the registry's lists, two measured widths and the
    // count of characters no face can draw. Two ways are alike when these fields match.
    struct Seen {
        std::vector<std::string> families, names;
        double light = 0, bold = 0;
        std::size_t withoutGlyph = 0;
        bool notAFont = false;
    };
    // Registers the four files in a fresh registry and reports what can be seen of it. With ahead
    // set, the index is put in place and the files are read ahead first; the registration calls
    // are the same either way, so any difference comes from reading ahead.
    const auto registerAll = [&](bool ahead, const std::string& withIndex) {
        base::Shared::resetAll();
        auto& registry = FontRegistry::shared();
        if (ahead) {
            EXPECT_TRUE(base::FileSystem::writeFileAtomically(indexPath, withIndex));
            // An empty index text means no index at all: the path is left empty, so the file just
            // written is not used.
            registry->readAhead(files, withIndex.empty() ? "" : indexPath);
        }
        Seen seen;
        EXPECT_EQ(registry->registerFontFile(files[0]), nullptr);
        EXPECT_EQ(registry->registerFontFile(files[1]), nullptr);
        // Info.plist is in the list on purpose. Reading ahead must not hide that it is no font,
        // and the refusal must not stop the fallback face after it.
        auto plist = registry->registerFontFile(files[2]);
        seen.notAFont = plist && plist->code() == FontRegistry::NotAFont;
        EXPECT_EQ(registry->registerFallbackFontFile(files[3]), nullptr);
        seen.families = registry->familyNames();
        seen.names = registry->fontNamesForFamily("Open Sans");
        // The sample ends in the check mark, so these widths take in the fallback face as well as
        // the main one.
        seen.light = TextLayout::singleLineSize(text(sample), font("OpenSans-Light", 17)).width;
        seen.bold = TextLayout::singleLineSize(text(sample), font("OpenSans-Bold", 17)).width;
        TextLayout layout(text(sample), font("OpenSans-Light", 17));
        seen.withoutGlyph = layout.charactersWithoutGlyph().size();
        return seen;
    };
    // The plain way, without reading ahead, is the standard the others are held to.
    const Seen oneByOne = registerAll(false, "");
    EXPECT_TRUE(oneByOne.notAFont);
    EXPECT_GT(oneByOne.bold, oneByOne.light);
    EXPECT_EQ(oneByOne.withoutGlyph, 0u) << "the fallback face draws the check mark";

    // An index is a shortcut, so a stale, cut or foreign one must cost nothing but time and give
    // the same fonts as the files. The fifth swaps just the first line, leaving a well-formed body
    // under a heading that does not fit.
    const struct {
        const char* name;
        std::string index;
    } ways[] = {
        {"read ahead from the files", ""},
        {"read ahead from an index", index},
        {"an index written for other files", stale},
        {"an index cut short in a face", index.substr(0, index.size() / 2)},
        {"an index of another form", "radio font index 9\n" + index.substr(index.find('\n') + 1)},
        {"an index that is no index", "file 12 x 1 OpenSans-Light.ttf\n\n\n7 garbage"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const Seen seen = registerAll(true, way.index);
        EXPECT_TRUE(seen.notAFont) << "a file that is no font is refused either way";
        EXPECT_EQ(seen.families, oneByOne.families);
        EXPECT_EQ(seen.names, oneByOne.names);
        EXPECT_EQ(seen.light, oneByOne.light);
        EXPECT_EQ(seen.bold, oneByOne.bold);
        EXPECT_EQ(seen.withoutGlyph, 0u);
    }
    // What the index says of a file unchanged since is what registers: the
    // light face's line (its length first) given another family.
    std::string renamed = index;
    const std::string entry = "OpenSans-Light.ttf\n";
    // Steps past the file name to the start of the next line, which holds a length, a space and
    // then the text that length counts.
    const auto line = renamed.find(entry) + entry.size();
    const auto space = renamed.find(' ', line);
    ASSERT_EQ(renamed.compare(space, 11, " Open Sans,"), 0);
    const long length = std::stol(renamed.substr(line, space - line));
    // Replaces the length and \" Open Sans\", ten characters with its leading space, and keeps the
    // comma after it. \" Lite\" adds five characters, so a length of 40 would become 45; without
    // that the entry would no longer parse as written.
    renamed.replace(line, space + 10 - line, std::to_string(length + 5) + " Open Sans Lite");
    const auto families = registerAll(true, renamed).families;
    // The font file itself still says Open Sans, so the new family can have come only from the
    // index.
    EXPECT_NE(std::find(families.begin(), families.end(), "Open Sans Lite"), families.end());
}

TEST_F(TextLayoutTest, SingleLineSizesAreStable) {
    const Font regular = font("OpenSans", 17);
    const Size hello = TextLayout::singleLineSize(text("Hello radio"), regular);
    EXPECT_NEAR(hello.width, 86.41, 0.01);
    EXPECT_NEAR(hello.height, regular.lineHeight(), 0.01);
    // Measuring the same text again must give the identical size, not just a close one.
    EXPECT_EQ(TextLayout::singleLineSize(text("Hello radio"), regular), hello);
    const Size bold = TextLayout::singleLineSize(text("Hello radio"), font("OpenSans-Bold", 17));
    EXPECT_GT(bold.width, hello.width);
    const Size bigger = TextLayout::singleLineSize(text("Hello radio"), font("OpenSans", 34));
    // Double the point size gives double the width, with a little room for the engine's rounding.
    EXPECT_NEAR(bigger.width, 2 * hello.width, 0.05);
    // Empty text takes no space at all, not even the height of a line.
    EXPECT_EQ(TextLayout::singleLineSize(text(""), regular), (Size{0, 0}));
    TextAttributes kerned;
    kerned.kern = 2;
    const Size spaced = TextLayout::singleLineSize(AttributedString("Hello radio", kerned), regular);
    // Eleven characters have ten gaps, so a kern of 2 adds 20; none is added after the last.
    EXPECT_NEAR(spaced.width, hello.width + 2 * 10, 0.1) << "kerning between the characters";
}

TEST_F(TextLayoutTest, OutlandishSizesAndWidthsLayOutWithoutOverflow) {
    // Widths and sizes beyond what the text library's int units hold, and
    // values that are not numbers, are held within range (a sanitizer build
    // reports the overflow otherwise).
    for (double width : {1e12, -1e12, std::nan(""), 1e-300}) {
        TextLayout layout(text(kLong), font("OpenSans", 17));
        layout.setWidth(width);
        // A comparison with NaN is false, so this also fails if the height is not a number.
        EXPECT_GE(layout.size().height, 0) << width;
    }
    TextAttributes odd;
    odd.kern = 1e12;
    odd.baselineOffset = -1e12;
    TextLayout spaced(AttributedString("Hello", odd), font("OpenSans", 17));
    EXPECT_GE(spaced.size().width, 0);
    for (double size : {1e9, std::nan("")}) {
        auto f = Font::named("OpenSans", size);
        // Refusing such a size is as good an answer as accepting it; only a font that is returned
        // has to measure sensibly.
        if (!f) continue;
        EXPECT_GE(TextLayout::singleLineSize(text("Hello"), *f).width, 0) << size;
    }
}

TEST_F(TextLayoutTest, WrappingLineSpacingAndLineHeights) {
    const Font f = font("OpenSans", 14);
    const double line = f.lineHeight();
    TextLayout wrapped(text(kLong), f);
    wrapped.setWidth(120);
    const int lines = wrapped.lineCount();
    EXPECT_GE(lines, 4);
    EXPECT_LE(wrapped.size().width, 120);
    // Without a paragraph style the lines stack at the font's own height, with nothing added above
    // or below.
    EXPECT_NEAR(wrapped.size().height, lines * line, 0.01);
    EXPECT_FALSE(wrapped.isTruncated());

    ParagraphStyle spaced;
    spaced.lineSpacing = 5;
    // Spacing goes between lines and not after the last: four lines would add 5 * 3 = 15.
    EXPECT_NEAR(TextLayout::boundingRect(text(kLong, spaced), 120, f).height(), lines * line + 5 * (lines - 1), 0.01);
    ParagraphStyle tall;
    tall.minimumLineHeight = 30;
    // The minimum of 30 is above this font's own height of about 19 (14 * 1.362), so it replaces
    // it on each line.
    EXPECT_NEAR(TextLayout::boundingRect(text(kLong, tall), 120, f).height(), lines * 30, 0.01);

    TextLayout two(text(kLong), f);
    two.setWidth(120);
    // The text needs at least four lines at this width, so a limit of two must cut it. The height
    // then counts just the lines that are kept.
    two.setMaximumNumberOfLines(2);
    two.setLineBreakMode(LineBreakMode::TruncatingTail);
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_TRUE(two.isTruncated());
    EXPECT_NEAR(two.size().height, 2 * line, 0.01);

    // The word has no spaces to break at, so staying within 60 means breaking between characters.
    TextLayout chars(text("Supercalifragilisticexpialidocious"), f);
    chars.setWidth(60);
    EXPECT_GT(chars.lineCount(), 1) << "a word longer than the width is broken";
    EXPECT_LE(chars.size().width, 60);
}

TEST_F(TextLayoutTest, RunsOfDifferentFontsAndDrawing) {
    AttributedString s;
    TextAttributes big;
    big.font = font("OpenSans-Bold", 30);
    big.foregroundColor = Color(1, 0, 0, 1);
    s.append("Big", big);
    // This run has no font of its own and takes the 10 point one given to the layout, well below
    // the 30 point run before it.
    s.append(" small", TextAttributes{});
    ASSERT_EQ(s.runs().size(), 2u);
    const Size size = TextLayout::singleLineSize(s, font("OpenSans", 10));
    EXPECT_NEAR(size.height, font("OpenSans-Bold", 30).lineHeight(), 0.01) << "the tallest run sets the line";

    // Tall enough for the big run, whose line is about 41 points high (30 * 1.362).
    ImageContext ctx({120, 50}, false, 1);
    TextLayout layout(s, font("OpenSans", 10));
    layout.draw(ctx, Rect(0, 0, 120, 50));
    auto image = ctx.image();
    int red = 0;
    // Counts nearly opaque, strongly red pixels, which leaves out the faint edges of the letters
    // and text in black or white.
    for (const auto& p : image->pixels())
        if (p.a > 200 && p.r > 200 && p.g < 60) ++red;
    EXPECT_GT(red, 50) << "the red run is drawn";
}

}  // namespace
}  // namespace gfx
