/*
 * Checks the order in which controllers hear life-cycle calls while they are shown, pushed,
 * popped, presented, embedded and dismissed, and the state they report afterwards. Pages made by
 * the fixture write into one shared log, so calls to different controllers can be compared as a
 * single sequence. A test starts a change, compares the log, moves time on with advance() and
 * compares again; what is logged before advance() and what comes after it are both part of the
 * expectation. The slide classes add their own entries to the same log, which places a custom
 * animation among the calls. The last test leaves the log aside and covers interface files and the
 * status bar.
 */
#include "ui/AnimatedTransitioning.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PercentDrivenInteractiveTransition.h"
#include "ui/TransitionContext.h"
#include "ui/TransitioningDelegate.h"
#include "ui/ViewController.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/SystemConsole.h"
#include "support/RadioTest.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// Writes each life-cycle call as "Name call".
class Page : public ViewController {
    UI_CONTROLLER_CLASS(Page)
public:
    std::string name;
    // Not owned. It stays null on pages made without screen(), and note() then writes nothing.
    Log* log = nullptr;
    StatusBarStyle style = StatusBarStyle::Default;
    // Weak because the view tree owns the label; the outlet alone does not keep it alive, so
    // readers must lock it first.
    std::weak_ptr<Label> heading;
    void note(const std::string& what) {
        if (log) log->push_back(name + " " + what);
    }
    void viewDidLoad() override { note("load"); }
    // Empty until the first viewWillAppear and overwritten by later ones. Comparing it with a
    // rectangle fails while it is empty, so such a check also proves that the call came.
    std::optional<gfx::Rect> frameWhenAppearing;
    void viewWillAppear(bool) override {
        frameWhenAppearing = view()->frame();
        note("willAppear");
    }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    // A null parent means the controller is leaving its container. The log marks that as "(none)",
    // so entering and leaving cannot be mistaken for each other.
    void willMoveToParentViewController(ViewController* p) override { note(p ? "willMove" : "willMove(none)"); }
    void didMoveToParentViewController(ViewController* p) override { note(p ? "didMove" : "didMove(none)"); }
    StatusBarStyle preferredStatusBarStyle() const override { return style; }
};
// Ties the outlet name "heading" to the field, which lets an interface file fill it in. The class
// name given here is also the one that the default interface file and the console message are
// checked against.
UI_DEFINE_CONTROLLER_CLASS(Page, ViewController,
    cls.connections().outlet("heading", &Page::heading);
)

class ViewControllerTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        // Overriding SetUp() replaces the base version, so it has to be called by hand, and it
        // comes before the window is made.
        RadioTest::SetUp();
        window = Window::makeWithScreenBounds();
    }
    // Name and log are set before anything asks for the view. Views load on first use, so a later
    // assignment could lose the "load" entry or write it without a name.
    std::shared_ptr<Page> screen(const std::string& name) {
        auto s = ViewController::make<Page>();
        s->name = name;
        s->log = &log;
        return s;
    }
    // Shows the controller as the window's root and lets it appear.
    void show(const std::shared_ptr<ViewController>& root) {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        advance(0);
        // The calls of this first appearance are dropped, so a test that uses show() compares just
        // what its own steps cause.
        log.clear();
    }
    std::shared_ptr<Window> window;
    Log log;
};

// Takes the three steps apart: setting the root loads the view, making the window visible sends
// willAppear within the call, and didAppear waits for the run loop, which advance(0) turns without
// letting time pass.
TEST_F(ViewControllerTest, TheWindowsRootAppearsOnTheNextTurn) {
    auto a = screen("A");
    window->setRootViewController(a);
    EXPECT_EQ(log, Log{"A load"}) << "the view loads when the window takes it";
    window->makeKeyAndVisible();
    EXPECT_EQ(log, (Log{"A load", "A willAppear"}));
    advance(0);
    EXPECT_EQ(log, (Log{"A load", "A willAppear", "A didAppear"}));
    EXPECT_EQ(a->view()->window(), window.get());
    EXPECT_EQ(a->appearState(), AppearState::Appeared);
}

// Follows one stack through an animated push and pop, a push without animation, and a change that
// arrives while another is still running.
TEST_F(ViewControllerTest, PushAndPopInThePlatformsOrder) {
    auto a = screen("A"), b = screen("B");
    auto nav = NavigationController::withRootViewController(a);
    // The cast holds because every controller put on this stack is a Page. Another kind of
    // controller here would make reading the name undefined.
    nav->will_show = [&](NavigationController&, ViewController& c, bool) { log.push_back("willShow " + static_cast<Page&>(c).name); };
    nav->did_show = [&](NavigationController&, ViewController& c, bool) { log.push_back("didShow " + static_cast<Page&>(c).name); };
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    advance(0);
    // The root hears both parent calls before its view loads. A pushed page differs: its didMove
    // comes after the transition, next to last in the log.
    EXPECT_EQ(log, (Log{"A willMove", "A didMove", "A load", "willShow A", "A willAppear", "A didAppear", "didShow A"}));

    log.clear();
    nav->pushViewController(b, true);
    // B's view loads inside the transition, after A has been told that it will disappear. The
    // will_show callback therefore runs before B has a view, and code in it should not count on
    // one being loaded.
    EXPECT_EQ(log, (Log{"B willMove", "willShow B", "A willDisappear", "B load", "B willAppear"}));
    EXPECT_EQ(nav->topViewController(), b) << "the stack changes at once";
    EXPECT_TRUE(b->isMovingToParentViewController());
    // Stops just short of the end. The count is still the five entries from above, so nothing
    // completes early; the remaining 0.01 then brings the other four.
    advance(NavigationController::kTransitionDuration - 0.01);
    EXPECT_EQ(log.size(), 5u);
    advance(0.01);
    EXPECT_EQ(log, (Log{"B willMove", "willShow B", "A willDisappear", "B load", "B willAppear", "A didDisappear",
                        "B didAppear", "B didMove", "didShow B"}));
    // The covered page stays on the stack, but its view is taken out of the hierarchy until the
    // page is shown again.
    EXPECT_EQ(a->view()->superview(), nullptr);
    EXPECT_EQ(b->navigationController(), nav.get());
    ASSERT_NE(nav->navigationBar().backButton(), nullptr);

    log.clear();
    // The pop returns the removed page at once, while B hears didMove(none) and loses its parent
    // when the transition ends.
    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    EXPECT_EQ(log, (Log{"B willMove(none)", "willShow A", "B willDisappear", "A willAppear"}));
    advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(log, (Log{"B willMove(none)", "willShow A", "B willDisappear", "A willAppear", "B didDisappear",
                        "A didAppear", "B didMove(none)", "didShow A"}));
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";

    // Without animation the transition still completes on the run loop.
    log.clear();
    nav->pushViewController(b, false);
    EXPECT_EQ(log.back(), "B willAppear");
    advance(0);
    EXPECT_EQ(log.back(), "didShow B");
    // A second change during a transition completes the first one first.
    log.clear();
    auto c = screen("C");
    // No time passes between the push and the pop, so the pop finds the push unfinished. The log
    // shows the push brought to its end, up to "didShow C", before the pop begins. B and C then
    // both hear willMove(none), in stack order, but only C gets willDisappear, since B was already
    // covered.
    nav->pushViewController(c, true);
    nav->popToRootViewControllerAnimated(true);
    EXPECT_EQ(log, (Log{"C willMove", "willShow C", "B willDisappear", "C load", "C willAppear", "B didDisappear",
                        "C didAppear", "C didMove", "didShow C", "B willMove(none)", "C willMove(none)", "willShow A",
                        "C willDisappear", "A willAppear"}));
    advance(1);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<ViewController>>{a}));
}

// A screen that is about to appear already stands where it will show, so
// that it can lay itself out for its size.
TEST_F(ViewControllerTest, AScreenHasItsFrameWhenItHearsThatItAppears) {
    auto a = screen("A");
    auto nav = NavigationController::withRootViewController(a);
    show(nav);
    const gfx::Rect content = a->view()->frame();
    // Guards the test itself. If the content area had the same size as the frame set below, the
    // later checks would pass even when no layout had taken place.
    ASSERT_NE(content, gfx::Rect(0, 0, 320, 568));
    for (bool animated : {false, true}) {
        auto b = screen("B");
        b->view()->setFrame(gfx::Rect(0, 0, 320, 568));  // its interface file's size
        // Replaces the whole stack. The second pass finds B and C of the first pass there, and
        // this call brings it back to a single page before the next push.
        nav->setViewControllers({b}, animated);
        EXPECT_EQ(b->frameWhenAppearing, content) << (animated ? "animated" : "at once");
        // Lets the change finish, so that the push below starts from a settled stack instead of
        // cutting a transition short.
        advance(1);
        auto c = screen("C");
        c->view()->setFrame(gfx::Rect(0, 0, 320, 568));
        nav->pushViewController(c, animated);
        EXPECT_EQ(c->frameWhenAppearing, content) << (animated ? "pushed, animated" : "pushed at once");
        advance(1);
    }
}

// Runs the same drag three times: too short, long enough, and with nothing left to pop. The second
// run also shows that a cancelled pop leaves the gesture usable.
TEST_F(ViewControllerTest, TheInteractivePopFollowsTheFingerFromTheLeftEdge) {
    auto a = screen("A"), b = screen("B");
    auto nav = NavigationController::withRootViewController(a);
    show(nav);
    nav->pushViewController(b, false);
    // Completes the push, so that the drag meets a settled stack of two pages and its calls are
    // the first in the log.
    advance(0);
    log.clear();
    auto edgeDrag = [&](double toX) {
        auto t = TouchDriver::down(*window, {5, 300});
        // Five equal steps from x = 5. With toX = 100 a step is (100 - 5) / 5 = 19, so the finger
        // passes 24, 43, 62 and 81 and reaches 100 at 0.25 s.
        for (int i = 1; i <= 5; ++i) TouchDriver::move(t, {5 + (toX - 5) * i / 5, 300}, 0.05 * i);
        TouchDriver::move(t, {toX, 300}, 0.5);  // held still: no speed at the release
        TouchDriver::up(t, 0.5);
    };
    edgeDrag(100);  // not half the width: the pop is cancelled
    EXPECT_EQ(log, (Log{"B willMove(none)", "B willDisappear", "A willAppear"}));
    advance(NavigationController::kTransitionDuration);
    // Cancelling undoes what was announced: A, which had heard willAppear, goes through both
    // disappear calls, B appears again, and a didMove with its old parent answers the earlier
    // willMove(none).
    EXPECT_EQ(log, (Log{"B willMove(none)", "B willDisappear", "A willAppear", "A willDisappear", "A didDisappear",
                        "B willAppear", "B didAppear", "B didMove"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(b->view()->window(), window.get());

    log.clear();
    edgeDrag(300);
    advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(log, (Log{"B willMove(none)", "B willDisappear", "A willAppear", "B didDisappear", "A didAppear",
                        "B didMove(none)"}));
    EXPECT_EQ(nav->topViewController(), a);

    log.clear();
    edgeDrag(300);  // at the root there is nothing to pop
    advance(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(ViewControllerTest, PresentAndDismissInThePlatformsOrder) {
    auto root = screen("R"), modal = screen("M");
    show(root);
    root->presentViewController(modal, true, [&] { log.push_back("presented"); });
    EXPECT_EQ(log, (Log{"M load", "R willDisappear", "M willAppear"}));
    EXPECT_TRUE(modal->isBeingPresented());
    advance(ViewController::kPresentationDuration);
    // The incoming controller hears didAppear before the outgoing one hears didDisappear. A push
    // has these two the other way round. The completion block runs after both.
    EXPECT_EQ(log, (Log{"M load", "R willDisappear", "M willAppear", "M didAppear", "R didDisappear", "presented"}));
    EXPECT_EQ(root->view()->window(), nullptr) << "a full-screen presentation takes the presenter out of the window";
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root.get());

    log.clear();
    // Called on the presented controller, which presents nothing itself, so it is the one that
    // goes away and its presenter returns.
    modal->dismissViewControllerAnimated(true, [&] { log.push_back("dismissed"); });
    EXPECT_EQ(log, (Log{"M willDisappear", "R willAppear"}));
    // The presenter's view is back in the window as soon as the dismissal starts, before any time
    // passes, so that it can be seen during the animation.
    EXPECT_EQ(root->view()->window(), window.get());
    advance(ViewController::kPresentationDuration);
    EXPECT_EQ(log, (Log{"M willDisappear", "R willAppear", "R didAppear", "M didDisappear", "dismissed"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->view()->window(), nullptr);

    // Over the full screen the presenter stays and hears nothing.
    log.clear();
    // The same modal is used again. Its view is already loaded, so "M load" is missing from the
    // log this time.
    modal->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
    modal->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    root->presentViewController(modal, false);
    advance(0);
    EXPECT_EQ(log, (Log{"M willAppear", "M didAppear"}));
    EXPECT_EQ(root->view()->window(), window.get());
    root->dismissViewControllerAnimated(false);
    advance(0);
    EXPECT_EQ(log, (Log{"M willAppear", "M didAppear", "M willDisappear", "M didDisappear"}));
}

TEST_F(ViewControllerTest, AModalOverTheRootIsTheVisibleControllerAndBlocksAnotherPresentation) {
    // A root controller holding a navigation stack, as the phone shell has it.
    auto root = screen("Root"), front = screen("Front"), modal = screen("Modal"), other = screen("Other");
    auto nav = NavigationController::withRootViewController(front);
    // Embedding takes three steps: add the child, add its view, then report didMove. The last is
    // the caller's job, as addChildViewController() sends just willMove.
    root->addChildViewController(nav);
    root->view()->addSubview(nav->view());
    nav->didMoveToParentViewController(root.get());
    show(root);
    EXPECT_EQ(front->appearState(), AppearState::Appeared) << "appearance reaches the stack's top";
    EXPECT_EQ(nav->visibleViewController(), front);

    // Front sits inside the navigation stack, inside root. Neither defines a presentation context,
    // so the presentation climbs to root, and root is what the modal reports as its presenter.
    front->presentViewController(modal, true);  // goes to the outermost controller
    advance(1);
    EXPECT_EQ(modal->presentingViewController(), root.get());
    EXPECT_EQ(nav->visibleViewController(), modal) << "a controller presented over the root counts as visible";
    EXPECT_EQ(nav->topViewController(), front);
    EXPECT_EQ(front->presentedViewController(), modal) << "asked of a child, the ancestor's presentation";
    EXPECT_EQ(front->appearState(), AppearState::Disappeared);

    // Empties the console so that the message found below can only come from this attempt.
    base::SystemConsole::clear();
    // A refused presentation also drops its completion block. A caller that waits for the block
    // would wait forever, which is why the log is searched for "never".
    root->presentViewController(other, true, [&] { log.push_back("never"); });
    advance(1);
    EXPECT_TRUE(base::SystemConsole::contains("Attempt to present <Page> on <Page> which is already presenting <Page>"));
    EXPECT_EQ(other->presentingViewController(), nullptr);
    EXPECT_EQ(std::count(log.begin(), log.end(), "never"), 0);

    modal->presentViewController(other, false);  // a presented controller may present in turn
    advance(0);
    EXPECT_EQ(nav->visibleViewController(), other);
    // The chain is now root, modal, other. Dismissing from root takes down everything above it, so
    // front appears again without a separate dismissal of the topmost one.
    root->dismissViewControllerAnimated(true);  // dismisses both
    advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(other->appearState(), AppearState::Disappeared);
    EXPECT_EQ(modal->appearState(), AppearState::Disappeared);
    EXPECT_EQ(front->appearState(), AppearState::Appeared);
    EXPECT_EQ(nav->visibleViewController(), front);
}

// An animator that records what the context gives it and completes after
// its own duration.
class SlideAnimator : public AnimatedTransitioning {
public:
    Log* log;
    explicit SlideAnimator(Log* l) : log(l) {}
    // Has to agree with the time given to View::animate() below; the tests advance by the same
    // 0.3.
    double transitionDuration(const TransitionContext*) const override { return 0.3; }
    void animateTransition(TransitionContext& ctx) override {
        auto to = ctx.viewForKey(TransitionKey::To);
        log->push_back("animate " + static_cast<Page&>(*ctx.viewControllerForKey(TransitionKey::From)).name + " to " +
                       static_cast<Page&>(*ctx.viewControllerForKey(TransitionKey::To)).name);
        // A presented view has no superview yet and must be added. On dismissal the target is the
        // presenter's view, which a custom presentation left in place, so it is not moved into the
        // container.
        if (!to->superview()) ctx.containerView().addSubview(to);
        // The completion block runs after this method has returned. Holding a shared pointer keeps
        // the context alive until then; capturing ctx by reference would not.
        auto context = ctx.shared_from_this();
        // Reports the end to the context, passing false for a cancelled transition. The same flag
        // comes back in animationEnded() and decides between "ended" and "ended cancelled".
        View::animate(0.3, [&] { to->setAlpha(1); }, [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
    }
    void animationEnded(bool completed) override { log->push_back(completed ? "ended" : "ended cancelled"); }
};

class SlideDelegate : public TransitioningDelegate {
public:
    Log* log;
    // Null means that the presentation runs by itself, as in the first part of the test. The test
    // puts in a new object for each interactive run.
    std::shared_ptr<PercentDrivenInteractiveTransition> interaction;
    explicit SlideDelegate(Log* l) : log(l) {}
    std::shared_ptr<AnimatedTransitioning> animationControllerForPresentedController(ViewController&, ViewController&,
                                                                                    ViewController&) override {
        return std::make_shared<SlideAnimator>(log);
    }
    std::shared_ptr<AnimatedTransitioning> animationControllerForDismissedController(ViewController&) override {
        return std::make_shared<SlideAnimator>(log);
    }
    std::shared_ptr<InteractiveTransitioning> interactionControllerForPresentation(AnimatedTransitioning&) override {
        return interaction;
    }
};

TEST_F(ViewControllerTest, OverTheCurrentContextOfAControllerThatDefinesIt) {
    auto root = screen("Root"), page = screen("Page"), sheet = screen("Sheet");
    root->addChildViewController(page);
    root->view()->addSubview(page->view());
    // Placed away from the top edge, so that a sheet laid over the page can be told from one laid
    // over root.
    page->view()->setFrame(gfx::Rect(0, 100, 375, 300));
    page->didMoveToParentViewController(root.get());
    // Marks the page as the place where an over-current-context presentation stops climbing. In
    // the test above no controller sets this, and the modal ends up on root.
    page->setDefinesPresentationContext(true);
    show(root);
    sheet->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
    page->presentViewController(sheet, false);
    advance(0);
    EXPECT_EQ(sheet->presentingViewController(), page.get()) << "the context, not the outermost controller";
    EXPECT_EQ(sheet->view()->convertRect(sheet->view()->bounds(), nullptr), gfx::Rect(0, 100, 375, 300)) << "over the page only";
    EXPECT_EQ(page->appearState(), AppearState::Appeared);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(ViewControllerTest, CustomAndInteractiveTransitions) {
    auto root = screen("R"), player = screen("P");
    show(root);
    auto delegate = std::make_shared<SlideDelegate>(&log);
    player->setModalPresentationStyle(ModalPresentationStyle::Custom);
    player->setTransitioningDelegate(delegate);
    root->presentViewController(player, true, [&] { log.push_back("presented"); });
    EXPECT_EQ(log, (Log{"P load", "P willAppear", "animate R to P"})) << "custom: the presenter stays";
    advance(0.3);
    // At the end the presented controller hears didAppear first, then the completion block runs,
    // and the animator is told last.
    EXPECT_EQ(log, (Log{"P load", "P willAppear", "animate R to P", "P didAppear", "presented", "ended"}));
    root->dismissViewControllerAnimated(true);
    advance(0.3);
    EXPECT_EQ(log.back(), "ended");
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Driven by a finger: the animation has run, but the transition waits.
    log.clear();
    delegate->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    root->presentViewController(player, true, [&] { log.push_back("presented"); });
    delegate->interaction->updateInteractiveTransition(0.3);
    // Far longer than the animator's 0.3 s, and still nothing is added to the log: an interactive
    // transition also needs finish or cancel from its driver.
    advance(1);
    EXPECT_EQ(log, (Log{"P willAppear", "animate R to P"}));
    // The animator is already done, so cancelling ends the transition within this call. P had
    // heard willAppear but not didAppear, and is now led out through both disappear calls;
    // "presented" is not logged.
    delegate->interaction->cancelInteractiveTransition();
    EXPECT_EQ(log, (Log{"P willAppear", "animate R to P", "P willDisappear", "P didDisappear", "ended cancelled"}));
    EXPECT_EQ(root->presentedViewController(), nullptr) << "a cancelled presentation leaves nothing presented";
    EXPECT_EQ(player->view()->window(), nullptr);

    log.clear();
    delegate->interaction = std::make_shared<PercentDrivenInteractiveTransition>();
    root->presentViewController(player, true, [&] { log.push_back("presented"); });
    delegate->interaction->updateInteractiveTransition(0.8);
    // The reverse of the case above: the driver is done first and the animator still has 0.3 s to
    // run. The transition completes when both are through.
    delegate->interaction->finishInteractiveTransition();
    EXPECT_EQ(log.back(), "animate R to P") << "finishing waits for the animator";
    advance(0.3);
    EXPECT_EQ(log, (Log{"P willAppear", "animate R to P", "P didAppear", "presented", "ended"}));
}

// The parent is already visible, so adding the child's view runs load, willAppear and didAppear on
// the spot, without advance(). On the way in the container sends willMove and the caller didMove;
// on the way out the caller sends willMove(nullptr) and the container didMove.
TEST_F(ViewControllerTest, ChildrenFollowTheirViewsInAndOutOfAVisibleParent) {
    auto parent = screen("Parent"), child = screen("Child");
    show(parent);
    parent->addChildViewController(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent.get());
    EXPECT_EQ(log, (Log{"Child willMove", "Child load", "Child willAppear", "Child didAppear", "Child didMove"}));
    log.clear();
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(log, (Log{"Child willMove(none)", "Child willDisappear", "Child didDisappear", "Child didMove(none)"}));
    EXPECT_TRUE(parent->childViewControllers().empty());
}

TEST_F(ViewControllerTest, ViewsFromInterfaceFilesAndTheStatusBar) {
    const std::string dir = base::FileSystem::join(home(), "bundle");
    base::FileSystem::createDirectories(base::FileSystem::join(dir, "interface"));
    // The file carries the class's name, which is how a page made without a name finds it. The
    // owner's outlets connect both the controller's view and the heading field.
    base::FileSystem::writeFileAtomically(base::FileSystem::join(dir, "interface/Page.json"),
        R"({"objects": [{"class": "View", "id": "root", "frame": [0, 0, 375, 667],
              "subviews": [{"class": "Label", "id": "title", "properties": {"text": "Hello"}}]}],
            "owner": {"outlets": {"view": "root", "heading": "title"}}})");
    auto bundle = std::make_shared<base::Bundle>(dir);
    auto fromFile = ViewController::make<Page>(std::nullopt, bundle);
    EXPECT_EQ(fromFile->nibName(), std::optional<std::string>("Page")) << "named after its class";
    EXPECT_FALSE(fromFile->isViewLoaded()) << "loaded on first use";
    fromFile->loadViewIfNeeded();
    ASSERT_NE(fromFile->heading.lock(), nullptr);
    EXPECT_EQ(fromFile->heading.lock()->text(), "Hello");
    EXPECT_EQ(fromFile->view()->owningController(), fromFile.get());

    // An explicit name is not checked when the controller is made. The failure shows when the view
    // is first asked for, and the controller still gets a usable view.
    auto missing = ViewController::make<Page>(std::string("NoSuchFile"), bundle);
    EXPECT_NE(missing->view(), nullptr) << "a plain view, and a console line";
    EXPECT_TRUE(base::SystemConsole::contains("NoSuchFile"));
    EXPECT_EQ(ViewController::make<Page>()->nibName(), std::nullopt) << "no file in the main bundle";

    auto root = screen("Root");
    root->style = StatusBarStyle::LightContent;
    show(root);
    EXPECT_EQ(Screen::main()->statusBarStyle(), StatusBarStyle::LightContent);
    auto dark = screen("Dark");
    dark->style = StatusBarStyle::DarkContent;
    // Presented with the default full-screen style, so the dark page takes the status bar over
    // from root, which had set it to light.
    root->presentViewController(dark, false);
    advance(0);
    EXPECT_EQ(Screen::main()->statusBarStyle(), StatusBarStyle::DarkContent) << "the full-screen presented controller decides";
}

}  // namespace
}  // namespace ui
