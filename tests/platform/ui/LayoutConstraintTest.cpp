#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

#include "base/SystemConsole.h"
#include "support/RadioTest.h"

namespace ui {
namespace {

class LayoutConstraintTest : public radio::test::RadioTest {
protected:
    std::shared_ptr<View> parent = View::make(gfx::Rect(0, 0, 320, 480));
    std::shared_ptr<View> child() {
        auto v = View::make();
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        parent->addSubview(v);
        return v;
    }
};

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
    EXPECT_EQ(pinned->frame(), gfx::Rect(16, 20, 288, 44));
    EXPECT_EQ(centred->frame(), gfx::Rect(110, 200, 100, 100));
    EXPECT_EQ(video->frame(), gfx::Rect(0, 300, 320, 180));
    EXPECT_EQ(below->frame(), gfx::Rect(16, 72, 144, 10));
    EXPECT_FALSE(base::SystemConsole::contains("Unable"));

    // A resize and a changed constant are solved at the next layout.
    parent->setFrame(gfx::Rect(0, 0, 640, 480));
    parent->layoutIfNeeded();
    EXPECT_EQ(video->frame(), gfx::Rect(0, 120, 640, 360));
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
    auto soft = LayoutConstraint::make(narrow.get(), LayoutAttribute::Width, LayoutRelation::Equal, nullptr,
                                       LayoutAttribute::NotAnAttribute, 0, 500);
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
    EXPECT_EQ(label->frame().size, label->intrinsicContentSize()) << "a label takes its text's size";
    EXPECT_GT(label->frame().width(), 0);
    EXPECT_EQ(narrow->frame().height(), 30);
    EXPECT_EQ(narrow->frame().width(), 300) << "the soft 500 gives way to the limit";
    EXPECT_FALSE(base::SystemConsole::contains("Unable"));
}

TEST_F(LayoutConstraintTest, ConflictsAndCyclesAreConsoleLinesNotCrashes) {
    auto a = child();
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
    EXPECT_EQ(a->frame(), gfx::Rect(0, 0, 100, 10)) << "the first one holds";

    base::SystemConsole::clear();
    auto b = child(), c = child();
    b->setFrame(gfx::Rect(5, 5, 50, 50));
    LayoutConstraint::activate({
        b->widthAnchor().constraintEqualTo(c->widthAnchor()),
        c->widthAnchor().constraintEqualTo(b->widthAnchor()),
    });
    parent->layoutIfNeeded();
    EXPECT_TRUE(base::SystemConsole::contains("ambiguous or cyclic"));
    EXPECT_EQ(b->frame(), gfx::Rect(5, 5, 50, 50)) << "left where it was";

    auto stranger = View::make();
    auto lonely = stranger->widthAnchor().constraintEqualTo(b->widthAnchor());
    lonely->setActive(true);
    EXPECT_FALSE(lonely->isActive());
    EXPECT_TRUE(base::SystemConsole::contains("no common ancestor"));
}

TEST_F(LayoutConstraintTest, DeactivationAndRemovalLetViewsGo) {
    auto a = child();
    auto c = a->widthAnchor().constraintEqualTo(parent->widthAnchor());
    c->setActive(true);
    EXPECT_TRUE(c->isActive());
    c->setActive(false);
    EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(parent->constraints().empty());
    c->setActive(true);
    a->removeFromSuperview();
    EXPECT_FALSE(c->isActive()) << "a constraint reaching out of a removed view goes with it";
    std::weak_ptr<View> weak = a;
    a.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(c->firstItem(), nullptr);
}

}  // namespace
}  // namespace ui
