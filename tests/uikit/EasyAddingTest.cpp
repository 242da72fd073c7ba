/*
 * Stacks views inside a scroll view and checks that positions and content size stay in step. Each
 * push places a view at the current end of the content and extends it, so the content size is the
 * running total the next push starts from. The remaining tests change that stack, by new heights,
 * a swap or emptying, or pass scroll notices down to the components in it. Two of the operations
 * finish later, so their tests check the state both at once and after advance().
 */
#include "uikit/ComponentView.h"
#include "uikit/EasyAdding.h"

#include "support/RadioTest.h"
#include "ui/Label.h"

namespace radio {
namespace {

// A component that records the scroll notices it gets; it needs no file.
class NoticedView : public ComponentView {
    UI_VIEW_CLASS(NoticedView)
public:
    // Goes past ComponentView straight to ui::View, which skips the loading of an interface file
    // named after the class.
    void initWithFrame(const gfx::Rect& frame) override { ui::View::initWithFrame(frame); }
    // Holds plain pointers that are only compared. A null entry is a notice too: one sent without
    // data.
    std::vector<ui::View*> notices;
    void respondToParentScrollView(ui::View* scrollView) override { notices.push_back(scrollView); }
};
UI_DEFINE_VIEW_CLASS(NoticedView, ComponentView)

class EasyAddingTest : public radio::test::RadioTest {
protected:
    std::shared_ptr<ui::ScrollView> scroll = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    // The origin (5, 5) shows which coordinate a push overwrites: a vertical push replaces y and
    // leaves x at 5.
    static std::shared_ptr<ui::View> box(double w, double h) { return ui::View::make(gfx::Rect(5, 5, w, h)); }
};

TEST_F(EasyAddingTest, PushingStacksViewsAndKeepsTheContentSize) {
    auto a = EasyAdding::pushView(*scroll, box(100, 50));
    auto b = EasyAdding::pushView(*scroll, box(100, 30));
    EXPECT_EQ(a->frame().y(), 0);
    EXPECT_EQ(b->frame(), gfx::Rect(5, 50, 100, 30)) << "only the top edge moves";
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{320, 80})) << "the frame's width";
    EasyAdding::pushMargin(*scroll, 0);
    EXPECT_EQ(scroll->contentSize().height, 80);
    EXPECT_EQ(scroll->subviews().size(), 3u) << "a zero-height margin is still a view";
    EasyAdding::pushMargin(*scroll, 20);
    EXPECT_EQ(scroll->subviews().back()->frame(), gfx::Rect(0, 80, 10, 20));

    // The view moves to the end, y = 50 + 30 + 0 + 20 = 100, but its old place is not closed up,
    // so the content grows from 100 to 150.
    EasyAdding::pushView(*scroll, a);
    EXPECT_EQ(scroll->subviews().size(), 4u) << "not added twice";
    EXPECT_EQ(a->frame().y(), 100);
    EXPECT_EQ(scroll->contentSize().height, 150) << "its height counts again";

    // The content size has to be reset along with the subviews; otherwise the next push would
    // start at y 150.
    EasyAdding::empty(*scroll);
    EXPECT_TRUE(scroll->subviews().empty());
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{0, 0}));
    auto c = EasyAdding::pushView(*scroll, box(10, 70));
    EXPECT_EQ(c->frame().y(), 0);
    EXPECT_EQ(scroll->contentSize().height, 70);
}

TEST_F(EasyAddingTest, HorizontalRowsAndForcedScrolling) {
    EasyAdding::pushHorizontalView(*scroll, box(100, 50));
    auto b = EasyAdding::pushHorizontalView(*scroll, box(60, 50));
    EasyAdding::pushHorizontalMargin(*scroll, 15);
    EXPECT_EQ(b->frame().x(), 100);
    // The margin starts after the two boxes, at 100 + 60 = 160, and its 15 points bring the
    // content width to 175. The height is the scroll view's own 400.
    EXPECT_EQ(scroll->subviews().back()->frame(), gfx::Rect(0, 0, 15, 10).offsetBy(160, 0));
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{175, 400}));

    scroll->setContentSize({320, 100});
    EasyAdding::forceScroll(*scroll);
    // Content shorter than the frame becomes one point taller than it, 401 against 400, just
    // enough to scroll. Content already taller is left as it is.
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{320, 401}));
    scroll->setContentSize({320, 900});
    EasyAdding::forceScroll(*scroll);
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{320, 900}));
}

TEST_F(EasyAddingTest, UpdatingHeightsRestacksFromTheTop) {
    auto a = EasyAdding::pushView(*scroll, box(10, 50));
    auto b = EasyAdding::pushView(*scroll, box(10, 50));
    auto c = EasyAdding::pushView(*scroll, box(10, 50));
    // Every view is placed anew from y 0: 0, 50, then 50 + 120 = 170, which ends at 220.
    EasyAdding::updateHeightOn(*scroll, *b, 120);
    EXPECT_EQ(b->frame().height(), 120);
    EXPECT_EQ(c->frame().y(), 170);
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{0, 220})) << "the width becomes 0";
}

TEST_F(EasyAddingTest, ScrollNoticesReachComponentsOfTheClassOnly) {
    auto first = ui::View::make<NoticedView>(gfx::Rect(0, 0, 10, 10));
    auto label = ui::View::make<ui::Label>();
    auto second = ui::View::make<NoticedView>(gfx::Rect(0, 0, 10, 10));
    for (auto& v : std::vector<std::shared_ptr<ui::View>>{first, label, second}) EasyAdding::pushView(*scroll, v);
    // Subclasses of the given class count as matches, so both NoticedViews are told and the label
    // between them is passed over.
    EasyAdding::updateChildViewsOfClass(*scroll, ComponentView::viewClass(), scroll.get());
    EXPECT_EQ(first->notices, std::vector<ui::View*>{scroll.get()});
    EXPECT_EQ(second->notices, std::vector<ui::View*>{scroll.get()});
    EasyAdding::updateChildViewsOfClass(*scroll, NoticedView::viewClass(), nullptr);
    EXPECT_EQ(first->notices.back(), nullptr) << "with no data";
    EasyAdding::updateChildViewsOfClass(*scroll, ui::Label::viewClass(), scroll.get());
    // NoticedView is a ui::View as well, yet gets nothing: the class asked for must itself be a
    // component class.
    EasyAdding::updateChildViewsOfClass(*scroll, ui::View::viewClass(), scroll.get());
    EXPECT_EQ(first->notices.size(), 2u) << "not a component class: nobody hears";
}

TEST_F(EasyAddingTest, DelayedEmptyingAndThePrettySwap) {
    auto a = EasyAdding::pushView(*scroll, box(10, 50));
    auto old = EasyAdding::pushView(*scroll, box(10, 50));
    auto c = EasyAdding::pushView(*scroll, box(10, 50));
    auto replacement = box(10, 80);
    // The replacement is 80 high at the old y of 50, so the view below moves from 100 to 130 now,
    // while the old one is still fading. It leaves its parent only after the advance.
    EasyAdding::doPrettySwapFrom(*scroll, old, replacement);
    EXPECT_EQ(c->frame().y(), 130) << "the stack below moves at once";
    EXPECT_EQ(old->alpha(), 0);
    advance(0.25);
    EXPECT_EQ(old->superview(), nullptr);
    ASSERT_EQ(scroll->subviews().size(), 3u);
    EXPECT_EQ(scroll->subviews()[1], replacement) << "at the old one's index";
    EXPECT_EQ(replacement->frame().origin, (gfx::Point{5, 50}));
    EXPECT_EQ(replacement->alpha(), 1);

    // The size goes to zero at once but the three views stay for another 0.1 s. A view pushed
    // meanwhile starts at the top and must not be swept away with them.
    EasyAdding::emptyWithDelay(*scroll);
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{0, 0}));
    auto fresh = EasyAdding::pushView(*scroll, box(10, 10));
    advance(0.09);
    EXPECT_EQ(scroll->subviews().size(), 4u);
    advance(0.01);
    EXPECT_EQ(scroll->subviews(), (std::vector<std::shared_ptr<ui::View>>{fresh})) << "only those of that moment go";
}

}  // namespace
}  // namespace radio
