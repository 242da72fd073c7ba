/*
 * Checks the cover that the root view controller lays over the screen while a full-screen player
 * is being opened, and the mini-player bar that makes way for it. A prepare call puts up the cover
 * and starts a ten-second watchdog; the exit call takes the cover down and brings the bar back.
 * The tests move time on with advance() and then look at three things: the cover, the presented
 * controller and the bar. The last test covers how channels and elements reach a player that is
 * already open.
 */
#include "shell/RootFixture.h"

#include "pages/live/SelectDistrictChannelViewController.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/ChromecastPlayer.h"
#include "uikit/YoxColors.h"

#include "core/ChannelDO.h"
#include "core/MediaElementDO.h"

#include "base/SystemConsole.h"

namespace radio {
namespace {

class FullScreenCoverTest : public test::RootFixture {
protected:
    // The bar is a shared object, so these helpers read the same one that root() moves.
    static gfx::Rect barFrame() { return PlayerContainer::shared()->frame(); }
    static double rootHeight() { return root().view()->frame().height(); }
    // Hidden means both transparent and moved down by its own height. With a root 800 high and a
    // bar 60 high, y is 800 here and 740 once the bar is back.
    static void expectBarHidden() {
        EXPECT_EQ(PlayerContainer::shared()->alpha(), 0);
        EXPECT_EQ(barFrame().y(), rootHeight()) << "below the screen";
    }
    // Compares the bottom edge instead of y, so the check holds whatever height the bar has.
    static void expectBarBack() {
        EXPECT_EQ(PlayerContainer::shared()->alpha(), 1);
        EXPECT_EQ(barFrame().maxY(), rootHeight());
    }
    static std::shared_ptr<ChannelDO> channel(const std::string& id) {
        return ChannelDO::createFromDictionary(base::Dictionary{{"id", id}});
    }
    // Presents without animation and then lets half a second pass. That half second counts towards
    // a running watchdog, so the sums of seconds in the tests have to include it.
    template <class T>
    std::shared_ptr<T> present() {
        auto controller = ui::ViewController::make<T>();
        root().presentViewController(controller, false);
        advance(0.5);
        return controller;
    }
};

TEST_F(FullScreenCoverTest, TheCoverFadesInOverEverythingAndTheMiniPlayerSlidesAway) {
    root().prepareForFullScreenWithChannelId(std::string("yox2"));
    // No time has passed yet: the cover is in place when the call returns, and the fade is only an
    // animation on it. The same goes for the bar, whose final alpha and frame can be read at once.
    auto cover = root().fullScreenCover();
    ASSERT_TRUE(cover);
    EXPECT_EQ(root().view()->subviews().back(), cover) << "on top of the root view";
    EXPECT_EQ(cover->frame(), root().view()->frame());
    EXPECT_EQ(animationDuration(*cover, "opacity"), 0.5);
    ASSERT_TRUE(cover->backgroundColor());
    EXPECT_TRUE(cover->backgroundColor()->isPattern());
    const auto image = cover->backgroundColor()->patternImage();
    const auto colour = YoxColors::fullscreenBackgroundColorForChannelId(std::string("yox2"));
    const auto top = image->pixelAt(0, 0);
    // Colour components run from 0 to 1 and pixels from 0 to 255, so a red of 0.8 gives 204, and
    // half of that over black is 102. The tolerance of 1 absorbs rounding.
    EXPECT_NEAR(top.r, colour.red() * 255 / 2, 1.0) << "the channel's colour at half strength over black at the top";
    EXPECT_NEAR(top.g, colour.green() * 255 / 2, 1.0);
    EXPECT_NEAR(top.b, colour.blue() * 255 / 2, 1.0);
    EXPECT_LT(image->pixelAt(0, image->pixelHeight() - 1).r + image->pixelAt(0, image->pixelHeight() - 1).g +
                  image->pixelAt(0, image->pixelHeight() - 1).b,
              top.r + top.g + top.b + 1)
        << "darker at the bottom";
    EXPECT_TRUE(cover->isUserInteractionEnabled()) << "nothing under it can be tapped";
    EXPECT_EQ(animationDuration(*PlayerContainer::shared(), "opacity"), 0.3);
    expectBarHidden();

    // Called while the first cover still stands, so for the 0.2 seconds of the fade both are in
    // the view tree. No channel id is needed for a cover.
    root().fastPrepareForFullScreenWithChannelId(std::nullopt);  // the mini-player opening its player
    auto fast = root().fullScreenCover();
    EXPECT_NEAR(animationDuration(*fast, "opacity"), 0.2, 1e-6);
    advance(0.2);
    EXPECT_EQ(cover->superview(), nullptr) << "the earlier cover goes once the new one stands";

    // Takes effect without any advance(). The cover has to be kept in a local beforehand, because
    // fullScreenCover() is null afterwards.
    root().prepareForFullExitFullScreen();
    EXPECT_EQ(root().fullScreenCover(), nullptr);
    EXPECT_EQ(fast->superview(), nullptr);
    EXPECT_EQ(fast->alpha(), 0);
    expectBarBack();
}

TEST_F(FullScreenCoverTest, APlayRequestThatNeverOpensAPlayerIsUncoveredAfterTenSeconds) {
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    auto sheet = present<ui::ViewController>();  // not a player: it goes with the cover
    // With the 0.5 seconds spent in present() this makes 9.9, just short of the limit; the next
    // 0.1 reaches it.
    advance(9.4);
    ASSERT_TRUE(root().fullScreenCover());
    expectBarHidden();
    advance(0.1);
    EXPECT_EQ(root().fullScreenCover(), nullptr);
    EXPECT_EQ(root().presentedViewController(), nullptr) << "dismissed without animation";
    expectBarBack();
}

TEST_F(FullScreenCoverTest, TheWatchdogLeavesAnOpenPlayerOrTheDistrictChooserAlone) {
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    auto player = present<FullscreenPlayerChannelViewController>();
    EXPECT_TRUE(root().isFullscreenPlayerOpen());
    // 10.5 seconds after the cover went up, so the watchdog's time has passed with the player
    // still presented.
    advance(10);
    EXPECT_TRUE(root().fullScreenCover()) << "it stands under the player until the player closes";
    EXPECT_EQ(root().presentedViewController(), player);
    root().dismissViewControllerAnimated(false);
    // Dismissing the player does not remove the cover; this call does, and it leaves a clean start
    // for the second half.
    root().prepareForFullExitFullScreen();
    advance(1);

    root().prepareForFullScreenWithChannelId(std::string("yox1_ostlandet"));
    // The chooser is not a player, yet it is spared where a plain controller would be dismissed
    // along with the cover.
    auto chooser = present<SelectDistrictChannelViewController>();
    advance(10);
    EXPECT_TRUE(root().fullScreenCover());
    EXPECT_EQ(root().presentedViewController(), chooser);
}

TEST_F(FullScreenCoverTest, AWatchdogActsOnlyOnItsOwnCoverAndOnlyWhileNoPlayerOpenedOverIt) {
    // A cover that a player closed: its watchdog leaves a later sheet alone.
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    present<FullscreenPlayerOnDemandViewController>();
    advance(1);
    root().dismissViewControllerAnimated(false);
    root().prepareForFullExitFullScreen();
    advance(1);
    auto sheet = present<ui::ViewController>();
    // The first cover's ten seconds run out during this step, which ends 13 seconds after it went
    // up (0.5 + 1 + 1 + 0.5 + 10). A sheet is presented at that moment, but the cover the watchdog
    // belonged to is gone.
    advance(10);
    EXPECT_EQ(root().presentedViewController(), sheet);
    root().dismissViewControllerAnimated(false);
    advance(1);

    // An older watchdog leaves a newer cover standing for its own ten seconds.
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    advance(6);
    root().prepareForFullExitFullScreen();
    root().prepareForFullScreenWithChannelId(std::string("yox2"));
    auto newer = root().fullScreenCover();
    // Now 11 seconds after the first cover and 5 after the second: the older watchdog's time is
    // over, the newer one's is not.
    advance(5);
    EXPECT_EQ(root().fullScreenCover(), newer);
    // Completes the second cover's own ten seconds, with nothing presented over it.
    advance(5);
    EXPECT_EQ(root().fullScreenCover(), nullptr);

    // A player that opened over the cover and gave way to something else:
    // the cover is the player's to remove, not the watchdog's.
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    present<FullscreenPlayerChannelViewController>();
    root().dismissViewControllerAnimated(false);
    advance(0.5);
    auto other = present<ui::ViewController>();
    // Ends 11.5 seconds after the cover went up. No player is open at the ten-second mark, so what
    // spares the sheet and the cover is that one had been opened earlier.
    advance(10);
    EXPECT_EQ(root().presentedViewController(), other);
    EXPECT_TRUE(root().fullScreenCover());
}

TEST_F(FullScreenCoverTest, NoCoverWhileACastDevicePlaysALiveChannel) {
    // Both the playback mode and the current channel are set before the prepare call, which
    // decides there and then whether to put up a cover.
    ChromecastPlayer::shared()->setPlaybackMode(2);
    PlayerContainer::shared()->setCurrentChannel(channel("yox1"));
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    EXPECT_EQ(root().fullScreenCover(), nullptr);
    EXPECT_TRUE(base::SystemConsole::contains(" NO FSP needed"));
    expectBarBack();
    // The cast state is unchanged from above, so the cover appearing here shows that the fast
    // variant skips that check.
    root().fastPrepareForFullScreenWithChannelId(std::string("yox1"));  // no cast test
    EXPECT_TRUE(root().fullScreenCover());
}

TEST_F(FullScreenCoverTest, TheOpenPlayerHearsOfChannelsAndElementsOfItsOwnKind) {
    auto& container = *PlayerContainer::shared();
    auto element = std::make_shared<MediaElementDO>();
    root().updateOpenFullscreenPlayerChannel(channel("yox1"));  // none open: nothing

    auto live = present<FullscreenPlayerChannelViewController>();
    // A player is open, but the container has no current channel yet, so the update is dropped.
    root().updateOpenFullscreenPlayerChannel(channel("yox2"));
    EXPECT_EQ(live->channel(), nullptr) << "no channel loaded";
    container.setCurrentChannel(channel("yox1"));
    // The container holds yox1 while yox2 is passed in. The player ends up with yox2, so the
    // container's channel only opens the way and the argument is what gets delivered.
    root().updateOpenFullscreenPlayerChannel(channel("yox2"));
    ASSERT_TRUE(live->channel());
    EXPECT_EQ(live->channel()->channelId(), std::optional<std::string>("yox2"));
    root().updateOpenFullscreenPlayerOnDemand(element);  // the live player takes no element
    root().dismissViewControllerAnimated(false);
    advance(1);

    auto onDemand = present<FullscreenPlayerOnDemandViewController>();
    root().updateOpenFullscreenPlayerOnDemand(element);
    // The container was given a channel earlier in this test, but that does not stand in for a
    // programme id: the on-demand player still gets nothing.
    EXPECT_EQ(onDemand->mediaElement(), nullptr) << "no programme loaded";
    container.setCurrentProgramId(std::string("PROG01000001"));
    root().updateOpenFullscreenPlayerOnDemand(element);
    EXPECT_EQ(onDemand->mediaElement(), element);
    onDemand->setDisplayDelayed(true);
    // Takes no channel or element; its visible effect here is to clear the delayed-display flag on
    // the open player.
    root().updateOpenFullscreenPlayer();
    EXPECT_FALSE(onDemand->displayDelayed());
}

}  // namespace
}  // namespace radio
