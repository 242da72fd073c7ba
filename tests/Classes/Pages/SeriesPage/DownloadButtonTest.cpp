/*
 * Drives the download button through its three states and compares what is on show with short
 * strings. setState() changes the state, advance() moves time on so that a morph can end, and
 * shown() condenses the state, the visible icon and the ring into text such as "stop:stop ring".
 * Taps write to the fixture's log through the four callbacks set in button(), so the log tells
 * which action followed the tap. Further tests look at rendered pixels, at the animations' own
 * frames and at a bundle with one animation left out.
 */
#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"

#include "Classes/Pages/SeriesPage/BundleWithoutAnimation.h"

#include "base/SystemConsole.h"
#include "gfx/VectorAnimation.h"
#include "ui/AnimationView.h"
#include "ui/ProgressRingView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "support/RadioTest.h"

#include <cmath>
#include <string>
#include <vector>

namespace radio {
namespace {

using State = DownloadButtonState;

// The morph of each download animation.
double morph() { return gfx::VectorAnimation::named("download-stop").value()->duration(); }

class DownloadButtonTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        window = ui::Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        RadioTest::TearDown();
    }
    // A button on the screen whose callbacks write to the log.
    std::shared_ptr<DownloadButtonAndProgressView> button() {
        auto b = ui::View::make<DownloadButtonAndProgressView>(gfx::Rect(100, 100, 40, 40));
        window->addSubview(b);
        b->setOnTap([this] { log.push_back("tap"); });
        b->setOnDownload([this] { log.push_back("download"); });
        b->setOnCancelDownload([this] { log.push_back("cancel"); });
        b->setOnDelete([this] { log.push_back("delete"); });
        return b;
    }
    bool tap(DownloadButtonAndProgressView& b) { return ui::TouchDriver::tap(b); }

    // The state on show: the state, its view ("+" while it plays, "<" when
    // backwards), and the ring ("ring" shown, "-" hidden).
    static std::string shown(const DownloadButtonAndProgressView& b) {
        // Indexed by the state's number and, below, by the position in animationViews(); both run
        // download, stop, trash. StatusesGiveTheirStates pins the numbers 0, 1 and 2, since a
        // reordered enum would make these strings name the wrong states.
        const char* names[] = {"download", "stop", "trash"};
        std::string out = std::string(names[int(b.currentState())]) + ":";
        int visible = 0;
        for (std::size_t i = 0; i < b.animationViews().size(); ++i) {
            const auto& v = *b.animationViews()[i];
            if (v.isHidden()) continue;
            ++visible;
            out += names[i];
            // A playing view gets a sign and no progress; a still one gets its progress only when
            // that is not 0. So a plain "download:download" also says that the arrow rests at the
            // start of its morph.
            if (v.isAnimationPlaying()) out += v.animationSpeed() < 0 ? "<" : "+";
            else if (v.currentProgress() != 0) out += "@" + std::to_string(v.currentProgress());
        }
        // This note and the next appear in no expected string, so a comparison fails when two
        // icons show at once or the current view is not the state's.
        if (visible != 1) out += " (" + std::to_string(visible) + " shown)";
        if (b.currentAnimationView() != b.animationViews()[std::size_t(b.currentState())]) out += " (current view differs)";
        const auto& ring = *b.progressView();
        // Compared exactly, with the values as set even while the ring is still moving: alpha 1
        // and no transform is shown, a scale of 0.1 is hidden. The hidden alpha is 0.01 when set
        // without animation and 0 after an animated hide; other mixtures give "ring?".
        if (ring.alpha() == 1 && ring.transform().isIdentity()) out += " ring";
        else if (ring.transform().a == 0.1 && (ring.alpha() == 0.01 || ring.alpha() == 0)) out += " -";
        else out += " ring?";
        return out;
    }

    std::shared_ptr<ui::Window> window;
    std::vector<std::string> log;
};

TEST_F(DownloadButtonTest, StatusesGiveTheirStates) {
    static_assert(downloadButtonStateForStatus(DownloadStatus::Downloaded) == State::downloadFinished);
    static_assert(downloadButtonStateForStatus(DownloadStatus::InProgress) == State::downloading);
    static_assert(downloadButtonStateForStatus(DownloadStatus::NotDownloaded) == State::notDownloaded);
    EXPECT_EQ(int(State::notDownloaded), 0);
    EXPECT_EQ(int(State::downloading), 1);
    EXPECT_EQ(int(State::downloadFinished), 2);
}

TEST_F(DownloadButtonTest, AFreshButtonShowsTheDownloadIconAndATapAsksToDownload) {
    auto b = button();
    EXPECT_EQ(shown(*b), "download:download -");
    EXPECT_EQ(b->progressView()->alpha(), 0.01);
    EXPECT_EQ(b->animationViews(), (std::vector<std::shared_ptr<ui::AnimationView>>{
                                       b->initialAnimationView(), b->downloadingAnimationView(),
                                       b->downloadFinishedAnimationView()}));
    EXPECT_EQ(b->initialAnimationView()->animationName(), "download-stop");
    EXPECT_EQ(b->downloadingAnimationView()->animationName(), "stop-trash");
    EXPECT_EQ(b->downloadFinishedAnimationView()->animationName(), "trash-download");
    EXPECT_EQ(b->subviews().back(), b->progressView()) << "the ring over the icons";
    b->layoutIfNeeded();
    EXPECT_EQ(b->progressView()->bounds().size, (gfx::Size{40, 40}));
    EXPECT_EQ(b->progressView()->center(), (gfx::Point{20, 20}));
    EXPECT_EQ(b->initialAnimationView()->frame(), gfx::Rect(0, 0, 40, 40)) << "centred, at the animation's size";
    // The ring counts to one and says nothing; the button names nothing itself.
    EXPECT_EQ(b->progressView()->maxValue(), 1.0);
    EXPECT_TRUE(b->subviews().size() == 4u);
    EXPECT_FALSE(b->accessibilityLabel());
    EXPECT_FALSE(b->accessibilityHint());
    EXPECT_FALSE(b->explicitAccessibilityTraits());

    ASSERT_TRUE(tap(*b));
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "download"}));
    EXPECT_TRUE(b->initWithCoder()) << "an interface file cannot make one";
}

TEST_F(DownloadButtonTest, AnAnimatedChangeTakesEffectWhenItsMorphEndsAndTapsMeanwhileAreLetGo) {
    auto b = button();
    b->setState(State::downloading, true);
    EXPECT_EQ(shown(*b), "download:download+ -") << "the arrow morphs; the state is still the old one";
    EXPECT_TRUE(b->isChangingState());
    // The touch is delivered, hence true, but the button does not call onTap while it is changing,
    // so not even "tap" is logged.
    ASSERT_TRUE(tap(*b));
    EXPECT_TRUE(log.empty()) << "a second tap cannot ask for the download again";
    advance(morph());
    EXPECT_EQ(shown(*b), "stop:stop ring");
    EXPECT_FALSE(b->layer()->animationKeys().size() > 0) << "the ring's springs run on its own layer";
    EXPECT_EQ(b->progressView()->layer()->animationKeys(), std::vector<std::string>{"progressHidden"});
    ASSERT_TRUE(tap(*b));
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "cancel"}));

    b->setState(State::downloadFinished, true);
    advance(morph());
    EXPECT_EQ(shown(*b), "trash:trash -");
    log.clear();
    ASSERT_TRUE(tap(*b));
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "delete"}));

    // From finished, with animation, the bin morphs into the arrow first.
    b->setState(State::notDownloaded, true);
    EXPECT_EQ(shown(*b), "trash:trash+ -");
    advance(morph());
    EXPECT_EQ(shown(*b), "download:download -");
}

// The animated changes in the test above keep the old state until the morph is over; a cancel sets
// notDownloaded first and then plays download-stop from progress 1 back to its start. It does so
// with animated false too: the flag decides only how the ring hides, with one running animation
// and alpha 0, or with none and alpha 0.01.
TEST_F(DownloadButtonTest, ACancelTakesEffectAtOnceAndPlaysTheDownloadMorphBackwards) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        auto b = button();
        b->setState(State::downloading, false);
        ASSERT_EQ(shown(*b), "stop:stop ring");
        b->setState(State::notDownloaded, animated);
        EXPECT_EQ(shown(*b), "download:download< -");
        EXPECT_NEAR(b->initialAnimationView()->currentProgress(), 1, 1e-6) << "from the stop square";
        EXPECT_EQ(b->progressView()->alpha(), animated ? 0.0 : 0.01);
        EXPECT_EQ(b->progressView()->layer()->animationKeys().size(), animated ? 1u : 0u);
        advance(morph());
        EXPECT_EQ(shown(*b), "download:download -");
        // A speed left negative would make the next download morph run backwards.
        EXPECT_EQ(b->initialAnimationView()->animationSpeed(), 1) << "forwards again";
    }
}

TEST_F(DownloadButtonTest, TheStateOnShowAgainReplaysItsMorphAndAnUnanimatedChangeIsImmediate) {
    auto b = button();
    b->setState(State::downloading, false);
    // The state is the same before and after, so only the morph shows: "stop+" while it plays,
    // then progress 0 again, as shown() adds no "@".
    b->setState(State::downloading, true);
    EXPECT_EQ(shown(*b), "stop:stop+ ring");
    advance(morph());
    EXPECT_EQ(shown(*b), "stop:stop ring") << "back at the stop square";

    b->setState(State::downloadFinished, false);
    EXPECT_EQ(shown(*b), "trash:trash -");
    b->setState(State::downloading, false);
    EXPECT_EQ(shown(*b), "stop:stop ring");
}

TEST_F(DownloadButtonTest, ALaterChangeWinsOverOneStillMorphing) {
    auto b = button();
    b->setState(State::downloading, false);
    // The download finishes (a morph to the bin), and a cancel comes meanwhile.
    b->setState(State::downloadFinished, true);
    advance(morph() / 2);
    b->setState(State::notDownloaded, true);
    // Half of the first morph is left when the cancel comes, so two full lengths outlast both it
    // and the backwards play. If the first one's end still took effect, the state would come out
    // as trash.
    advance(2 * morph());
    EXPECT_EQ(shown(*b), "download:download -");

    // An unanimated change during a morph stays.
    b->setState(State::downloading, true);
    advance(morph() / 2);
    // The morph under way leads from the arrow to the stop square; its end, half a length later,
    // must not put downloading over the finished state.
    b->setState(State::downloadFinished, false);
    advance(morph());
    EXPECT_EQ(shown(*b), "trash:trash -");
}

TEST_F(DownloadButtonTest, AfterReuseATapIsStillToldButTheActionsDoNothing) {
    auto b = button();
    b->setState(State::downloading, false);
    b->progressView()->setValue(0.4);
    // Drops the download, cancel and delete callbacks but keeps onTap, which is why the log below
    // has one "tap" for each of the three states and no action after it.
    b->prepareForReuse();
    EXPECT_EQ(shown(*b), "stop:stop ring") << "the state and the ring stay";
    EXPECT_EQ(b->progressView()->value(), 0.4);
    for (State s : {State::downloading, State::notDownloaded, State::downloadFinished}) {
        b->setState(s, false);
        advance(morph());  // a cancel still plays backwards
        ASSERT_TRUE(tap(*b));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "tap", "tap"}));
}

TEST_F(DownloadButtonTest, EachStateShowsItsIconAndTheRingItsValue) {
    auto b = button();
    b->layoutIfNeeded();
    // Nearly opaque and nearly black, so neither the ring's blue, with its b of 242, nor its pale
    // track can pass for an icon.
    auto dark = [](gfx::Pixel p) { return p.a > 200 && p.r < 80 && p.g < 80 && p.b < 80; };
    // Where the arrow's shaft and the bin's handle are; inside the square,
    // the bin and below the arrow's head; the lid's left end.
    const gfx::Point shaft{20, 11}, corner{15.5, 24.5}, lid{13, 13.5};
    // The three answers together tell the icons apart: arrow yes-no-no, square no-yes-no, bin
    // yes-yes-yes. The shaft alone would not do, as the arrow and the bin are both dark there.
    struct Case {
        State state;
        bool atShaft, atCorner, atLid;
    } cases[] = {
        {State::notDownloaded, true, false, false},
        {State::downloading, false, true, false},
        {State::downloadFinished, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.state));
        b->setState(c.state, false);
        auto picture = b->renderImage(2);
        EXPECT_EQ(dark(picture->pixelAtPoint(shaft)), c.atShaft);
        EXPECT_EQ(dark(picture->pixelAtPoint(corner)), c.atCorner);
        EXPECT_EQ(dark(picture->pixelAtPoint(lid)), c.atLid);
    }

    // The ring around the stop icon: the blue share from 12 o'clock, the
    // pale track beyond, no number inside.
    b->setState(State::downloading, false);
    // With a maximum of 1.0 the blue runs clockwise over half the ring. 3 o'clock is 0.25 of the
    // way round and so inside it, 9 o'clock is at 0.75 and so on the track.
    b->progressView()->setValue(0.5);
    auto picture = b->renderImage(2);
    const gfx::Pixel right = picture->pixelAtPoint({39, 20}), left = picture->pixelAtPoint({1, 20});
    EXPECT_TRUE(right.b > 200 && right.r < 60 && right.a > 200) << "#00B9F2 at 3 o'clock";
    EXPECT_TRUE(left.r > 200 && left.b > 230 && left.a > 200) << "#DEF6FE at 9 o'clock";
    EXPECT_EQ(picture->pixelAtPoint({20, 20}), b->downloadingAnimationView()->renderImage(2)->pixelAtPoint({20, 20}));
}

TEST_F(DownloadButtonTest, TheAnimationsMorphEachIconIntoTheNext) {
    // Each animation's last frame is the next one's first, so that a change
    // shows no jump; and each really moves.
    const std::pair<const char*, const char*> cycles[] = {
        {"download-stop", "stop-trash"}, {"stop-trash", "trash-download"}, {"trash-download", "download-stop"},
        {"pause", "pause-reverse"},      {"pause-reverse", "pause"},
    };
    auto frame = [](const char* name, bool last) {
        auto a = gfx::VectorAnimation::named(name).value();
        return a->frameImage(last ? a->frameCount() - 1 : 0, a->size(), 2);
    };
    // The largest alpha difference at one pixel, from 0 to 255; colour is left out. The loop
    // counts by x, so y must have at least as many pixels.
    auto difference = [](const gfx::ImagePtr& x, const gfx::ImagePtr& y) {
        int most = 0;
        for (std::size_t i = 0; i < x->pixels().size(); ++i)
            most = std::max(most, std::abs(int(x->pixels()[i].a) - int(y->pixels()[i].a)));
        return most;
    };
    for (const auto& [from, to] : cycles) {
        SCOPED_TRACE(from);
        // Above 200, some pixel went from almost clear to almost solid or back; below 8 leaves a
        // little room for rounding at soft edges.
        EXPECT_GT(difference(frame(from, false), frame(from, true)), 200) << "it moves";
        EXPECT_LT(difference(frame(from, true), frame(to, false)), 8) << "it ends where " << to << " begins";
    }
}

TEST_F(DownloadButtonTest, AMissingAnimationIsAConsoleLineAndTheButtonStillWorks) {
    // Comes before button(), so that the views look for their animations in the copy; the shared
    // objects are reset there, which drops what was read before. Only stop-trash is left out, so
    // morph() can still read download-stop.
    test::useBundleWithoutAnimation(home(), "stop-trash");
    auto b = button();
    EXPECT_TRUE(b->downloadingAnimationView()->loadError());
    EXPECT_TRUE(base::SystemConsole::contains("\"stop-trash\" cannot be shown"));
    b->setState(State::downloading, true);
    advance(morph());
    EXPECT_EQ(shown(*b), "stop:stop ring");
    b->setState(State::downloadFinished, true);
    // There is no length to wait for: advancing by 0 is enough for the change to take effect.
    advance(0);
    EXPECT_EQ(shown(*b), "trash:trash -") << "the missing morph ends at once";
    ASSERT_TRUE(tap(*b));
    EXPECT_EQ(log, (std::vector<std::string>{"tap", "delete"}));
}

}  // namespace
}  // namespace radio
