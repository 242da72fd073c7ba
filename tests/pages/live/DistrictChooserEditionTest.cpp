/*
 * Checks the colours, gradient and logo of the district chooser in whichever edition the tests run
 * as. RuntimeSettings::isYox() picks both the main channel to present and the values to expect, so
 * the same tests serve both editions. The chooser is presented over the root controller and
 * settled before its views are read.
 */
#include "pages/live/SelectDistrictChannelViewController.h"

#include "core/RuntimeSettings.h"
#include "services/HistoryManager.h"
#include "uikit/YoxColors.h"
#include "uikit/YoxLogos.h"

#include "core/EpgDO.h"
#include "pages/live/DistrictChannelButtonView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

#include "pages/live/LiveScreenFixture.h"

namespace radio {
namespace {

class DistrictChooserEditionTest : public test::LiveScreenFixture {
protected:
    // Gives the chooser no districts, no current choice, an empty callback and no picture, since
    // these tests look only at what follows from the parent channel. A null parent is allowed.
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
    // In the first edition the tint is the main channel's own colour and the gradient has no
    // image. In the other the tint is the default colour, the one given for no channel id, and the
    // gradient does have an image.
    if (RuntimeSettings::isYox()) {
        EXPECT_EQ(*chooser->tintView()->backgroundColor(), YoxColors::colorForChannelId(mainId));
        EXPECT_FALSE(chooser->baseGradient()->image());
    } else {
        EXPECT_EQ(*chooser->tintView()->backgroundColor(), YoxColors::colorForChannelId(std::nullopt));
        ASSERT_TRUE(chooser->baseGradient()->image());
    }
    EXPECT_EQ(chooser->channelIcon()->image(), YoxLogos::whiteLogoForChannelId(mainId));
    // Needed beside the comparison above, which would also hold if both images were null.
    EXPECT_TRUE(chooser->channelIcon()->image());
}

// Black reads on the first edition's bright channel colours, white on the
// second's dark grey: the heading, every row and the close button alike.
TEST_F(DistrictChooserEditionTest, TheTextsTakeTheColourThatReadsOnTheEditionsTint) {
    const std::string mainId = RuntimeSettings::isYox() ? "yox1" : "kalo4";
    auto entries = channelList();
    std::vector<std::shared_ptr<EpgDO>> districts;
    // An entry without a channel is passed over, and a channel that does not say whether it is a
    // district counts as not being one.
    for (const auto& e : entries)
        if (e && e->channel() && e->channel()->isDistrictChannel().value_or(false)) districts.push_back(e);
    // Stops here on an empty list, because the first district is read below as the current choice.
    ASSERT_FALSE(districts.empty());
    auto chooser = SelectDistrictChannelViewController::initWithChannelList(
        districts, channel(mainId), *districts[0]->channel()->channelId(), {}, std::nullopt);
    RootViewController::shared()->presentViewController(chooser, true);
    settle();
    const gfx::Color expected = RuntimeSettings::isYox() ? gfx::Color(0, 0, 0, 1) : gfx::Color(1, 1, 1, 1);
    EXPECT_EQ(chooser->chooseDistrictLabel()->textColor(), expected);
    EXPECT_EQ(chooser->exitbutton()->titleColorForState(ui::ControlState::Normal), expected);
    EXPECT_EQ(chooser->exitbutton()->layer()->borderColor(), expected);
    // One row for each district, so the loop below cannot pass by having too few rows to look at.
    ASSERT_EQ(chooser->buttonViews().size(), districts.size());
    for (const auto& row : chooser->buttonViews()) {
        // Both labels are checked on every row, so the colour holds for the chosen row and for the
        // others alike.
        EXPECT_EQ(row->label()->textColor(), expected);
        EXPECT_EQ(row->boldLabel()->textColor(), expected);
    }
}

TEST_F(DistrictChooserEditionTest, WithoutAMainChannelThereIsNoLogoAndTheDefaultColour) {
    auto chooser = present(nullptr);
    EXPECT_FALSE(chooser->channelIcon()->image());
    ASSERT_TRUE(chooser->tintView()->backgroundColor());
    // Without a channel the default colour is expected in both editions, so no branch is needed
    // here.
    EXPECT_EQ(*chooser->tintView()->backgroundColor(), YoxColors::colorForChannelId(std::nullopt));
}

}  // namespace
}  // namespace radio
