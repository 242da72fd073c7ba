/*
 * Follows a channel id through the logo lookups: first the file names, then the loaded images,
 * then the encoded logo for the search index, and last the card logo's size on two screen widths.
 * Each test asks RuntimeSettings::isYox() for the running edition and picks its ids and
 * expectations from that, so a run in one edition leaves the other's rows unchecked. The last test
 * also sets the main screen's bounds, which are shared state, before it asks for logos.
 */
#include "uikit/YoxLogos.h"

#include "core/RuntimeSettings.h"

#include "gfx/Image.h"
#include "ui/Screen.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

class YoxLogosTest : public test::RadioTest {};

// One id and its expected names: white and dark are fileNameForChannelId with the flag false and
// true, card is fileNameForNewChannelId with either flag.
struct NameCase {
    const char* id;
    const char* white;
    const char* dark;
    const char* card;
};

// The file-name tables: patterns, shared files, districts, and rows without an image.
TEST_F(YoxLogosTest, FileNamesByEdition) {
    // Several ids may share a file: yox_nyheter_alltid takes the nyheter files and the yox1
    // districts take yox1's. A folder alone, as for yox_ekstra, differs from the empty name that
    // unknown ids and the other edition's ids get.
    const std::vector<NameCase> yox = {
        {"yox1", "24/yox1_logo.png", "24/yox1_logo_dark.png", "32/yox1_logo.png"},
        {"yoxsport", "24/sport_logo.png", "24/sport_logo_dark.png", "32/sport_logo.png"},
        {"yox_nyheter", "24/nyheter_logo.png", "24/nyheter_logo_dark.png", "32/nyheter_logo.png"},
        {"yox_nyheter_alltid", "24/nyheter_logo.png", "24/nyheter_logo_dark.png", "32/nyheter_logo.png"},
        {"yox1_vestland", "24/yox1_logo.png", "24/yox1_logo_dark.png", "32/yox1_logo.png"},
        {"yox1_sogn", "24/yox1_logo.png", "24/yox1_logo_dark.png", "32/yox1_logo.png"},
        {"yox_ekstra", "24/", "24/", "32/"},
        {"default", "", "", ""},
        {"nosuchchannel", "", "", ""},
        {"kalo1", "", "", ""},
    };
    // Here the card name equals the white one. Where a channel has no dark file, as with kalo4,
    // the dark flag gives the white name again.
    const std::vector<NameCase> kalo = {
        {"kalo1", "logo_kalo1_.png", "logo_kalo1_dark_.png", "logo_kalo1_.png"},
        {"kalo3", "logo_kalo3_.png", "logo_kalo3_dark_.png", "logo_kalo3_.png"},
        {"kalo4", "logo_kalo4_.png", "logo_kalo4_.png", "logo_kalo4_.png"},
        {"kalo_sport", "logo_sport_.png", "logo_sport_.png", "logo_sport_.png"},
        {"kalo_fyn", "logo_FYN_white_.png", "logo_FYN_black_.png", "logo_FYN_white_.png"},
        {"kalo_trekanten", "logo_Trekanten_white_.png", "logo_Trekanten_black_.png", "logo_Trekanten_white_.png"},
        {"default", "", "", ""},
        {"yox1", "", "", ""},
    };
    for (const auto& c : RuntimeSettings::isYox() ? yox : kalo) {
        EXPECT_EQ(YoxLogos::fileNameForChannelId(c.id, false), c.white) << c.id;
        EXPECT_EQ(YoxLogos::fileNameForChannelId(c.id, true), c.dark) << c.id;
        EXPECT_EQ(YoxLogos::fileNameForNewChannelId(c.id, false), c.card) << c.id;
        EXPECT_EQ(YoxLogos::fileNameForNewChannelId(c.id, true), c.card) << c.id << ": the flag changes nothing";
    }
}

// Every channel of the edition's tables has its artwork in the bundle.
TEST_F(YoxLogosTest, EveryNamedLogoIsInTheBundle) {
    const std::vector<std::string> yox = {"yox1", "yox2", "yox3", "yoxsport", "yox_klassisk", "yox_jazz",
                                          "yox_nyheter", "yox_nyheter_alltid", "yox_barn", "yox_pop", "yox_folk",
                                          "yox_sami", "yox_vinyl", "yox_ung", "yox_rock", "yox_country",
                                          "yox_humor", "yox_radioteater", "yox1_ostlandet", "yox1_ostfold"};
    const std::vector<std::string> kalo = {"kalo1", "kalo2", "kalo3", "kalo4", "kalo_sport", "kalo_klassisk",
                                           "kalo_jazz", "kalo_barn", "kalo_nyheder", "kalo_fyn", "kalo_kbh",
                                           "kalo_nordjylland", "kalo_syd", "kalo_bornholm", "kalo_esbjerg",
                                           "kalo_midtvest", "kalo_sjaelland", "kalo_trekanten", "kalo_oestjylland"};
    test::forEachRow(RuntimeSettings::isYox() ? yox : kalo, [&](const auto& id) {
        auto white = YoxLogos::whiteLogoForChannelId(id);
        // A failed ASSERT leaves just this lambda, before the null image is dereferenced below.
        ASSERT_TRUE(white) << id;
        EXPECT_EQ(white->size().height, 24) << id;
        ASSERT_TRUE(YoxLogos::darkLogoForChannelId(id)) << id;
        ASSERT_TRUE(YoxLogos::newLogoForChannelId(id)) << id;
    });
    // yox_ekstra belongs here because its name is a folder without a file, which must give no
    // image.
    for (const char* none : {"yox_ekstra", "default", "nosuchchannel", ""}) {
        EXPECT_FALSE(YoxLogos::whiteLogoForChannelId(none)) << none;
        EXPECT_FALSE(YoxLogos::newLogoForChannelId(none)) << none;
    }
}

TEST_F(YoxLogosTest, LogosTakeAnyLetterCaseTheSearchIndexOnlyTheExactId) {
    const bool yox = RuntimeSettings::isYox();
    const std::string main = yox ? "yox1" : "kalo4";
    const std::string upper = yox ? "YOX1" : "KALO4";
    EXPECT_EQ(YoxLogos::whiteLogoForChannelId(upper), YoxLogos::whiteLogoForChannelId(main));
    EXPECT_EQ(YoxLogos::darkLogoForChannelId(upper), YoxLogos::darkLogoForChannelId(main));
    // kalo4 has one file for both shades, so this uses kalo1 to show that the dark lookup can
    // differ from the white one.
    const std::string withDarkFile = yox ? "yox1" : "kalo1";
    EXPECT_NE(YoxLogos::darkLogoForChannelId(withDarkFile), YoxLogos::whiteLogoForChannelId(withDarkFile));
    if (!yox) {
        EXPECT_EQ(YoxLogos::darkLogoForChannelId("kalo4"), YoxLogos::whiteLogoForChannelId("kalo4"));
    }

    const std::string district = yox ? "yox1_vestland" : "kalo_fyn";
    const std::string other = yox ? "yoxsport" : "kalo2";
    auto logo = YoxLogos::coreSpotlightLogoForChannelId(main);
    ASSERT_TRUE(logo);
    auto image = gfx::Image::decode(*logo);
    ASSERT_TRUE(image.ok());
    // 24 points at two pixels a point.
    EXPECT_EQ(image.image->pixelHeight(), 48);
    // This holds even for kalo_fyn, which has artwork of its own but gets kalo4's logo here.
    EXPECT_EQ(YoxLogos::coreSpotlightLogoForChannelId(district), logo) << "a district has its channel's logo";
    ASSERT_TRUE(YoxLogos::coreSpotlightLogoForChannelId(other));
    EXPECT_NE(YoxLogos::coreSpotlightLogoForChannelId(other), logo);
    // The upper-case id fails here though it finds a logo above, and yox_pop has artwork but no
    // search logo.
    for (std::string none : {std::string("default"), std::string("unknown"), std::string(""), upper,
                             std::string(yox ? "yox_pop" : "yox1"), std::string(yox ? "kalo4" : "yox1")})
        EXPECT_FALSE(YoxLogos::coreSpotlightLogoForChannelId(none)) << none;
}

TEST_F(YoxLogosTest, CardLogosGrowOnLargePhonesInTheFirstEditionOnly) {
    const bool yox = RuntimeSettings::isYox();
    const std::string listed = yox ? "yox1" : "kalo1";
    // The bounds must be set before the logo is requested, since its size depends on them.
    ui::Screen::main()->setBounds(gfx::Rect(0, 0, 414, 736));
    auto large = YoxLogos::newLogoForChannelId(listed);
    ASSERT_TRUE(large);
    EXPECT_EQ(YoxLogos::needs6PlusScaling(listed), yox);
    EXPECT_NEAR(large->size().height, yox ? 34 : 24, 1e-9);
    EXPECT_EQ(large->scale(), ui::Screen::main()->scale());
    if (yox) {
        auto file = gfx::Image::named("32/yox1_logo");
        ASSERT_TRUE(file);
        // Half a point leaves room for rounding: a file 100 points wide should give 106.25, so 106
        // passes.
        EXPECT_NEAR(large->size().width, file->size().width * 34 / 32, 0.5) << "the aspect is kept";
        EXPECT_EQ(YoxLogos::newLogoForChannelId("yox_rock")->size().height, 32) << "not in the list";
        EXPECT_FALSE(YoxLogos::needs6PlusScaling("YOX1")) << "the list is matched exactly";
        EXPECT_EQ(YoxLogos::newLogoForChannelId("YOX1")->size().height, 32);
    }
    // Asking again on the narrower screen would expose a logo kept at its enlarged size.
    ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, 667));
    EXPECT_FALSE(YoxLogos::needs6PlusScaling(listed));
    EXPECT_EQ(YoxLogos::newLogoForChannelId(listed)->size().height, yox ? 32 : 24);
}

}  // namespace
}  // namespace radio
