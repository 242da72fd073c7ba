/*
 * Lays out stack views with constraints and compares the resulting frames with sums worked out by
 * hand. Boxes get their size from constraints and labels from their text. place() pins a stack
 * into a 320 by 480 parent and runs the layout, so frames can be read right after it, while later
 * changes need another layoutIfNeeded() on the parent first. Where a label's size matters, the
 * test asks the label for it, so the sums hold whatever the font measures.
 */
#include "ui/InterfaceFile.h"
#include "ui/Label.h"
#include "ui/StackView.h"

#include "base/SystemConsole.h"

#include "support/RadioTest.h"

#include <functional>

namespace ui {
namespace {

using gfx::Rect;

class StackViewTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // Labels are measured by their fonts, so these have to be there before a test makes a
        // label.
        radio::test::registerBundleFonts();
    }
    // A view of a fixed size, by constraints.
    static std::shared_ptr<View> box(double w, double h) {
        auto v = View::make();
        // Otherwise the view's own frame would be turned into constraints too, and these would
        // contradict the fixed size.
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The width has to come first: DistributionsShareTheLength frees a box by switching off
        // its first constraint.
        LayoutConstraint::activate({v->widthAnchor().constraintEqualToConstant(w), v->heightAnchor().constraintEqualToConstant(h)});
        return v;
    }
    static std::shared_ptr<Label> label(const std::string& text) {
        auto l = View::make<Label>();
        l->setText(text);
        return l;
    }
    // The stack pinned to the parent's top, left and right.
    void place(const std::shared_ptr<StackView>& stack, bool pinRight = true) {
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(stack);
        // The inset of 10 at the top is why the expected stack frames start at y 10.
        LayoutConstraint::activate({stack->leadingAnchor().constraintEqualTo(parent->leadingAnchor()),
                                    stack->topAnchor().constraintEqualTo(parent->topAnchor(), 10)});
        // Without this pin the stack's width is left to its content, which is what the column test
        // measures.
        if (pinRight) stack->trailingAnchor().constraintEqualTo(parent->trailingAnchor())->setActive(true);
        parent->layoutIfNeeded();
    }
    std::shared_ptr<View> parent = View::make(Rect(0, 0, 320, 480));
};

TEST_F(StackViewTest, ARowFillsItsWidthByHugging) {
    auto icon = box(40, 40);
    auto name = label("Morgenshow");
    auto time = label("07:00");
    // One step below the low default, so that this label stretches and the time keeps its own
    // width. With equal priorities nothing would decide between the two labels.
    name->setContentHuggingPriority(LayoutConstraint::kDefaultLow - 1, LayoutAxis::Horizontal);
    auto row = StackView::withArrangedSubviews({icon, name, time});
    row->setSpacing(8);
    row->setAlignment(StackViewAlignment::Center);
    place(row);
    const gfx::Size t = time->intrinsicContentSize();
    EXPECT_EQ(row->frame(), Rect(0, 10, 320, 40)) << "as tall as its tallest view";
    EXPECT_EQ(icon->frame(), Rect(0, 0, 40, 40));
    EXPECT_EQ(time->frame(), Rect(320 - t.width, (40 - t.height) / 2, t.width, t.height));
    // The icon's 40 and a gap of 8 put the name at 48. It ends one gap before the time, which
    // stands at the right edge.
    EXPECT_EQ(name->frame().x(), 48);
    EXPECT_EQ(name->frame().width(), 320 - 48 - 8 - t.width) << "the view that hugs least takes the room";
    // An empty console means that the layout raised no complaint, for instance about constraints
    // that cannot all hold.
    EXPECT_TRUE(base::SystemConsole::tail().empty());
}

TEST_F(StackViewTest, DistributionsShareTheLength) {
    // Three views share 320 points. Filling equally leaves (320 - 20) / 3 = 100 for each. Equal
    // spacing leaves (320 - 120) / 2 = 100 between the widths 20, 40 and 60, so the set spacing of
    // 10 is only a lower bound there. Equal centering evens out the centres instead, and the gaps
    // become 110 and 90.
    struct Case {
        const char* name;
        StackViewDistribution distribution;
        std::function<std::shared_ptr<View>(int)> make;
        std::vector<double> xs, widths;
    } cases[] = {
        {"fill equally", StackViewDistribution::FillEqually, [](int) { return box(0, 40); }, {0, 110, 220}, {100, 100, 100}},
        {"equal spacing", StackViewDistribution::EqualSpacing, [](int i) { return box(20 * (i + 1), 40); },
         {0, 120, 260}, {20, 40, 60}},
        // Centres at 10, 150 and 290.
        {"equal centering", StackViewDistribution::EqualCentering, [](int i) { return box(20 * (i + 1), 40); },
         {0, 130, 260}, {20, 40, 60}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<View>> views;
        for (int i = 0; i < 3; ++i) views.push_back(c.make(i));
        // These boxes were made 0 wide, which would contradict the 100 points that the stack has
        // to give them.
        if (c.distribution == StackViewDistribution::FillEqually)
            for (auto& v : views) v->constraints().front()->setActive(false);  // no width of their own
        auto stack = StackView::withArrangedSubviews(views);
        stack->setSpacing(10);
        stack->setDistribution(c.distribution);
        place(stack);
        for (std::size_t i = 0; i < views.size(); ++i) {
            EXPECT_EQ(views[i]->frame().x(), c.xs[i]) << i;
            EXPECT_EQ(views[i]->frame().width(), c.widths[i]) << i;
        }
        // The cases share one parent, so each stack leaves before the next one is placed.
        stack->removeFromSuperview();
    }

    // In proportion to the views' intrinsic widths.
    std::vector<std::shared_ptr<View>> labels = {label("x"), label("xxxx"), label("xxxxxxxxx")};
    auto stack = StackView::withArrangedSubviews(labels);
    stack->setSpacing(10);
    stack->setDistribution(StackViewDistribution::FillProportionally);
    place(stack);
    double total = 0;
    for (auto& v : labels) total += v->intrinsicContentSize().width;
    double x = 0;
    for (auto& v : labels) {
        // Two gaps of 10 leave 300 of the 320 points, shared out as the labels' own widths are: a
        // label with a quarter of the total gets 75.
        const double w = 300 * v->intrinsicContentSize().width / total;
        EXPECT_NEAR(v->frame().x(), x, 1e-5);
        EXPECT_NEAR(v->frame().width(), w, 1e-5);
        x += w + 10;
    }
}

TEST_F(StackViewTest, AColumnSizesItselfAndHiddenViewsTakeNoRoom) {
    auto title = label("Nyheter");
    auto middle = box(200, 30);
    auto subtitle = label("Hver time");
    auto column = StackView::withArrangedSubviews({title, middle, subtitle});
    column->setAxis(LayoutAxis::Vertical);
    column->setAlignment(StackViewAlignment::Leading);
    column->setSpacing(4);
    // The order is top, left, bottom, right, as the sums below show. The margins count because the
    // arrangement is made relative to them on the next line.
    column->setLayoutMargins({5, 6, 7, 8});
    column->setLayoutMarginsRelativeArrangement(true);
    place(column, false);
    const double th = title->intrinsicContentSize().height, sh = subtitle->intrinsicContentSize().height;
    // The box is the widest view, so the width is 6 + 200 + 8 = 214.
    EXPECT_EQ(column->frame(), Rect(0, 10, 6 + 200 + 8, 5 + th + 4 + 30 + 4 + sh + 7)) << "as small as its views let it be";
    EXPECT_EQ(middle->frame(), Rect(6, 5 + th + 4, 200, 30));
    EXPECT_EQ(subtitle->frame().x(), 6);

    // A hidden view takes one gap with it: the height drops by 30 + 4, and the width falls back to
    // that of the wider label.
    middle->setHidden(true);
    parent->layoutIfNeeded();
    EXPECT_EQ(subtitle->frame().y(), 5 + th + 4);
    EXPECT_EQ(column->frame().height(), 5 + th + 4 + sh + 7);
    EXPECT_EQ(column->frame().width(), 6 + std::max(title->intrinsicContentSize().width, subtitle->intrinsicContentSize().width) + 8);

    middle->setHidden(false);
    column->removeArrangedSubview(title.get());
    parent->layoutIfNeeded();
    // With the title out of the arrangement the box comes first and starts at the top margin.
    EXPECT_EQ(middle->frame().y(), 5);
    EXPECT_EQ(title->superview(), column.get()) << "no longer arranged, still a subview";
    // Leaving the superview ends the arrangement too, whereas ending the arrangement left the
    // title in its superview.
    subtitle->removeFromSuperview();
    EXPECT_EQ(column->arrangedSubviews(), std::vector<std::shared_ptr<View>>{middle});
}

TEST_F(StackViewTest, MadeByAnInterfaceFile) {
    auto result = InterfaceFile::loadText(R"({"objects": [{"class": "StackView",
        "properties": {"axis": "vertical", "spacing": 6, "distribution": "fillEqually", "alignment": "fill"},
        "subviews": [{"class": "Label", "properties": {"text": "En"}}, {"class": "Label", "properties": {"text": "To"}}]}]})",
                                          nullptr, "Stack");
    // The message is built only when the check fails, so error is not read after a good load.
    ASSERT_TRUE(result.ok()) << result.error->description();
    // The cast gives null for any other class, and the next check then stops the test before the
    // stack is used.
    auto stack = std::dynamic_pointer_cast<StackView>(result.first());
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->axis(), LayoutAxis::Vertical);
    EXPECT_EQ(stack->arrangedSubviews().size(), 2u);
    place(stack);
    LayoutConstraint::activate({stack->heightAnchor().constraintEqualToConstant(106)});
    parent->layoutIfNeeded();
    // The two labels share 106 - 6 = 100 points equally, so the second starts at 50 + 6 = 56.
    EXPECT_EQ(stack->arrangedSubviews()[1]->frame(), Rect(0, 56, 320, 50));
}

}  // namespace
}  // namespace ui
