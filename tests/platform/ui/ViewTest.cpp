/*
 * Checks views on their own: resizing, geometry, the view tree, window hooks, class-wide
 * appearance, hit testing, accessibility and drawing. Most tests build a small tree by hand,
 * change one thing and read the result back at once, as none of this waits for the run loop. A
 * window is added just where being in one matters, namely for the move hooks, for appearance
 * settings and for hit testing.
 */
#include "ui/Accessibility.h"
#include "ui/Appearance.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

#include "base/NotificationCenter.h"
#include "support/RadioTest.h"

namespace ui {
namespace {

// Holds no state of its own; the tests build their own views on top of the base fixture.
class ViewTest : public radio::test::RadioTest {};

using gfx::Rect;

TEST_F(ViewTest, AutoresizingFollowsTheSuperviewsResize) {
    auto parent = View::make(Rect(0, 0, 300, 200));
    // A mask names the parts that may change, and they absorb the parent's growth of 100 x 50. For
    // "bottom bar" the top margin takes the 50, so y goes from 150 to 200, and the width takes the
    // 100, from 300 to 400. For "centred" two margins of 100 share 100, so x moves by 50 to 150.
    struct Case {
        const char* name;
        unsigned mask;
        Rect before;
        Rect after;  // when the parent grows by 100 x 50
    } cases[] = {
        {"fixed", Autoresizing::None, Rect(10, 10, 100, 50), Rect(10, 10, 100, 50)},
        {"flexible width", Autoresizing::FlexibleWidth, Rect(10, 10, 100, 50), Rect(10, 10, 200, 50)},
        {"pinned right", Autoresizing::FlexibleLeftMargin, Rect(190, 10, 100, 50), Rect(290, 10, 100, 50)},
        {"fills", Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight, Rect(0, 0, 300, 200), Rect(0, 0, 400, 250)},
        {"bottom bar", Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth, Rect(0, 150, 300, 50),
         Rect(0, 200, 400, 50)},
        // Two flexible parts share the growth by their sizes: margins 100 and 100.
        {"centred", Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin, Rect(100, 0, 100, 10),
         Rect(150, 0, 100, 10)},
    };
    std::vector<std::shared_ptr<View>> children;
    // Children are stored in the order of the table, because the checks below pair them with their
    // cases by index.
    for (const auto& c : cases) {
        auto v = View::make(c.before);
        v->setAutoresizingMask(c.mask);
        parent->addSubview(v);
        children.push_back(v);
    }
    parent->setFrame(Rect(0, 0, 400, 250));
    for (std::size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->frame(), cases[i].after) << cases[i].name;
    parent->setFrame(Rect(50, 50, 400, 250));
    EXPECT_EQ(children[1]->frame(), cases[1].after) << "a move without a resize changes nothing";
    parent->setAutoresizesSubviews(false);
    // With autoresizing off, even a strong shrink leaves the child 200 wide, which is now wider
    // than its parent.
    parent->setFrame(Rect(0, 0, 100, 100));
    EXPECT_EQ(children[1]->frame(), cases[1].after);
}

TEST_F(ViewTest, GeometryTransformsAndConversions) {
    auto root = View::make(Rect(0, 0, 320, 480));
    auto box = View::make(Rect(20, 30, 100, 50));
    root->addSubview(box);
    // The centre is the origin plus half the size: 20 + 50 = 70 and 30 + 25 = 55.
    EXPECT_EQ(box->center(), (gfx::Point{70, 55}));
    EXPECT_EQ(box->bounds(), Rect(0, 0, 100, 50));
    box->setTransform(gfx::AffineTransform::makeScale(2, 2));
    // The centre stays at (70, 55) while the size doubles to 200 x 100, so the origin becomes 70 -
    // 100 = -30 and 55 - 50 = 5. Bounds are in the view's own coordinates and do not change.
    EXPECT_EQ(box->frame(), Rect(-30, 5, 200, 100)) << "scaled about the centre";
    EXPECT_EQ(box->bounds(), Rect(0, 0, 100, 50));
    // Setting a transform replaces the earlier one instead of adding to it: the width is 100
    // again, and just the shift by 10 moves x from 20 to 30.
    box->setTransform(gfx::AffineTransform::identity().translate(10, 0).rotate(0));
    EXPECT_EQ(box->frame(), Rect(30, 30, 100, 50));
    // Back to no transform, as the shift would otherwise show up in the conversions below. They
    // expect the plain sums 20 + 5 = 25 and 30 + 5 = 35.
    box->setTransform({});
    auto inner = View::make(Rect(5, 5, 10, 10));
    box->addSubview(inner);
    EXPECT_EQ(inner->convertPoint({0, 0}, root.get()), (gfx::Point{25, 35}));
    EXPECT_EQ(root->convertRect(Rect(25, 35, 1, 1), inner.get()), Rect(0, 0, 1, 1));
    // The order matters: (1, 1) is doubled to (2, 2) and then shifted to (7, 2). Shifting first
    // would give x = (1 + 5) * 2 = 12.
    auto concat = gfx::AffineTransform::makeScale(2, 2).concat(gfx::AffineTransform::makeTranslation(5, 0));
    EXPECT_EQ(concat.apply(gfx::Point{1, 1}), (gfx::Point{7, 2})) << "scale, then translate";
}

TEST_F(ViewTest, SubviewOrderAndReparenting) {
    auto a = View::make(), b = View::make();
    auto x = View::make(), y = View::make(), z = View::make();
    a->addSubview(x);
    a->addSubview(y);
    // The order runs from back to front. It is z, x, y after this insert, x, y, z once z is
    // brought to the front, and y, x, z once y is sent to the back.
    a->insertSubview(z, 0);
    EXPECT_EQ(a->subviews(), (std::vector<std::shared_ptr<View>>{z, x, y}));
    a->bringSubviewToFront(z.get());
    EXPECT_EQ(a->subviews().back(), z);
    a->sendSubviewToBack(y.get());
    EXPECT_EQ(a->subviews().front(), y);
    EXPECT_EQ(a->layer()->sublayers().front(), y->layer()) << "layers follow the views";
    // Adding a view that already has a superview moves it, so a is left with two subviews.
    b->addSubview(x);
    EXPECT_EQ(x->superview(), b.get());
    EXPECT_EQ(a->subviews().size(), 2u);
    // Both calls would close a loop, a inside itself and b inside its own subview x. They are
    // ignored, and b stays without a superview.
    a->addSubview(a);
    x->addSubview(b);
    EXPECT_EQ(b->superview(), nullptr) << "no view inside itself";
    z->setTag(7);
    EXPECT_EQ(a->viewWithTag(7), z.get());
    EXPECT_EQ(a->viewWithTag(8), nullptr);
    std::weak_ptr<View> gone = y;
    // Removal comes first because it is called through y. After the reset no strong reference may
    // remain, in the view tree or among the layers, or the weak pointer would not expire.
    y->removeFromSuperview();
    y.reset();
    EXPECT_TRUE(gone.expired()) << "the superview held the only reference";
}

class HookView : public View {
public:
    // Must be set before the view is added anywhere, since the hooks write through it without
    // checking for null.
    std::vector<std::string>* log = nullptr;
    void willMoveToWindow(Window* w) override { log->push_back(w ? "will window" : "will leave window"); }
    void didMoveToWindow() override {
        View::didMoveToWindow();
        log->push_back(window() ? "did window" : "did leave window");
    }
    void didMoveToSuperview() override { log->push_back(superview() ? "did superview" : "did leave superview"); }
};

TEST_F(ViewTest, MoveHooksAndAppearanceOfTheExactClass) {
    std::vector<std::string> log;
    auto window = Window::makeWithScreenBounds();
    auto container = View::make();
    auto hook = View::make<HookView>();
    hook->log = &log;
    // The container is not in a window yet, so the superview hook is the one that fires.
    container->addSubview(hook);
    EXPECT_EQ(log, (std::vector<std::string>{"did superview"}));
    log.clear();
    // The hook view's own superview does not change here, yet it hears both window calls: they
    // travel down from the container to its subviews.
    window->addSubview(container);
    EXPECT_EQ(log, (std::vector<std::string>{"will window", "did window"}));
    log.clear();
    container->removeFromSuperview();
    EXPECT_EQ(log, (std::vector<std::string>{"will leave window", "did leave window"}));

    class SubLabel : public Label {};
    Appearance::set<Label>([](Label& l) { l.setTextColor(gfx::Color(1, 0, 0, 1)); });
    auto label = View::make<Label>();
    auto sub = View::make<SubLabel>();
    EXPECT_EQ(label->textColor(), gfx::Color::black()) << "only when shown";
    window->addSubview(label);
    window->addSubview(sub);
    EXPECT_EQ(label->textColor(), gfx::Color(1, 0, 0, 1));
    EXPECT_EQ(sub->textColor(), gfx::Color(1, 0, 0, 1)) << "a subclass without its own class description is a Label";
    // A colour set by hand has to survive leaving the window and coming back. If the class-wide
    // setting ran on each entry, the label would turn red again.
    label->setTextColor(gfx::Color::black());
    label->removeFromSuperview();
    window->addSubview(label);
    EXPECT_EQ(label->textColor(), gfx::Color::black()) << "applied once";
}

// The point (10, 10) lies in both views, and front wins because it was added later. The steps then
// rule out one view after another: front by hiding it, then by switching off its interaction, and
// back by zero alpha, until the window itself is hit. A point outside the window hits nothing.
TEST_F(ViewTest, HitTestingSkipsHiddenAndNonInteractiveViews) {
    auto window = Window::makeWithScreenBounds();
    auto back = View::make(Rect(0, 0, 100, 100));
    auto front = View::make(Rect(0, 0, 50, 50));
    window->addSubview(back);
    window->addSubview(front);
    EXPECT_EQ(window->hitTest({10, 10}), front.get());
    front->setHidden(true);
    EXPECT_EQ(window->hitTest({10, 10}), back.get());
    front->setHidden(false);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({10, 10}), back.get());
    back->setAlpha(0);
    EXPECT_EQ(window->hitTest({10, 10}), window.get());
    EXPECT_EQ(window->hitTest({-1, 10}), nullptr);
}

TEST_F(ViewTest, AccessibilityElementsNotificationsAndTheVoiceOverSetting) {
    auto root = View::make(Rect(0, 0, 320, 480));
    auto title = View::make<Label>();
    title->setText("Nyheter");
    auto hidden = View::make<Label>();
    hidden->setText("skjult");
    auto group = View::make();
    group->addSubview(hidden);
    // Hides what is inside the group as well, which is why its label is missing from the elements
    // below.
    group->setAccessibilityElementsHidden(true);
    root->addSubview(title);
    root->addSubview(group);
    EXPECT_EQ(title->accessibilityLabel(), "Nyheter") << "a label reads its text";
    title->setAccessibilityLabel("Overskrift");
    EXPECT_EQ(title->accessibilityLabel(), "Overskrift");
    EXPECT_EQ(Accessibility::elements(*root), std::vector<View*>{title.get()});
    auto modal = View::make();
    auto inside = View::make<Label>();
    inside->setText("dialog");
    modal->addSubview(inside);
    modal->setAccessibilityViewIsModal(true);
    // Title was listed a moment ago and drops out now, although nothing about it changed; its new
    // modal sibling shuts it out.
    root->addSubview(modal);
    EXPECT_EQ(Accessibility::elements(*root), std::vector<View*>{inside.get()}) << "a modal view hides its siblings";

    Accessibility::post(AccessibilityNotification::ScreenChanged, title);
    Accessibility::post(AccessibilityNotification::Announcement, std::string("Spiller Yox 1"));
    // Asserts instead of expects, because the next line reads the second entry. An exact count
    // also shows that the steps above posted nothing themselves.
    ASSERT_EQ(Accessibility::posted().size(), 2u);
    EXPECT_EQ(Accessibility::posted()[1].text, "Spiller Yox 1");
    EXPECT_TRUE(title->accessibilityElementIsFocused());

    int changes = 0;
    // The block captures the local counter by reference, so the observer must be removed before
    // the test returns. Otherwise a later change of the setting would write to a dead variable.
    base::NotificationCenter::defaultCenter()->addObserver(this, Accessibility::kVoiceOverStatusDidChangeNotification,
                                                           [&](const base::Notification&) { ++changes; });
    EXPECT_FALSE(Accessibility::isVoiceOverRunning());
    Accessibility::setVoiceOverRunning(true);
    EXPECT_TRUE(Accessibility::isVoiceOverRunning());
    EXPECT_EQ(changes, 1);
    base::NotificationCenter::defaultCenter()->removeObserver(this);
}

TEST_F(ViewTest, SnapshotsDrawTheLayerTree) {
    auto view = View::make(Rect(0, 0, 20, 10));
    view->setBackgroundColor(gfx::Color(0, 0, 1, 1));
    auto red = View::make(Rect(10, 0, 10, 10));
    red->setBackgroundColor(gfx::Color(1, 0, 0, 1));
    view->addSubview(red);
    // At scale 1 a pixel is a point. Red covers x from 10 to 20, so the pixel at 2 shows the blue
    // background and the one at 15 the red subview.
    auto image = view->renderImage(1);
    EXPECT_EQ(image->pixelAt(2, 5), (gfx::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(image->pixelAt(15, 5), (gfx::Pixel{255, 0, 0, 255}));
    auto snapshot = view->snapshotView();
    EXPECT_EQ(snapshot->bounds().size, (gfx::Size{20, 10}));
    ASSERT_TRUE(snapshot->layer()->contents());
    // The snapshot is still 20 points wide, but its image has 40 pixels, two for each point,
    // unlike the image above, whose scale was given by the caller.
    EXPECT_EQ(snapshot->layer()->contents()->pixelWidth(), 40) << "at the screen's scale";
}

}  // namespace
}  // namespace ui
