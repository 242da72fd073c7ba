#include "pages/live/SelectDistrictChannelViewController.h"

#include "core/RuntimeSettings.h"
#include "services/HistoryManager.h"
#include "uikit/YoxColors.h"
#include "uikit/YoxLogos.h"

#include "ui/ImageView.h"

#include "pages/live/LiveScreenFixture.h"

namespace radio {
namespace {

class DistrictChooserEditionTest : public test::LiveScreenFixture {
protected:
    std::shared_ptr<SelectDistrictChannelViewController> present(std::shared_ptr<ChannelDO> parent) {
        auto chooser = SelectDistrictChannelViewController::initWithChannelList({}, std::move(parent), "", {},
                                                                                std::nullopt);
        RootViewController::shared()->presentViewController(chooser, true);
        settle();
        return chooser;
    }
};

TEST_F(DistrictChooserEditionTest, TheTintAndGradientFollowTheEdition) {
    const std::string mainId = RuntimeSettings::isYox() ? "yox1" : "kalo4";
    auto chooser = present(channel(mainId));
    ASSERT_TRUE(chooser->tintView()->backgroundColor());
    if (RuntimeSettings::isYox()) {
        EXPECT_EQ(*chooser->tintView()->backgroundColor(), YoxColors::colorForChannelId(mainId));
        EXPECT_FALSE(chooser->baseGradient()->image());
    } else {
        EXPECT_EQ(*chooser->tintView()->backgroundColor(), YoxColors::colorForChannelId(std::nullopt));
        ASSERT_TRUE(chooser->baseGradient()->image());
    }
    EXPECT_EQ(chooser->channelIcon()->image(), YoxLogos::whiteLogoForChannelId(mainId));
    EXPECT_TRUE(chooser->channelIcon()->image());
}

TEST_F(DistrictChooserEditionTest, WithoutAMainChannelThereIsNoLogoAndTheDefaultColour) {
    auto chooser = present(nullptr);
    EXPECT_FALSE(chooser->channelIcon()->image());
    ASSERT_TRUE(chooser->tintView()->backgroundColor());
    EXPECT_EQ(*chooser->tintView()->backgroundColor(), YoxColors::colorForChannelId(std::nullopt));
}

}  // namespace
}  // namespace radio
