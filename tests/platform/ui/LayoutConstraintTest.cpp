/*
 * Views in a 320 by 480 parent are tied together by constraints, laid out, and compared with
 * frames worked out by hand. Activating a constraint hands it to the nearest view that contains
 * both sides, and nothing moves until layoutIfNeeded runs on the parent. A later change of a
 * constant, a priority or the parent's frame likewise takes effect at the next layout. Conflicts
 * and misuse come out as lines in the system console, so several tests also check that it stayed
 * silent.
 */
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

#include "base/SystemConsole.h"
#include "support/RadioTest.h"

namespace ui {
namespace {

// Tests that measure text register the bundled fonts themselves, as the fixture does not.
class LayoutConstraintTest : public radio::test::RadioTest {
protected:
    // Made along with the fixture, which is before SetUp runs. The frames expected below are
    // worked out from this size.
    std::shared_ptr<View> parent = View::make(gfx::Rect(0, 0, 320, 480));
    // The new view's own frame must not be turned into constraints, or it would compete with those
    // of the test. It joins the parent at once, because a constraint between two views needs a
    // common ancestor when it is activated.
    std::shared_ptr<View> child() {
        auto v = View::make();
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(v);
        return v;
    }
};

// Four views with four constraints each, which gives the 16 counted on the parent.
TEST_F(LayoutConstraintTest, PinningCentringAndAMultiplier) {
    auto pinned = child();
    auto centred = child();
    auto video = child();
    auto below = child();
    LayoutConstraint::activate({
        pinned->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 16),
        pinned->trailingAnchor().constraintEqualTo(parent->trailingAnchor(), -16),
        pinned->topAnchor().constraintEqualTo(parent->topAnchor(), 20),
        pinned->heightAnchor().constraintEqualToConstant(44),
        centred->centerXAnchor().constraintEqualTo(parent->centerXAnchor()),
        centred->centerYAnchor().constraintEqualTo(parent->centerYAnchor(), 10),
        centred->widthAnchor().constraintEqualToConstant(100),
        centred->heightAnchor().constraintEqualTo(centred->widthAnchor()),
        // A 16:9 picture across the width.
        video->leftAnchor().constraintEqualTo(parent->leftAnchor()),
        video->widthAnchor().constraintEqualTo(parent->widthAnchor()),
        video->heightAnchor().constraintEqualTo(video->widthAnchor(), 0.5625, 0),
        video->bottomAnchor().constraintEqualTo(parent->bottomAnchor()),
        // Sibling to sibling.
        below->topAnchor().constraintEqualTo(pinned->bottomAnchor(), 8),
        below->leadingAnchor().constraintEqualTo(pinned->leadingAnchor()),
        below->widthAnchor().constraintEqualTo(pinned->widthAnchor(), 0.5, 0),
        below->heightAnchor().constraintEqualToConstant(10),
    });
    EXPECT_EQ(pinned->constraints().size(), 0u) << "held by the common ancestor";
    EXPECT_EQ(parent->constraints().size(), 16u);
    parent->layoutIfNeeded();
    // Leading 16 and trailing -16 leave 320 - 32 = 288 points of width.
    EXPECT_EQ(pinned->frame(), gfx::Rect(16, 20, 288, 44));
    // The centre is (160, 240 + 10) and the size 100 by 100, so the origin is (110, 200).
    EXPECT_EQ(centred->frame(), gfx::Rect(110, 200, 100, 100));
    // The height is 320 * 0.5625 = 180, and standing on the bottom edge puts the top at 480 - 180
    // = 300.
    EXPECT_EQ(video->frame(), gfx::Rect(0, 300, 320, 180));
    // The top is 20 + 44 + 8 = 72 and the width half of 288. Both depend on another child's
    // result, not on the parent.
    EXPECT_EQ(below->frame(), gfx::Rect(16, 72, 144, 10));
    EXPECT_FALSE(base::SystemConsole::contains("Unable"));

    // A resize and a changed constant are solved at the next layout.
    parent->setFrame(gfx::Rect(0, 0, 640, 480));
    parent->layoutIfNeeded();
    // At a width of 640 the height is 360, which leaves 480 - 360 = 120 above it.
    EXPECT_EQ(video->frame(), gfx::Rect(0, 120, 640, 360));
    // The list keeps the order of activation, so the first is the leading margin of 16. Without it
    // the width is 640 - 16 = 624.
    parent->constraints()[0]->setConstant(0);
    parent->layoutIfNeeded();
    EXPECT_EQ(pinned->frame().x(), 0);
    EXPECT_EQ(pinned->frame().width(), 624);
}

TEST_F(LayoutConstraintTest, InequalitiesIntrinsicSizesAndPriorities) {
    radio::test::registerBundleFonts();
    auto label = View::make<Label>();
    label->setText("Direkte");
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(label);
    auto narrow = child();
    // With no second view and a multiplier of 0, only the constant counts: a width of 500.
    auto soft = LayoutConstraint::make(narrow.get(), LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                                       LayoutAttribute::NotAnAttribute, 0, 500);
    // Must be lowered before activation. As a required constraint, 500 would conflict with the
    // limit of 300.
    soft->setPriority(LayoutConstraint::kDefaultHigh);
    LayoutConstraint::activate({
        label->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 10),
        label->topAnchor().constraintEqualTo(parent->topAnchor()),
        narrow->leadingAnchor().constraintEqualTo(parent->leadingAnchor()),
        narrow->topAnchor().constraintEqualTo(parent->topAnchor()),
        narrow->heightAnchor().constraintGreaterThanOrEqualToConstant(30),
        narrow->widthAnchor().constraintLessThanOrEqualTo(parent->widthAnchor(), -20),
        soft,
    });
    parent->layoutIfNeeded();
    // The label has only a position given, so its size can come from nothing but its text.
    EXPECT_EQ(label->frame().size, label->intrinsicContentSize()) << "a label takes its text's size";
    EXPECT_GT(label->frame().width(), 0);
    // Only a lower bound is given, and nothing asks for more, so the height ends on the bound
    // itself.
    EXPECT_EQ(narrow->frame().height(), 30);
    // The limit is the parent's 320 less 20.
    EXPECT_EQ(narrow->frame().width(), 300) << "the soft 500 gives way to the limit";
    EXPECT_FALSE(base::SystemConsole::contains("Unable"));
}

// Constraints decide the bounds and the centre, and the transform is applied on top of them. They
// must not be solved for the frame, which is already scaled.
TEST_F(LayoutConstraintTest, AScaledViewTakesItsSizeAndCentreAndKeepsItsScale) {
    auto scaled = child();
    scaled->setTransform(gfx::AffineTransform::makeScale(0.1, 0.1));
    LayoutConstraint::activate({
        scaled->widthAnchor().constraintEqualToConstant(40),
        scaled->heightAnchor().constraintEqualToConstant(40),
        scaled->centerXAnchor().constraintEqualTo(parent->centerXAnchor()),
        scaled->centerYAnchor().constraintEqualTo(parent->centerYAnchor()),
    });
    parent->layoutIfNeeded();
    EXPECT_EQ(scaled->bounds().size, (gfx::Size{40, 40}));
    EXPECT_EQ(scaled->center(), (gfx::Point{160, 240}));
    // A tenth of 40 is 4, laid around the centre (160, 240), so the origin is 2 points less each
    // way.
    EXPECT_EQ(scaled->frame(), gfx::Rect(158, 238, 4, 4)) << "drawn at a tenth";
    // Back at full scale the frame follows at once, with no new layout, as bounds and centre were
    // right all along.
    scaled->setTransform(gfx::AffineTransform::identity());
    EXPECT_EQ(scaled->frame(), gfx::Rect(140, 220, 40, 40));
}

TEST_F(LayoutConstraintTest, SiblingsThatDependOnEachOtherAreSolvedTogether) {
    // Two columns of equal width between margins, 8 apart.
    auto a = child(), b = child();
    // Each view needs the other's width, so neither can be solved first. The two widths and the
    // gap fill 320 - 32 = 288, so each width is (288 - 8) / 2 = 140. The height is half of that,
    // and b starts at 16 + 140 + 8 = 164.
    LayoutConstraint::activate({
        a->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 16),
        b->leadingAnchor().constraintEqualTo(a->trailingAnchor(), 8),
        b->trailingAnchor().constraintEqualTo(parent->trailingAnchor(), -16),
        a->widthAnchor().constraintEqualTo(b->widthAnchor()),
        a->topAnchor().constraintEqualTo(parent->topAnchor()),
        b->topAnchor().constraintEqualTo(a->topAnchor()),
        a->heightAnchor().constraintEqualTo(b->heightAnchor()),
        b->heightAnchor().constraintEqualTo(a->widthAnchor(), 0.5, 0),
    });
    parent->layoutIfNeeded();
    EXPECT_EQ(a->frame(), gfx::Rect(16, 0, 140, 70));
    EXPECT_EQ(b->frame(), gfx::Rect(164, 0, 140, 70));
    EXPECT_TRUE(base::SystemConsole::tail().empty());
}

TEST_F(LayoutConstraintTest, APriorityWinsOverAnyNumberOfLowerOnes) {
    auto a = child();
    std::vector<LayoutConstraintPtr> cs = {
        a->leftAnchor().constraintEqualTo(parent->leftAnchor()),
        a->topAnchor().constraintEqualTo(parent->topAnchor()),
        a->heightAnchor().constraintEqualToConstant(10),
        a->widthAnchor().constraintLessThanOrEqualToConstant(300),
    };
    // Appends to cs in the order of the calls, and the test relies on the last one being at the
    // back.
    auto want = [&](double width, double priority) {
        auto c = a->widthAnchor().constraintEqualToConstant(width);
        c->setPriority(priority);
        cs.push_back(c);
        return c;
    };
    for (int i = 0; i < 5; ++i) want(100, LayoutConstraint::kDefaultLow);
    auto high = want(200, LayoutConstraint::kDefaultHigh);
    // Just below required: it outranks the other wishes but still has to respect the limit of 300.
    want(500, 999);
    LayoutConstraint::activate(cs);
    parent->layoutIfNeeded();
    EXPECT_EQ(a->frame().width(), 300) << "999 goes as far as the required limit lets it";
    // Takes out the 999, which was added last.
    cs.back()->setActive(false);
    parent->layoutIfNeeded();
    // A width of 200 misses each of the five wishes for 100, in total by 500 points, yet the
    // higher priority decides before they are counted.
    EXPECT_EQ(a->frame().width(), 200) << "one 750 over five 250s";
    // Now all six wishes rank the same and the errors are summed: a width of 100 is off by 100 in
    // total, a width of 200 by 500.
    high->setPriority(LayoutConstraint::kDefaultLow);
    parent->layoutIfNeeded();
    EXPECT_EQ(a->frame().width(), 100) << "among equals the least total error";
}

// The height of wrapping text depends on its width, which only the constraints decide. The width
// must therefore be known before the label is measured, or the height would be that of a single
// line.
TEST_F(LayoutConstraintTest, AWrappingLabelIsMeasuredAtTheWidthItGets) {
    radio::test::registerBundleFonts();
    auto title = View::make<Label>();
    title->setNumberOfLines(0);
    title->setFont(gfx::Font::systemFont(28));
    title->setText("Morgensending med nyheter, vær og trafikk fra hele Østlandet og gjester i studio");
    auto description = View::make<Label>();
    description->setNumberOfLines(0);
    description->setText("Programleder: Åse Ærlig");
    // Both labels need the parent as their ancestor before the constraints between them are
    // activated.
    for (auto& l : {title, description}) {
        l->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(l);
    }
    LayoutConstraint::activate({
        title->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 16),
        title->trailingAnchor().constraintEqualTo(parent->trailingAnchor(), -16),
        title->topAnchor().constraintEqualTo(parent->topAnchor(), 20),
        description->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
        description->trailingAnchor().constraintEqualTo(title->trailingAnchor()),
        description->topAnchor().constraintEqualTo(title->bottomAnchor(), 8),
    });
    // Without a width limit the text stays on one line, which gives the unit for the line counts
    // below.
    const double oneLine = title->sizeThatFits({0, 0}).height;
    parent->layoutIfNeeded();
    EXPECT_EQ(title->frame().width(), 288);
    // 288 is the parent's 320 less the two margins of 16.
    EXPECT_EQ(title->frame().height(), title->sizeThatFits({288, 0}).height);
    // The one point taken off is slack for three line heights not adding up exactly.
    EXPECT_GE(title->frame().height(), 3 * oneLine - 1) << "three lines at 288 points, not one";
    EXPECT_EQ(description->frame().y(), title->frame().maxY() + 8) << "below the title, not over it";

    // A narrower parent: the title wraps again, and the description moves.
    parent->setFrame(gfx::Rect(0, 0, 200, 480));
    parent->layoutIfNeeded();
    // 200 less the two margins is 168, and the height must be the one measured at that width, not
    // the one from before.
    EXPECT_EQ(title->frame().height(), title->sizeThatFits({168, 0}).height);
    // More than three lines now, so the title really did wrap again.
    EXPECT_GT(title->frame().height(), 3 * oneLine + 1);
    EXPECT_EQ(description->frame().y(), title->frame().maxY() + 8);
}

TEST_F(LayoutConstraintTest, HuggingAndCompressionResistanceShareARow) {
    radio::test::registerBundleFonts();
    auto name = View::make<Label>(), time = View::make<Label>();
    name->setText("Et svært langt programnavn som ikke får plass");
    time->setText("12:00");
    for (auto& l : {name, time}) {
        l->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(l);
    }
    LayoutConstraint::activate({
        name->leadingAnchor().constraintEqualTo(parent->leadingAnchor()),
        time->leadingAnchor().constraintEqualTo(name->trailingAnchor(), 8),
        time->trailingAnchor().constraintLessThanOrEqualTo(parent->trailingAnchor()),
        name->topAnchor().constraintEqualTo(parent->topAnchor()),
        time->topAnchor().constraintEqualTo(parent->topAnchor()),
    });
    // The two texts together are wider than the row, so one must be squeezed. One step above the
    // high priority is enough to make it the name.
    time->setContentCompressionResistancePriority(LayoutConstraint::kDefaultHigh + 1, LayoutAxis::Horizontal);
    parent->layoutIfNeeded();
    EXPECT_EQ(time->frame().width(), time->intrinsicContentSize().width) << "the time keeps its width";
    // The name gets what is left of 320 after the gap of 8 and the time.
    EXPECT_EQ(name->frame().width(), 320 - 8 - time->frame().width()) << "the name gives way";
    // The trailing constraint is only an upper limit, but the long name pushes the time right up
    // to it.
    EXPECT_EQ(time->frame().maxX(), 320);
}

TEST_F(LayoutConstraintTest, AContainerPlacedByConstraintsIsSizedByItsContent) {
    // A card whose height is its label's plus padding, held by the card,
    // while the parent places the card: one system.
    radio::test::registerBundleFonts();
    auto card = child();
    auto label = View::make<Label>();
    label->setText("Direkte");
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    card->addSubview(label);
    // The first three constraints place the card and leave its top open. The last three tie the
    // label to the card, and they decide the height.
    LayoutConstraint::activate({
        card->leadingAnchor().constraintEqualTo(parent->leadingAnchor(), 10),
        card->trailingAnchor().constraintEqualTo(parent->trailingAnchor(), -10),
        card->bottomAnchor().constraintEqualTo(parent->bottomAnchor(), -10),
        label->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 12),
        label->topAnchor().constraintEqualTo(card->topAnchor(), 6),
        label->bottomAnchor().constraintEqualTo(card->bottomAnchor(), -6),
    });
    // The card is itself the common ancestor of the label and the card, so it holds those three,
    // while the parent holds the others.
    EXPECT_EQ(card->constraints().size(), 3u);
    parent->layoutIfNeeded();
    const double h = label->intrinsicContentSize().height;
    // Padding of 6 above and below makes the card h + 12 high. Its bottom is 10 above the
    // parent's, so its top is at 480 - 10 - h - 12.
    EXPECT_EQ(card->frame(), gfx::Rect(10, 480 - 10 - h - 12, 300, h + 12));
    // The label's frame is in the card's coordinates, so it shows just the padding.
    EXPECT_EQ(label->frame(), gfx::Rect(12, 6, label->intrinsicContentSize().width, h));
    // A change inside the card solves the whole system again.
    card->constraints()[1]->setConstant(20);
    parent->layoutIfNeeded();
    EXPECT_EQ(card->frame().height(), h + 26);
}

TEST_F(LayoutConstraintTest, ConflictsAreConsoleLinesAndWhatIsOpenStaysPut) {
    auto a = child();
    // Values unlike any that the constraints give, so each part of the frame is seen to change.
    a->setFrame(gfx::Rect(1, 2, 3, 4));
    LayoutConstraint::activate({
        a->widthAnchor().constraintEqualToConstant(100),
        a->widthAnchor().constraintEqualToConstant(200),
        a->leftAnchor().constraintEqualTo(parent->leftAnchor()),
        a->topAnchor().constraintEqualTo(parent->topAnchor()),
        a->heightAnchor().constraintEqualToConstant(10),
    });
    parent->layoutIfNeeded();
    EXPECT_TRUE(base::SystemConsole::contains("Unable to simultaneously satisfy constraints"));
    // The line shows the constraint that was given up, which is the later of the two widths.
    EXPECT_TRUE(base::SystemConsole::contains("width == 200"));
    EXPECT_EQ(a->frame(), gfx::Rect(0, 0, 100, 10)) << "the first one holds";

    // Repeated constraints are no conflict; what they leave open keeps its value.
    parent->constraints()[1]->setActive(false);
    base::SystemConsole::clear();
    auto b = child(), c = child();
    b->setFrame(gfx::Rect(5, 5, 50, 50));
    c->setFrame(gfx::Rect(60, 5, 50, 20));
    // Both say the same thing from either side, and the two widths are already 50. Nothing fixes
    // the positions or heights, so both frames must come out as they went in.
    LayoutConstraint::activate({
        b->widthAnchor().constraintEqualTo(c->widthAnchor()),
        c->widthAnchor().constraintEqualTo(b->widthAnchor()),
    });
    parent->layoutIfNeeded();
    EXPECT_TRUE(base::SystemConsole::tail().empty());
    EXPECT_EQ(b->frame(), gfx::Rect(5, 5, 50, 50));
    EXPECT_EQ(c->frame(), gfx::Rect(60, 5, 50, 20));

    auto stranger = View::make();
    auto lonely = stranger->widthAnchor().constraintEqualTo(b->widthAnchor());
    // The new view has no superview, so nothing contains both sides. The constraint stays inactive
    // and the console tells why.
    lonely->setActive(true);
    EXPECT_FALSE(lonely->isActive());
    EXPECT_TRUE(base::SystemConsole::contains("no common ancestor"));
}

TEST_F(LayoutConstraintTest, DeactivationAndRemovalLetViewsGo) {
    auto a = child();
    auto c = a->widthAnchor().constraintEqualTo(parent->widthAnchor());
    // The parent holds the active constraint, which is why its list is empty again once this is
    // turned off.
    c->setActive(true);
    EXPECT_TRUE(c->isActive());
    c->setActive(false);
    EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(parent->constraints().empty());
    c->setActive(true);
    // The constraint is active again here and reaches from the removed view to its old parent, so
    // the removal has to turn it off.
    a->removeFromSuperview();
    EXPECT_FALSE(c->isActive()) << "a constraint reaching out of a removed view goes with it";
    std::weak_ptr<View> weak = a;
    // The test still holds the constraint at this point, so the view can expire only if the
    // constraint does not own it. Afterwards its first item reads as null instead of pointing at a
    // view that is gone.
    a.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(c->firstItem(), nullptr);
}

}  // namespace
}  // namespace ui
