/*
 * Checks that a channel's search-index logo is found by exact id in the running edition's own
 * table, that a district shares the logo of its channel, and that ids outside the table give no
 * logo.
 */
#include "uikit/YoxLogos.h"

#include "core/RuntimeSettings.h"

#include "gfx/Image.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

class YoxLogosTest : public test::RadioTest {};

TEST_F(YoxLogosTest, SearchIndexLogosComeFromTheEditionsTableByTheExactId) {
    const bool yox = RuntimeSettings::isYox();
    const std::string main = yox ? "yox1" : "kalo4";
    const std::string district = yox ? "yox1_vestland" : "kalo_fyn";
    const std::string other = yox ? "yoxsport" : "kalo2";

    auto logo = YoxLogos::coreSpotlightLogoForChannelId(main);
    ASSERT_TRUE(logo);
    auto image = gfx::Image::decode(*logo);
    ASSERT_TRUE(image.ok());
    EXPECT_EQ(image.image->pixelWidth(), 48);
    EXPECT_EQ(YoxLogos::coreSpotlightLogoForChannelId(district), logo);  // a district has its channel's logo
    ASSERT_TRUE(YoxLogos::coreSpotlightLogoForChannelId(other));
    EXPECT_NE(YoxLogos::coreSpotlightLogoForChannelId(other), logo);

    // The last two ids are near misses: the edition's own id in capitals and the other edition's
    // main channel. A lookup that ignored case, or one table shared by both editions, would fail
    // here.
    for (std::string none : {std::string("default"), std::string("unknown"), std::string(""),
                             std::string(yox ? "YOX1" : "KALO4"), std::string(yox ? "kalo4" : "yox1")})
        EXPECT_FALSE(YoxLogos::coreSpotlightLogoForChannelId(none)) << none;
}

}  // namespace
}  // namespace radio
