/*
 * Checks how labels and buttons get their fonts: loading font files, the larger-fonts setting with
 * its factor of 1.2, styled runs in a label, and fitting a frame to its text. The setting lives in
 * the user defaults; the tests switch it and then call setFontNamed or redraw, which is where a
 * label takes it up. The recurring rule is that a size is scaled once and can be brought back.
 * LabelFamilyTest registers the test fonts before its tests; FontManagerTest leaves that out,
 * since it is about which fonts a load registers.
 */
#include "uikit/DummySizeHelperLabel.h"
#include "uikit/FontManager.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxButton.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "gfx/FontRegistry.h"
#include "gfx/TextLayout.h"
#include "shell/SettingsViewController.h"
#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

class LabelFamilyTest : public test::RadioTest {
protected:
    // The fonts must be registered before any test body runs, because labelOf dereferences the
    // result of Font::named without a check.
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
    }
    // Off removes the key instead of storing 0, so a test sees the same defaults as if the setting
    // had never been touched.
    static void setLargerFonts(bool on) {
        if (on)
            base::UserDefaults::standard()->setInteger(1, SettingsViewController::kLargerFontsKey);
        else
            base::UserDefaults::standard()->removeObjectForKey(SettingsViewController::kLargerFontsKey);
    }
    // Gives a label at a known, unscaled size. The tests switch the setting themselves and then
    // name a font to have it scaled.
    static std::shared_ptr<YoxLabelBook> labelOf(double size) {
        auto label = ui::View::make<YoxLabelBook>(gfx::Rect(0, 0, 100, 20));
        label->setFont(*gfx::Font::named("LFTEtica-Book", size));
        return label;
    }
};

class FontManagerTest : public test::RadioTest {};

// Six files cover the cases: good ones with .ttf and .otf, an upper-case extension, a second
// extension, and one whose content is no font.
TEST_F(FontManagerTest, RegistersTheBundlesFontFilesByTheirExactExtensionAndGoesOnPastADamagedOne) {
    const std::string bundle = base::FileSystem::join(home(), "bundle");
    base::FileSystem::createDirectories(bundle);
    const std::string fonts = RADIO_TEST_BUNDLE_DIR;
    // An ASSERT in the lambda ends only the lambda; a missing source font then shows up again in
    // the checks on the registry.
    auto copy = [&](const std::string& from, const std::string& to) {
        auto bytes = base::FileSystem::readFile(base::FileSystem::join(fonts, from));
        ASSERT_TRUE(bytes) << from;
        base::FileSystem::writeFileAtomically(base::FileSystem::join(bundle, to), *bytes);
    };
    // The files get letters for names, so the names asked of the registry can only come from the
    // font data: A.ttf has to give OpenSans-Regular.
    copy("OpenSans-Regular.ttf", "A.ttf");
    copy("OpenSans-Bold.ttf", "B.OTF");
    copy("OpenSans-Italic.ttf", "C.otf");
    // Lies between good files by name, so that stopping at the first failure would lose E.ttf.
    base::FileSystem::writeFileAtomically(base::FileSystem::join(bundle, "D.ttf"), "no font in here");
    copy("OpenSans-Light.ttf", "E.ttf");
    copy("OpenSans-Semibold.ttf", "F.ttf.txt");
    // Sends the loader to the directory just filled; it has to be set before the load.
    base::LaunchSettings::set("bundle", bundle);

    FontManager::loadAllFontsInBundle();

    const auto& registry = gfx::FontRegistry::shared();
    EXPECT_TRUE(registry->hasFont("OpenSans-Regular"));
    EXPECT_FALSE(registry->hasFont("OpenSans-Bold")) << "B.OTF: the extension is not lower case";
    EXPECT_TRUE(registry->hasFont("OpenSans-Italic"));
    EXPECT_TRUE(registry->hasFont("OpenSans-Light")) << "the file after the damaged one";
    EXPECT_FALSE(registry->hasFont("OpenSans-Semibold"));
    // rfind with position 0 matches only at the start of a line. One failure is right: D.ttf is
    // tried and fails, while B.OTF and F.ttf.txt are passed over without a message.
    int failures = 0;
    for (const auto& line : base::SystemConsole::tail())
        if (line.rfind("Failed to load font: ", 0) == 0) ++failures;
    EXPECT_EQ(failures, 1);

    // Loading from memory reports bad data the same way, as the newest line of the console.
    FontManager::loadFontWithData(base::Data{1, 2, 3});
    EXPECT_EQ(base::SystemConsole::tail().back().rfind("Failed to load font: ", 0), 0u);
}

TEST_F(LabelFamilyTest, LargerFontsScaleByOneFifthAndTurningThemOffRestoresTheSizeExactly) {
    // Sizes whose division by 1.2 in floating point falls just below the
    // whole number must still come back as they were.
    for (double size : {10.0, 14.0, 28.0, 14.5, 17.0, 9.0}) {
        // A fresh label per size, made while the setting is off: the round before ended by turning
        // it off.
        auto label = labelOf(size);
        setLargerFonts(true);
        label->setFontNamed("LFTEtica-Book");
        EXPECT_FLOAT_EQ(float(label->font().pointSize()), float(size * 1.2)) << size;
        EXPECT_TRUE(label->fontIsScaled());
        // Naming the font again must not scale again: 10 becomes 12 and stays 12, not 14.4. The
        // label has to remember that it is scaled.
        label->setFontNamed("LFTEtica-Book");
        EXPECT_FLOAT_EQ(float(label->font().pointSize()), float(size * 1.2)) << "scaled once only, " << size;

        setLargerFonts(false);
        // Switching the setting does not touch the label; redraw is the step that takes the
        // scaling off.
        label->redraw();
        // Compared exactly as a double, unlike the scaled size above, so a result a hair below 14
        // would fail.
        EXPECT_EQ(label->font().pointSize(), size) << size;
        EXPECT_FALSE(label->fontIsScaled());
        EXPECT_EQ(label->font().fontName(), "LFTEtica-Book");
    }
}

TEST_F(LabelFamilyTest, SetFontNamedChangesTheTypefaceOnlyWhenNothingIsScaledAndNothingForNone) {
    auto label = labelOf(10);
    label->setFontNamed("LFTEtica-Bold");
    EXPECT_EQ(label->font().fontName(), "LFTEtica-Bold");
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_FALSE(label->fontIsScaled());

    setLargerFonts(true);
    // No name means no change at all: even with the setting on, the size stays 10 and the label
    // does not count as scaled.
    label->setFontNamed(std::nullopt);
    EXPECT_EQ(label->font().fontName(), "LFTEtica-Bold");
    EXPECT_EQ(label->font().pointSize(), 10);
    EXPECT_FALSE(label->fontIsScaled());

    // The scaling does not depend on the name being found: the typeface stays, but 10 still
    // becomes 12.
    label->setFontNamed("NoSuchTypeface");
    EXPECT_EQ(label->font().fontName(), "LFTEtica-Bold") << "an unknown name keeps the typeface";
    EXPECT_FLOAT_EQ(float(label->font().pointSize()), 12);

    // A size set while scaled is divided back when the setting goes off.
    label->setFont(*gfx::Font::named("LFTEtica-Bold", 24));
    setLargerFonts(false);
    label->redraw();
    EXPECT_DOUBLE_EQ(label->font().pointSize(), 20);
}

// Both labels must end at 12 from a base of 10: the plain one is scaled when its runs are made,
// and the other, already at 12, must not go on to 14.4.
TEST_F(LabelFamilyTest, RunsTakeOneScalingNeverTwo) {
    setLargerFonts(true);
    struct Case {
        const char* name;
        std::shared_ptr<ui::Label> label;
    };
    auto plain = ui::View::make<ui::Label>();
    plain->setFont(gfx::Font::systemFont(10));
    auto family = labelOf(10);
    family->setFontNamed("LFTEtica-Book");  // already 12 points
    test::forEachRow({Case{"a plain label", plain}, Case{"a scaled label of the family", family}}, [&](const auto& c) {
        // Empties the label first, so that the runs counted below are just the ones appended here.
        SimpleAttributed::clearAttributedString(*c.label);
        EXPECT_FLOAT_EQ(SimpleAttributed::pointSize(*c.label), 12) << c.name;
        SimpleAttributed::appendRegularText(*c.label, "Yox 1 ");
        SimpleAttributed::appendBoldText(*c.label, "i dag");
        // A missing text adds no run, which is why two are expected after three calls.
        SimpleAttributed::appendBookText(*c.label, std::nullopt);
        const auto& runs = c.label->attributedText().runs();
        ASSERT_EQ(runs.size(), 2u) << c.name;
        EXPECT_EQ(c.label->attributedText().string(), "Yox 1 i dag");
        for (const auto& run : runs) {
            ASSERT_TRUE(run.attributes.font) << c.name;
            EXPECT_FLOAT_EQ(float(run.attributes.font->pointSize()), 12) << c.name;
            // Runs carry their own colour, so it has to be taken over from the label.
            EXPECT_EQ(run.attributes.foregroundColor, c.label->textColor());
        }
    });
}

TEST_F(LabelFamilyTest, LineHeightLetterSpacingAndFontSize) {
    auto label = ui::View::make<ui::Label>();
    label->setFont(gfx::Font::systemFont(10));
    label->setTextAlignment(gfx::TextAlignment::Center);
    SimpleAttributed::appendRegularText(*label, "Radioguide");
    // A copy taken before the setters run, to compare the whole text with its attributes and not
    // just its letters.
    const gfx::AttributedString before = label->attributedText();
    SimpleAttributed::setLineHeight(*label, 1.0f);
    SimpleAttributed::setLineSpacing(*label, 1.0f);
    EXPECT_EQ(label->attributedText(), before) << "1.0 changes nothing";

    // Any value but 1.0 counts here as a height in points: 18 becomes the minimum line height.
    SimpleAttributed::setLineHeight(*label, 18);
    auto style = label->attributedText().attributesAt(0).paragraphStyle;
    ASSERT_TRUE(style);
    EXPECT_EQ(style->minimumLineHeight, 18);
    // The run now has a paragraph style of its own, so the label's centring has to be carried into
    // it.
    EXPECT_EQ(style->alignment, gfx::TextAlignment::Center);
    EXPECT_EQ(style->lineBreakMode, gfx::LineBreakMode::TruncatingTail);

    SimpleAttributed::setLetterSpacing(*label, 0);
    // The kerning is optional, and 0 is not the same as none; this check also guards the
    // dereference on the next line.
    ASSERT_TRUE(label->attributedText().attributesAt(0).kern);
    EXPECT_EQ(*label->attributedText().attributesAt(0).kern, 0) << "a kerning of 0 is still set";

    SimpleAttributed::changeFontSizeWithNewSize(*label, 22);
    EXPECT_EQ(label->font().pointSize(), 22);
}

// The frame's width is the limit for wrapping, and the height is worked out from it, so lines,
// frame and text must be set before the call.
TEST_F(LabelFamilyTest, RemovingUnusedVerticalSpaceFitsTheFrameToTheText) {
    auto label = labelOf(14);
    label->setNumberOfLines(0);
    label->setFrame(gfx::Rect(5, 7, 120, 300));
    label->setText("Nyheter, samtaler og musikk for hele landet hele dagen");
    label->removeUnusedVerticalSpace();
    // Measures the same text with the same width and font by hand. The label must keep its origin,
    // take this width, and be 2 points higher than the box.
    const gfx::Rect box = gfx::TextLayout::boundingRect(gfx::AttributedString(label->text()), 120, label->font());
    EXPECT_EQ(label->frame().origin, (gfx::Point{5, 7}));
    EXPECT_DOUBLE_EQ(label->frame().height(), box.height() + 2);
    EXPECT_DOUBLE_EQ(label->frame().width(), box.width());
    // Guards the test itself: on a single line the wrapping would not have been tried.
    EXPECT_GT(box.height(), label->font().lineHeight() * 1.5) << "wrapped on more than one line";
    EXPECT_LE(label->frame().width(), 120);
}

TEST_F(LabelFamilyTest, ButtonsKeepTheirSizeWhateverTheSetting) {
    setLargerFonts(true);
    auto button = ui::View::make<YoxButtonBook>();
    button->titleLabel()->setFont(gfx::Font::systemFont(15));
    button->setFontNamed("LFTEtica-Book");
    EXPECT_EQ(button->titleLabel()->font().fontName(), "LFTEtica-Book");
    // A label would have gone from 15 to 18 here; a button takes the typeface only.
    EXPECT_EQ(button->titleLabel()->font().pointSize(), 15);
    // Neither no name nor an unknown one may change the typeface set before.
    button->setFontNamed(std::nullopt);
    button->setFontNamed("NoSuchTypeface");
    EXPECT_EQ(button->titleLabel()->font().fontName(), "LFTEtica-Book");
}

TEST_F(LabelFamilyTest, TheMeasuringLabelIsOnePlainLabel) {
    // The same object is handed out on later calls and keeps what was last set on it, so whoever
    // measures has to set lines, font and text first.
    const auto& label = DummySizeHelperLabel::shared();
    ASSERT_TRUE(label);
    // The plain class matters: a label of the family could scale its font with the setting and
    // measure something else than asked.
    EXPECT_EQ(label->className(), "Label");
    EXPECT_EQ(DummySizeHelperLabel::shared(), label);
    label->setNumberOfLines(0);
    label->setFont(gfx::Font::systemFont(12));
    label->setText("Episode");
    EXPECT_GT(label->sizeThatFits({300, 0}).height, 0);
}

}  // namespace
}  // namespace radio
