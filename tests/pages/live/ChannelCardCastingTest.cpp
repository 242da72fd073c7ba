/*
 * Checks that a play tap on a channel card while a cast session is connected marks a switch of
 * cast targets at once, sets both stored offsets to -1 and requests the channel 0.3 s later,
 * without a full-screen cover.
 */
#include "pages/live/ChannelListItemView.h"

#include "core/ChannelDO.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "shell/RootViewController.h"

#include "ui/Button.h"

#include "pages/live/LiveRecords.h"
#include "playback/PlaybackFixture.h"

namespace radio {
namespace {

using ChannelCardCastingTest = test::PlaybackFixture;

TEST_F(ChannelCardCastingTest, WhileCastingAPlayTapPreparesTheHandOverInsteadOfTheCover) {
    connectCast();
    // Both offsets start from values other than -1, so the -1 read back below can only come from
    // the tap.
    cast->setCastingOffset(120);
    container->setPlayerStartOffset(30);
    auto card = ChannelListItemView::viewWithChannel(test::guide({"yox2", "Yox 2", {}}), nullptr);
    RootViewController::shared()->view()->addSubview(card);
    card->pressedButton(card->playPressbutton().get());
    EXPECT_TRUE(cast->isSwitchingCastTargets());
    EXPECT_EQ(cast->castingOffset(), -1);
    EXPECT_EQ(container->playerStartOffset(), -1.0f);
    EXPECT_EQ(RootViewController::shared()->fullScreenCover(), nullptr) << "no cover while casting";
    advance(0.29);
    EXPECT_FALSE(container->isPlayingChannelId(std::string("yox2")));
    advance(0.02);
    EXPECT_TRUE(container->isPlayingChannelId(std::string("yox2"))) << "the channel is requested after 0.3 s";
}

}  // namespace
}  // namespace radio
