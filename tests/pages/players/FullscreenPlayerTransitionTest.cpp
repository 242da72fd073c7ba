/*
 * Opens and closes the full-screen player through the shared player container and checks the view
 * tree and the attached animations at chosen moments of the test's clock. State is read straight
 * after a transition starts, then just before and just after its duration ends, so the order of
 * the advance calls matters. The container doubles as the transitioning delegate and hands out the
 * animators, which one test asks for directly. The last test needs no player and reads pixels of
 * the generated background images.
 */
#include "pages/players/FullscreenPlayerBackgroundProvider.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerDismissAnimationController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "pages/players/FullscreenPlayerPresentAnimationController.h"

#include "core/ChannelDO.h"

#include "shell/RootFixture.h"
#include "ui/ImageView.h"
#include "uikit/YoxLabel.h"

namespace radio {
namespace {

// A full-screen player with its title, subtitle and image, presented over
// the root by the player container on a 375 x 667 phone.
class FullscreenPlayerTransitionTest : public test::RootFixture {
protected:
    // The base set-up comes first because it provides the root that the player is later presented
    // over. Each label and the image is both added to the player's view and handed to its setter:
    // the first puts it in the view tree, the second tells the player which view to treat as
    // title, subtitle or image.
    void SetUp() override {
        RootFixture::SetUp();
        player = FullscreenPlayerChannelViewController::initWithChannel(
            ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}}));
        title = ui::View::make<YoxLabelSemiBold>(gfx::Rect(20, 420, 335, 30));
        subtitle = ui::View::make<YoxLabelRegular>(gfx::Rect(20, 450, 335, 30));
        image = ui::View::make<ui::ImageView>(gfx::Rect(0, 60, 375, 320));
        // The three pointers have different types, and a braced list in a range loop needs a
        // single element type, so each is converted to a pointer to the common view base.
        for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(title), std::shared_ptr<ui::View>(subtitle),
                                                  std::shared_ptr<ui::View>(image)})
            player->view()->addSubview(v);
        player->setTitleLabel(title);
        player->setSubtitle(subtitle);
        player->setImageView(image);
    }

    std::shared_ptr<FullscreenPlayerChannelViewController> player;
    std::shared_ptr<YoxLabelSemiBold> title;
    std::shared_ptr<YoxLabelRegular> subtitle;
    std::shared_ptr<ui::ImageView> image;
};

TEST_F(FullscreenPlayerTransitionTest, ThePlayerRisesAndFadesInOverASnapshotIn0_3Seconds) {
    const auto& container = PlayerContainer::shared();
    container->openFullPlayerAnimated(true, player);
    EXPECT_EQ(player->modalPresentationStyle(), ui::ModalPresentationStyle::Custom);
    EXPECT_EQ(player->transitioningDelegate(), std::static_pointer_cast<ui::TransitioningDelegate>(container));

    // From here to the first advance no time has passed, so these checks see the transition at its
    // very start. The superview is the transition's own container view; it is asserted before
    // being dereferenced.
    auto view = player->view();
    ASSERT_TRUE(view->superview());
    ui::View& transition = *view->superview();
    EXPECT_TRUE(root().view()->isHidden()) << "behind its snapshot";
    EXPECT_EQ(transition.subviews().size(), 2u) << "the snapshot, then the player";
    EXPECT_EQ(transition.subviews().back(), view);
    // The transform carries the rise and the opacity the fade. The two labels have opacity
    // animations of their own beside that of the whole view, all with the same length.
    EXPECT_EQ(animationDuration(*view, "transform"), 0.3);
    EXPECT_EQ(animationDuration(*view, "opacity"), 0.3);
    EXPECT_EQ(animationDuration(*title, "opacity"), 0.3);
    EXPECT_EQ(animationDuration(*subtitle, "opacity"), 0.3);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_EQ(view->backgroundColor(), gfx::Color::clear());
    EXPECT_EQ(image->frame().height(), 320) << "the image keeps its height";

    // The two steps bracket the duration: at 0.29 s the player is still being presented, at 0.31 s
    // it no longer is.
    advance(0.29);
    EXPECT_TRUE(player->isBeingPresented());
    advance(0.02);
    EXPECT_FALSE(player->isBeingPresented());
    EXPECT_EQ(root().presentedViewController(), player);
    // Completion has to undo what the animation set up: the player fills the container with no
    // transform or mask left, the root is visible again, and the player is the container's single
    // subview.
    EXPECT_EQ(view->frame(), transition.bounds());
    EXPECT_TRUE(view->transform().isIdentity());
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(title->alpha(), 1);
    EXPECT_EQ(subtitle->alpha(), 1);
    EXPECT_FALSE(root().view()->isHidden());
    EXPECT_FALSE(view->layer()->mask());
    EXPECT_EQ(transition.subviews().size(), 1u) << "the snapshot went";
}

TEST_F(FullscreenPlayerTransitionTest, ThePlayerDropsAwayIn0_5SecondsAndTheRootSettlesInAThirdOfIt) {
    // Opened without animation and given a second, so the presentation is complete before the
    // dismissal under test begins.
    PlayerContainer::shared()->openFullPlayerAnimated(false, player);
    advance(1);
    ASSERT_EQ(root().presentedViewController(), player);
    auto under = root().view();
    // The root is shrunk by hand to give the dismissal something to restore. Left at identity, the
    // later check of its transform would pass even if nothing had been reset.
    under->setTransform(gfx::AffineTransform::makeScale(0.9, 0.9));

    root().dismissViewControllerAnimated(true);
    // Views take their final values as soon as the animation is set up, so the end state can be
    // read before time moves. The 800-point drop exceeds the 667-point screen height, which puts
    // the player wholly below the edge.
    EXPECT_TRUE(player->view()->clipsToBounds());
    EXPECT_EQ(player->view()->transform(), gfx::AffineTransform::makeTranslation(0, 800));
    EXPECT_TRUE(under->transform().isIdentity());
    EXPECT_EQ(under->frame().x(), 0);
    // A third of 0.5 s is about 0.1667 s, which has no exact binary form, hence the tiny tolerance
    // here and the exact comparison for the player.
    EXPECT_NEAR(animationDuration(*under, "transform"), 0.5 / 3, 1e-9);
    EXPECT_EQ(animationDuration(*player->view(), "transform"), 0.5);
    advance(0.49);
    EXPECT_TRUE(player->isBeingDismissed());
    advance(0.02);
    EXPECT_FALSE(root().presentedViewController());
}

TEST_F(FullscreenPlayerTransitionTest, AnimatorsAreNewForEachTransitionWithTheirDurations) {
    const auto& container = PlayerContainer::shared();
    auto present = container->animationControllerForPresentedController(*player, root(), root());
    auto dismiss = container->animationControllerForDismissedController(*player);
    ASSERT_TRUE(std::dynamic_pointer_cast<FullscreenPlayerPresentAnimationController>(present));
    ASSERT_TRUE(std::dynamic_pointer_cast<FullscreenPlayerDismissAnimationController>(dismiss));
    // The first animator is still held while the second is made, so the two cannot share an
    // address and the comparison really tells two objects apart.
    EXPECT_NE(present, container->animationControllerForPresentedController(*player, root(), root()));
    // A null context is passed, so the durations must not depend on the transition they are asked
    // for.
    EXPECT_EQ(present->transitionDuration(nullptr), 0.3);
    EXPECT_EQ(dismiss->transitionDuration(nullptr), 0.5);
}

class FullscreenPlayerBackgroundProviderTest : public test::RadioTest {};

TEST_F(FullscreenPlayerBackgroundProviderTest, HalfTheColourOverBlackUnderTheGradientAndBlackFrom600Points) {
    // The strip is one point wide and 800 tall at scale 1, so a y coordinate in points is also a
    // pixel row.
    const auto strip = FullscreenPlayerBackgroundProvider::fullscreenPlayerBackgroundWithColor(gfx::Color(1, 0, 0));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->size(), (gfx::Size{1, 800}));
    EXPECT_EQ(strip->scale(), 1);
    const gfx::Pixel top = strip->pixelAt(0, 0);
    // Full red is 255 and half of it 127.5; the tolerance of 1 accepts rounding to 127 or 128.
    EXPECT_NEAR(top.r, 127.5, 1.0) << "the colour at half strength over black";
    EXPECT_EQ(top.g, 0);
    EXPECT_EQ(top.a, 255);
    // Each sample must be strictly darker than the one above it, starting from the top pixel. Row
    // 599 is the last one before the solid black part, which the next loop checks from its first
    // row, 600, to the bottom row, 799.
    int previous = top.r;
    for (int y : {150, 300, 450, 599}) {
        const gfx::Pixel p = strip->pixelAt(0, y);
        EXPECT_LT(p.r, previous) << "the gradient darkens it at " << y;
        EXPECT_EQ(p.a, 255);
        previous = p.r;
    }
    for (int y : {600, 700, 799}) EXPECT_EQ(strip->pixelAt(0, y), (gfx::Pixel{0, 0, 0, 255})) << y;

    // A repeated call with the same colour must give identical pixels; a layer left over from the
    // first drawing would show up as a difference.
    const auto again = FullscreenPlayerBackgroundProvider::fullscreenPlayerBackgroundWithColor(gfx::Color(1, 0, 0));
    EXPECT_EQ(again->pixels(), strip->pixels()) << "nothing kept between calls";
    const auto filled = FullscreenPlayerBackgroundProvider::imageWithColor(gfx::Color(0, 0, 1), gfx::Rect(0, 0, 3, 2));
    EXPECT_EQ(filled->size(), (gfx::Size{3, 2}));
    for (const auto& p : filled->pixels()) EXPECT_EQ(p, (gfx::Pixel{0, 0, 255, 255}));
}

}  // namespace
}  // namespace radio
