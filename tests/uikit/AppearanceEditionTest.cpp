/*
 * Checks the fonts, acronym spacing, text runs and channel colours of the edition the tests run
 * under. The fixture registers the fonts and reads the edition into yox, and each test picks its
 * expected values by that flag. One run therefore checks one edition's values, and a change to the
 * other's shows only when the tests run under that edition.
 */
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxButton.h"
#include "uikit/YoxColors.h"
#include "uikit/YoxLabel.h"

#include "base/UserDefaults.h"
#include "core/RuntimeSettings.h"
#include "shell/SettingsViewController.h"
#include "ui/InterfaceFile.h"
#include "ui/NavigationBar.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

#include <cmath>

namespace radio {
namespace {

// Adds nothing to its base but a view class of its own, which tells an exact match of the class
// from an inherited one. The interface text below names it too.
class YoxLabelBookSubclass : public YoxLabelBook {
    UI_VIEW_CLASS(YoxLabelBookSubclass)
};
UI_DEFINE_VIEW_CLASS(YoxLabelBookSubclass, YoxLabelBook)

class AppearanceTest : public test::RadioTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, then the fonts that the tests look up by name.
        RadioTest::SetUp();
        test::registerBundleFonts();
    }
    // Read as the fixture is constructed, before SetUp; googletest makes a new fixture for each
    // test.
    const bool yox = RuntimeSettings::isYox();
};

TEST_F(AppearanceTest, FontNamesByWeightClassAndEdition) {
    // A label and a button of the same weight expect the same font. The second edition has fewer
    // weights: Gibson-Light serves both Book and Light, and Gibson-Bold both Bold and ExtraBold.
    struct Row {
        const ui::ViewClass& label;
        const ui::ViewClass& button;
        const char* yox;
        const char* kalo;
    } rows[] = {
        {YoxLabelRegular::viewClass(), YoxButtonRegular::viewClass(), "LFTEtica-Regular", "Gibson-Regular"},
        {YoxLabelBook::viewClass(), YoxButtonBook::viewClass(), "LFTEtica-Book", "Gibson-Light"},
        {YoxLabelLight::viewClass(), YoxButtonLight::viewClass(), "LFTEtica-Light", "Gibson-Light"},
        {YoxLabelSemiBold::viewClass(), YoxButtonSemiBold::viewClass(), "LFTEtica-SemiBold", "Gibson-SemiBold"},
        {YoxLabelSemiBoldItalic::viewClass(), YoxButtonSemiBoldItalic::viewClass(), "LFTEtica-SemiBoldItalic",
         "Gibson-SemiBoldItalic"},
        {YoxLabelBold::viewClass(), YoxButtonBold::viewClass(), "LFTEtica-Bold", "Gibson-Bold"},
        {YoxLabelExtraBold::viewClass(), YoxButtonExtraBold::viewClass(), "LFTEtica-ExtraBold", "Gibson-Bold"},
    };
    // A Row has no member "name" and cannot be printed, so the trace says just "row 3", for
    // example; the checks add the class name themselves.
    test::forEachRow(rows, [&](const auto& row) {
        const std::string expected = yox ? row.yox : row.kalo;
        EXPECT_EQ(YoxAppearanceHelper::fontNameForClass(row.label), expected) << row.label.name();
        EXPECT_EQ(YoxAppearanceHelper::fontNameForClass(row.button), expected) << row.button.name();
        auto font = YoxAppearanceHelper::fontForLabelClass(row.label, 13.5f);
        // Ends the lambda for this row only, before the font is dereferenced; the next rows still
        // run.
        ASSERT_TRUE(font) << expected;
        EXPECT_EQ(font->fontName(), expected);
        // 13.5 is exact in a float, so comparing for equality works.
        EXPECT_EQ(font->pointSize(), 13.5);
    });
    // Classes without a weight of their own, the plain bases and the subclass, get an empty name
    // and no font.
    for (const ui::ViewClass* other : {&YoxLabelBookSubclass::viewClass(), &ui::Label::viewClass(),
                                       &YoxLabel::viewClass(), &YoxButton::viewClass()}) {
        EXPECT_EQ(YoxAppearanceHelper::fontNameForClass(*other), "") << other->name();
        EXPECT_FALSE(YoxAppearanceHelper::fontForLabelClass(*other, 12)) << other->name();
    }
}

TEST_F(AppearanceTest, TheAppearanceGoesToExactClassesAndLightAndBoldButtonsKeepTheirFont) {
    YoxAppearanceHelper::applyAppearance();
    // The views start with System fonts, so a changed name shows that the appearance reached them.
    auto loaded = ui::InterfaceFile::loadText(R"({"objects": [{"class": "View", "frame": [0, 0, 320, 200], "subviews": [
        {"class": "YoxButtonBold", "properties": {"font": {"name": "System-Bold", "size": 15}}},
        {"class": "YoxButtonLight", "properties": {"font": {"name": "System", "size": 11}}},
        {"class": "YoxButtonBook", "properties": {"font": {"name": "System", "size": 13}}},
        {"class": "YoxLabelBold", "properties": {"font": {"name": "System", "size": 10}}},
        {"class": "YoxLabelBookSubclass", "properties": {"font": {"name": "System", "size": 10}}},
        {"class": "NavigationBar", "frame": [0, 0, 320, 44]}]}]})",
                                              nullptr);
    ASSERT_TRUE(loaded.ok()) << loaded.error->description();
    auto root = loaded.first();
    // Set after the load and before the views enter the window, so the size the labels end up with
    // cannot have been settled by the load.
    base::UserDefaults::standard()->setInteger(1, SettingsViewController::kLargerFontsKey);
    auto window = ui::Window::makeWithScreenBounds();
    window->addSubview(root);
    // The indexes follow the order of the subviews in the text above, and the casts do not check
    // the type: a view added in between shifts all that follow.
    const auto& v = root->subviews();
    auto bold = std::static_pointer_cast<YoxButton>(v[0]);
    auto light = std::static_pointer_cast<YoxButton>(v[1]);
    auto book = std::static_pointer_cast<YoxButton>(v[2]);
    EXPECT_EQ(bold->titleLabel()->font().fontName(), "System-Bold");
    EXPECT_EQ(light->titleLabel()->font().fontName(), "System");
    EXPECT_EQ(book->titleLabel()->font().fontName(), yox ? "LFTEtica-Book" : "Gibson-Light");
    EXPECT_EQ(book->titleLabel()->font().pointSize(), 13) << "buttons keep their size with larger fonts";
    EXPECT_EQ(std::static_pointer_cast<YoxLabel>(v[3])->font().fontName(), yox ? "LFTEtica-Bold" : "Gibson-Bold");
    // 10 points become 12, while the button above stays at 13.
    EXPECT_FLOAT_EQ(float(std::static_pointer_cast<YoxLabel>(v[3])->font().pointSize()), 12) << "labels grow";
    EXPECT_EQ(std::static_pointer_cast<YoxLabel>(v[4])->font().fontName(), "System") << "a subclass gets nothing";
    auto bar = std::static_pointer_cast<ui::NavigationBar>(v[5]);
    // The bar must have images that are there but empty, which is not the same as having none, so
    // both are checked before their width is.
    ASSERT_TRUE(bar->shadowImage());
    ASSERT_TRUE(bar->backgroundImage());
    EXPECT_EQ(bar->shadowImage()->pixelWidth(), 0);
    EXPECT_EQ(bar->backgroundImage()->pixelWidth(), 0);
}

TEST_F(AppearanceTest, AcronymsAreSpacedOutLongestFirst) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The number gets a space on each side. In "Hør Y1 nå" the added one meets the one already
    // there, hence two. "Y13" must be tried before "Y1", or it would become "Y 1 3". In "KY13" the
    // leading K stays in place.
    const std::vector<Case> yoxCases = {
        {"Nyheter fra Yox", "Nyheter fra Yox"},
        {"Hør Y1 nå", "Hør Y 1  nå"},
        {"Y13", "Y 13 "},
        {"KY13 og KY1", "KY 13  og KY 1 "},
        {"Y10, Y2 og Y3", "Y 10 , Y 2  og Y 3 "},
        {"y1", "y1"},  // case-sensitive
    };
    // The same rules with K for Y: "DK12" keeps its D, and "K12" must not be taken as "K1" and a
    // 2.
    const std::vector<Case> kaloCases = {
        {"Nyheder fra Kalo", "Nyheder fra Kalo"},
        {"K12", "K 12 "},
        {"DK12 og DK1", "DK 12  og DK 1 "},
        {"K4 og K10", "K 4  og K 10 "},
        {"k1", "k1"},
    };
    for (const auto& c : yox ? yoxCases : kaloCases)
        EXPECT_EQ(YoxAppearanceHelper::expandAcronyms(c.text), c.expected) << c.text;
}

TEST_F(AppearanceTest, RunsAndLineSpacingInTheEditionsWeights) {
    auto label = ui::View::make<ui::Label>();
    // Set before the appends: each run is expected to have this size.
    label->setFont(gfx::Font::systemFont(10));
    SimpleAttributed::appendBoldText(*label, "Yox ");
    SimpleAttributed::appendBoldItalicText(*label, "i ");
    SimpleAttributed::appendRegularText(*label, "dag ");
    SimpleAttributed::appendBookText(*label, "og i morgen");
    const auto& runs = label->attributedText().runs();
    // Each append uses another font, so the four stay separate runs. An ASSERT, because the loop
    // below indexes all four.
    ASSERT_EQ(runs.size(), 4u);
    // In the order of the appends above.
    const char* yoxNames[] = {"LFTEtica-SemiBold", "LFTEtica-SemiBoldItalic", "LFTEtica-Regular", "LFTEtica-Book"};
    const char* kaloNames[] = {"Gibson-SemiBold", "Gibson-SemiBoldItalic", "Gibson-Regular", "Gibson-Light"};
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(runs[i].attributes.font);
        EXPECT_EQ(runs[i].attributes.font->fontName(), yox ? yoxNames[i] : kaloNames[i]) << "a bold run is SemiBold";
        EXPECT_EQ(runs[i].attributes.font->pointSize(), 10);
    }

    SimpleAttributed::setLineSpacing(*label, 1.5f);
    // Looks at the last character, which a style set on just the start of the text would miss.
    auto style = label->attributedText().attributesAt(label->attributedText().length() - 1).paragraphStyle;
    ASSERT_TRUE(style) << "over the whole text";
    // The same argument gives 5 points of spacing in one edition and 8 in the other.
    EXPECT_NEAR(style->lineSpacing, yox ? 5.0 : 8.0, 1e-5);
    EXPECT_EQ(style->minimumLineHeight, 0);
    SimpleAttributed::setLineHeight(*label, 20);
    // Fetched again, since the pointer from before still refers to the earlier style. This time
    // the first character is read.
    style = label->attributedText().attributesAt(0).paragraphStyle;
    EXPECT_EQ(style->lineSpacing, 0) << "the line height's style replaces the spacing's";
    EXPECT_EQ(style->minimumLineHeight, 20);
}

// Colours of each channel: 8-bit RRGGBB, all opaque.
int rgb(const gfx::Color& c) {
    // Rounds rather than truncates: 29 / 255 times 255 may come out just under 29, and would then
    // be cut to 28.
    auto byte = [](double v) { return int(std::lround(v * 255)); };
    // An EXPECT because an ASSERT does not compile in a function that returns a value.
    EXPECT_EQ(c.alpha(), 1);
    return (byte(c.red()) << 16) | (byte(c.green()) << 8) | byte(c.blue());
}

TEST_F(AppearanceTest, PerChannelColourTables) {
    struct Row {
        // Empty for no channel at all, which must give the same colours as an unknown id.
        std::optional<std::string> id;
        int main, progress, fullscreen;
    };
    // "YOX1" and " yox1" get the default colours, so ids are compared without folding case or
    // trimming. The same goes for an id of the other edition, "kalo1". A channel may have a main
    // colour of its own and still the default progress and fullscreen ones, as "yox1_ostlandet"
    // does.
    const std::vector<Row> yoxRows = {
        {"yox1", 0x1DB0DE, 0x1DB0DE, 0x1DB0DE},       {"yox1_ostlandet", 0x1DB0DE, 0xFFFFFF, 0x505050},
        {"yox1_sogn", 0x1DB0DE, 0xFFFFFF, 0x505050},  {"yox2", 0x712A7A, 0x712A7A, 0x712A7A},
        {"yox3", 0xCB1F4C, 0xCB1F4C, 0xCB1F4C},       {"yox_barn", 0xFFE100, 0xFFFFFF, 0x505050},
        {"yoxsport", 0x00A1B4, 0x00A1B4, 0x505050},   {"default", 0x191919, 0xFFFFFF, 0x505050},
        {"YOX1", 0x191919, 0xFFFFFF, 0x505050},       {" yox1", 0x191919, 0xFFFFFF, 0x505050},
        {std::nullopt, 0x191919, 0xFFFFFF, 0x505050}, {"kalo1", 0x191919, 0xFFFFFF, 0x505050},
    };
    // Here each known channel has one colour for all three uses, and the regional "kalo_fyn" and
    // "kalo_oestjylland" share that of "kalo4". The default fullscreen background is white, not
    // the grey of the other edition.
    const std::vector<Row> kaloRows = {
        {"kalo1", 0xFF6400, 0xFF6400, 0xFF6400},         {"kalo2", 0x0032A0, 0x0032A0, 0x0032A0},
        {"kalo3", 0x8CA0A0, 0x8CA0A0, 0x8CA0A0},         {"kalo4", 0xFFA000, 0xFFA000, 0xFFA000},
        {"kalo_sport", 0xD2005A, 0xD2005A, 0xD2005A},    {"kalo_klassisk", 0x504B50, 0x504B50, 0x504B50},
        {"kalo_jazz", 0x00A08C, 0x00A08C, 0x00A08C},     {"kalo_barn", 0x732D8C, 0x732D8C, 0x732D8C},
        {"kalo_fyn", 0xFFA000, 0xFFA000, 0xFFA000},      {"kalo_oestjylland", 0xFFA000, 0xFFA000, 0xFFA000},
        {"kalo_nyheder", 0xFC0008, 0xFC0008, 0xFC0008},  {"default", 0x191919, 0xFFFFFF, 0xFFFFFF},
        {"KALO1", 0x191919, 0xFFFFFF, 0xFFFFFF},         {std::nullopt, 0x191919, 0xFFFFFF, 0xFFFFFF},
        {"yox1", 0x191919, 0xFFFFFF, 0xFFFFFF},
    };
    for (const auto& row : yox ? yoxRows : kaloRows) {
        // Gives the row without an id something to show in a failure message.
        const std::string name = row.id.value_or("(none)");
        EXPECT_EQ(rgb(YoxColors::colorForChannelId(row.id)), row.main) << name;
        EXPECT_EQ(rgb(YoxColors::progressColorForChannelId(row.id)), row.progress) << name;
        EXPECT_EQ(rgb(YoxColors::fullscreenBackgroundColorForChannelId(row.id)), row.fullscreen) << name;
    }
}

}  // namespace
}  // namespace radio
