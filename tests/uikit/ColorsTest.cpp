#include "uikit/HexColor.h"
#include "uikit/YxColors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace radio {
namespace {

// A colour as 8-bit components, as the tables write them.
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

Rgba bytes(const gfx::Color& c) {
    auto byte = [](double v) { return int(std::lround(v * 255)); };
    return {byte(c.red()), byte(c.green()), byte(c.blue()), byte(c.alpha())};
}

void PrintTo(const Rgba& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")"; }

TEST(HexColorTest, HexadecimalTexts) {
    const Rgba white{255, 255, 255, 255}, black{0, 0, 0, 255};
    struct Case {
        const char* text;
        Rgba expected;
    } cases[] = {
        {"#fff", white},
        {"FFF", white},
        {"#FFFFFF", white},
        {"FA0", {255, 170, 0, 255}},
        {"80FFFFFF", {255, 255, 255, 128}},
        {"#FFFFFF80", {255, 255, 128, 255}},  // alpha first: these are AARRGGBB
        {"0xFFFFFF", {255, 255, 255, 0}},     // eight characters, the "0x" read as a prefix
        {"0XFFFFFF", {255, 255, 255, 0}},
        {"", black},
        {"#", black},
        {"12345", black},
        {"1234567", black},
        {"GGGGGG", black},  // no digit read: n is 0
        {"  #EBEBEB\n", {0xEB, 0xEB, 0xEB, 255}},
        {"##00B9F2", {0x00, 0xB9, 0xF2, 255}},
        {"#EB EB EB", {0, 0, 0xEB, 0}},  // eight characters inside, n = EB
        {"«D5E5EE»", {0xD5, 0xE5, 0xEE, 255}},
        {"#d5d5d5", {0xD5, 0xD5, 0xD5, 255}},
        {"FFFFFFFFFF", black},                    // ten characters
        {"1FFFFFFFF", black},                     // nine: beyond 32 bits, and no rule for nine
        {"FFFFFFFFFFFFFFFFFFFFFFFF", black},      // largest 32-bit value, but 24 characters
        {"0x", black},
        // Characters are counted as a reader sees them: "É" is one, though two bytes.
        {"12\xC3\x89", {0, 17, 34, 255}},
        // "e" and a combining accent are one character and end the digits.
        {"FFFFFe\xCC\x81", {255, 255, 254, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(bytes(HexColor::initWithHexString(c.text)), c.expected) << '"' << c.text << '"';
}

TEST(HexColorTest, PackedIntegers) {
    EXPECT_EQ(bytes(HexColor::colorWithRGB(0x1DB0DE)), (Rgba{29, 176, 222, 255}));
    EXPECT_EQ(bytes(HexColor::colorWithRGBA(0x14)), (Rgba{0, 0, 0, 20}));
    EXPECT_FLOAT_EQ(float(HexColor::colorWithRGBA(0x14).alpha()), float(20 / 255.0));
    EXPECT_EQ(bytes(HexColor::colorWithRGBA(0x11223344)), (Rgba{0x11, 0x22, 0x33, 0x44}));
    // Components are narrowed to single precision.
    EXPECT_EQ(HexColor::colorWithRGB(0x000001).blue(), double(float(1 / 255.0)));

    for (int i = 0; i < 20; ++i) {
        const gfx::Color c = HexColor::random();
        EXPECT_EQ(c.alpha(), 1);
        for (double v : {c.red(), c.green(), c.blue()}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 1);
        }
    }
}

TEST(YxColorsTest, ThePalette) {
    struct Case {
        const char* name;
        gfx::Color color;
        Rgba expected;
    } cases[] = {
        {"white", YxColors::yx_whiteColor(), {255, 255, 255, 255}},
        {"pampas", YxColors::yx_pampasColor(), {255, 255, 255, 255}},
        {"pampas1", YxColors::yx_pampas1Color(), {0xF6, 0xF4, 0xF1, 255}},
        {"pampas50pc", YxColors::yx_pampas50pcColor(), {0xF6, 0xF4, 0xF1, 128}},
        {"pampas2", YxColors::yx_pampas2Color(), {0xF5, 0xF3, 0xF0, 255}},
        {"cararra", YxColors::yx_cararraColor(), {0xEB, 0xE9, 0xE6, 255}},
        {"mercury", YxColors::yx_mercuryColor(), {0xE6, 0xE6, 0xE6, 255}},
        {"alto", YxColors::yx_altoColor(), {0xD8, 0xD8, 0xD8, 255}},
        {"black", YxColors::yx_blackColor(), {0, 0, 0, 255}},
        {"black50pc", YxColors::yx_black50pcColor(), {0, 0, 0, 128}},
        {"black20pc", YxColors::yx_black20pcColor(), {0, 0, 0, 51}},
        {"channelBlue", YxColors::yx_channelBlueColor(), {0x1D, 0xB0, 0xDE, 255}},
        {"channelPurple", YxColors::yx_channelPurpleColor(), {0x71, 0x2A, 0x7A, 255}},
        {"channelRed", YxColors::yx_channelRedColor(), {0xCB, 0x1F, 0x4C, 255}},
        {"channelTeal", YxColors::yx_channelTealColor(), {0x00, 0xA1, 0xB4, 255}},
        {"channelDefault", YxColors::yx_channelDefaultColor(), {0x19, 0x19, 0x19, 255}},
    };
    for (const auto& c : cases) EXPECT_EQ(bytes(c.color), c.expected) << c.name;
    EXPECT_EQ(YxColors::yx_pampas50pcColor().alpha(), 0.5);
}

}  // namespace
}  // namespace radio
