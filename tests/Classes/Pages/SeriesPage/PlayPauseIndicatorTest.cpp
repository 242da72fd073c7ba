/*
 * Checks the play/pause sign in two layers: the view alone, driven by direct switches, and the
 * view made by the helper, driven by the player facade's signals. Expectations are strings from
 * shown(), which joins the view's flag with what its two animation views show. The names run
 * crosswise: the play view carries the animation "pause" and rests on the pause sign, so a settled
 * playing indicator reads "playing:play". Time moves by advance(), and morph() gives the length of
 * one switch.
 */
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorHelper.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"

#include "Classes/Pages/SeriesPage/BundleWithoutAnimation.h"
#include "playback/PlaybackFixture.h"

#include "base/SystemConsole.h"
#include "gfx/VectorAnimation.h"
#include "ui/AnimationView.h"

#include "support/RadioTest.h"

#include <string>

namespace radio {
namespace {

std::shared_ptr<PlayPauseIndicatorView> indicator() {
    return ui::View::make<PlayPauseIndicatorView>(gfx::Rect(0, 0, 40, 40));
}

// What the indicator shows: "playing" (the pause sign's view) or "paused",
// "+" while a view morphs (which one, and whether it can be seen).
std::string shown(const PlayPauseIndicatorView& v) {
    std::string out = v.isPlaying() ? "playing:" : "paused:";
    auto view = [&](const char* name, const ui::AnimationView& a) {
        std::string s;
        // A visible view at rest on its first frame gives its bare name, a morphing one
        // "pause+pause", and one stopped elsewhere "pause@pause". A hidden view at rest there adds
        // nothing, so an exact match also proves the other view hidden and rewound.
        if (!a.isHidden()) s += name;
        if (a.isAnimationPlaying()) s += std::string("+") + name + (a.isHidden() ? " hidden" : "");
        else if (a.currentProgress() != 0) s += std::string("@") + name;
        return s;
    };
    return out + view("play", *v.playView()) + view("pause", *v.pauseView());
}

// The morph of each indicator animation.
double morph() { return gfx::VectorAnimation::named("pause-reverse").value()->duration(); }

class PlayPauseIndicatorViewTest : public test::RadioTest {};

TEST_F(PlayPauseIndicatorViewTest, AFreshIndicatorRestsNotPlayingWithItsTwoViewsCentred) {
    auto v = indicator();
    EXPECT_EQ(shown(*v), "paused:pause");
    ASSERT_EQ(v->subviews().size(), 2u);
    EXPECT_EQ(v->subviews()[0], v->playView()) << "the play view first";
    EXPECT_EQ(v->subviews()[1], v->pauseView());
    EXPECT_EQ(v->playView()->animationName(), "pause");
    EXPECT_EQ(v->pauseView()->animationName(), "pause-reverse");
    // A frame that is larger than the views and not square tells centring from stretching: (60 -
    // 40) / 2 = 10 across, (50 - 40) / 2 = 5 down.
    v->setFrame(gfx::Rect(0, 0, 60, 50));
    v->layoutIfNeeded();
    EXPECT_EQ(v->playView()->frame(), gfx::Rect(10, 5, 40, 40));
    EXPECT_EQ(v->pauseView()->frame(), gfx::Rect(10, 5, 40, 40));

    v->setIsPlaying(true);
    EXPECT_EQ(shown(*v), "playing:pause") << "the flag alone shows nothing";
    EXPECT_TRUE(v->initWithCoder()) << "an interface file cannot make one";
}

TEST_F(PlayPauseIndicatorViewTest, SwitchesMorphTheOldStatesViewAndTheSameStateTwiceDoesNothing) {
    auto v = indicator();
    v->setIsPlayingWithIsPlaying(false, true);
    EXPECT_EQ(shown(*v), "paused:pause") << "already not playing";

    v->setIsPlayingWithIsPlaying(true, true);
    EXPECT_EQ(shown(*v), "playing:pause+pause") << "the play sign morphs into the pause sign";
    // Stopping half way makes a restart visible: it would put the progress back, and the remaining
    // half would not be enough to reach rest.
    advance(morph() / 2);
    const double halfWay = v->pauseView()->currentProgress();
    v->setIsPlayingWithIsPlaying(true, true);
    EXPECT_EQ(v->pauseView()->currentProgress(), halfWay) << "no second start";
    advance(morph() / 2);
    EXPECT_EQ(shown(*v), "playing:play") << "its first frame, the pause sign";

    v->setIsPlayingWithIsPlaying(false, true);
    EXPECT_EQ(shown(*v), "paused:play+play");
    advance(morph());
    EXPECT_EQ(shown(*v), "paused:pause");

    v->setIsPlayingWithIsPlaying(true, false);
    EXPECT_EQ(shown(*v), "playing:play") << "at once, unanimated";
}

TEST_F(PlayPauseIndicatorViewTest, OverlappingSwitchesEndInTheLatestState) {
    auto v = indicator();
    // Each new switch takes the views over; an earlier morph stops at its
    // first frame and its end changes nothing.
    v->setIsPlayingWithIsPlaying(true, true);
    // The first morph would end at morph(); the second, begun at 0.1, ends at morph() + 0.1. The
    // checks below stand at morph(), between the two, and at morph() + 0.2, after both.
    advance(0.1);
    v->setIsPlayingWithIsPlaying(false, true);
    EXPECT_EQ(shown(*v), "paused:play+play");
    advance(morph() - 0.1);
    EXPECT_EQ(shown(*v), "paused:play+play") << "the first switch's end has passed without effect";
    advance(0.2);
    EXPECT_EQ(shown(*v), "paused:pause");

    // Three quick switches: the last decides.
    for (bool playing : {true, false, true}) {
        // The switches fall at 0, 0.05 and 0.1 and the loop ends at 0.15, so a further morph()
        // passes the last one's end at morph() + 0.1.
        v->setIsPlayingWithIsPlaying(playing, true);
        advance(0.05);
    }
    advance(morph());
    EXPECT_EQ(shown(*v), "playing:play");

    // An unanimated switch during a morph is not undone when the morph ends.
    v->setIsPlayingWithIsPlaying(false, true);
    advance(0.1);
    v->setIsPlayingWithIsPlaying(true, false);
    EXPECT_EQ(shown(*v), "playing:play");
    advance(morph());
    EXPECT_EQ(shown(*v), "playing:play");
}

TEST_F(PlayPauseIndicatorViewTest, EachStateShowsItsSign) {
    auto v = indicator();
    // (20, 20) is the middle of the 40 by 40 indicator, where the two signs differ. A point in a
    // bar is read as well, since an empty picture would also have alpha 0 in the gap.
    const gfx::Point gap{20, 20}, leftBar{16, 20};  // between the pause bars; in the left one
    auto paused = v->renderImage(2);
    EXPECT_GT(paused->pixelAtPoint(gap).a, 200) << "the play triangle covers the middle";
    v->setIsPlayingWithIsPlaying(true, false);
    auto playing = v->renderImage(2);
    EXPECT_EQ(playing->pixelAtPoint(gap).a, 0) << "the gap between the pause bars";
    EXPECT_GT(playing->pixelAtPoint(leftBar).a, 200);
}

TEST_F(PlayPauseIndicatorViewTest, WithoutItsAnimationsTheIndicatorStillSwitches) {
    // The bundle is swapped before the indicator is made, since the load error is expected as soon
    // as the view exists. "pause-reverse" has to stay loadable, because morph() takes its value().
    test::useBundleWithoutAnimation(home(), "pause");
    auto v = indicator();
    EXPECT_TRUE(v->playView()->loadError());
    EXPECT_TRUE(base::SystemConsole::contains("\"pause\" cannot be shown"));
    v->setIsPlayingWithIsPlaying(true, true);
    advance(morph());
    EXPECT_EQ(shown(*v), "playing:play");
    v->setIsPlayingWithIsPlaying(false, true);
    advance(0);
    EXPECT_EQ(shown(*v), "paused:pause") << "the missing morph ends at once";
}

// ---- Bound to the player

class PlayPauseIndicatorHelperTest : public test::PlaybackFixture {
protected:
    // The sample programme, answered and playing on the local player.
    void playProgramme() {
        auto programme = element(kProgramme);
        container->updatePlayProgress();
        container->setStartPlaying(true);
        facade->playOnDemandWithMediaElement(programme, [] {});
        // These checks make sure that a test begins with this programme really playing, not with a
        // start still under way. ASSERT_TRUE returns without a value, so the method has to stay
        // void.
        ASSERT_TRUE(waitForItem(*programme->mediaUrl()));
        advance(1.1);
        ASSERT_TRUE(facade->isPlaying());
        ASSERT_EQ(facade->currentProgramId(), std::optional<std::string>(kProgramme));
        advance(morph());  // what the start set in motion has come to rest
    }
};

TEST_F(PlayPauseIndicatorHelperTest, AProgrammesIndicatorFollowsPlayAndPauseOfThatProgrammeOnly) {
    auto mine = PlayPauseIndicatorHelper::createPlayPauseIndicatorFor(kProgramme);
    auto other = PlayPauseIndicatorHelper::createPlayPauseIndicatorFor("UNHELD000000");
    EXPECT_EQ(shown(*mine), "paused:pause");
    playProgramme();
    EXPECT_EQ(shown(*mine), "playing:play");

    facade->pause();
    EXPECT_EQ(shown(*mine), "paused:play+play") << "it animates back";
    advance(morph());
    facade->play();
    EXPECT_EQ(shown(*mine), "playing:pause+pause");
    advance(morph());
    EXPECT_EQ(shown(*mine), "playing:play");
    EXPECT_EQ(shown(*other), "paused:pause") << "never moved";

    // Made while its programme is held but paused: at rest, not playing.
    facade->pause();
    advance(morph());
    auto late = PlayPauseIndicatorHelper::createPlayPauseIndicatorFor(kProgramme);
    EXPECT_EQ(shown(*late), "paused:pause");
    // Made while it plays: the one morph into playing.
    facade->play();
    advance(morph());
    // A new indicator begins as not playing and is then switched with animation, unlike the shared
    // one, which is made at rest in the player's state.
    auto playingNow = PlayPauseIndicatorHelper::createPlayPauseIndicatorFor(kProgramme);
    EXPECT_EQ(shown(*playingNow), "playing:pause+pause");
}

TEST_F(PlayPauseIndicatorHelperTest, AMoveFromOneProgrammeToAnotherSwitchesBothOnOneSignal) {
    playProgramme();
    auto a = PlayPauseIndicatorHelper::createPlayPauseIndicatorFor(kProgramme);
    auto b = PlayPauseIndicatorHelper::createPlayPauseIndicatorFor("SAMT202612021130");
    advance(morph());
    ASSERT_EQ(shown(*a), "playing:play");
    // Counted once the start has settled. The new id is set first and playPauseUpdated() then
    // signals, so an increase of 1 shows that both indicators moved on the same signal.
    const int before = changes;
    facade->setCurrentProgramId(std::string("SAMT202612021130"));
    facade->playPauseUpdated();
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(shown(*a), "paused:play+play");
    EXPECT_EQ(shown(*b), "playing:pause+pause");

    // A released indicator leaves nothing behind that the next value reaches.
    std::weak_ptr<PlayPauseIndicatorView> gone = a;
    // This drops the last owning reference of the test, so the view expires only if its
    // subscription does not own it.
    a.reset();
    EXPECT_TRUE(gone.expired());
    facade->playPauseUpdated();
    advance(morph());
    EXPECT_EQ(shown(*b), "playing:play");
}

TEST_F(PlayPauseIndicatorHelperTest, TheSharedIndicatorFollowsWhateverPlaysFromTheStateAtItsMaking) {
    playProgramme();
    // Made while the player plays, it shows playing at once.
    const auto& helper = PlayPauseIndicatorHelper::shared();
    const auto& shared = helper->sharedPlayPauseIndicatorWithSubscription();
    EXPECT_EQ(shown(*shared), "playing:play");
    EXPECT_EQ(helper->sharedPlayPauseIndicatorWithSubscription(), shared) << "the same view every time";
    EXPECT_EQ(PlayPauseIndicatorHelper::shared(), helper);

    facade->pause();
    advance(morph());
    EXPECT_EQ(shown(*shared), "paused:pause");
    // Any item counts: it reads only whether the player plays.
    facade->setCurrentProgramId(std::nullopt);
    facade->play();
    EXPECT_EQ(shown(*shared), "playing:pause+pause");
    advance(morph());
    EXPECT_EQ(shown(*shared), "playing:play");
}

}  // namespace
}  // namespace radio
