#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackView.h"

#include "ui/Label.h"
#include "ui/Layer.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

using FeedbackViewTest = test::RadioTest;

TEST_F(FeedbackViewTest, ShowsOneOfFourTextsAndKeepsTheTextForAValueOutsideThem) {
    auto view = ui::View::make<FeedbackView>(gfx::Rect(0, 0, 320, 200));
    EXPECT_TRUE(view->textLabel()->text().empty()) << "nothing before a type is set";
    view->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
    const std::string noAnswer = view->textLabel()->text();
    EXPECT_NE(noAnswer.find("\n\n"), std::string::npos);
    EXPECT_EQ(noAnswer.substr(noAnswer.size() - 3), "\n\n\n");
    view->setFeedbackTypeWithFeedbacktype(4);
    EXPECT_FALSE(view->feedbackType());
    EXPECT_EQ(view->textLabel()->text(), noAnswer);
    view->setFeedbackTypeWithFeedbacktype(FeedbackTypeWaiting);
    EXPECT_EQ(view->feedbackType(), FeedbackTypeWaiting);
    EXPECT_NE(view->textLabel()->text(), noAnswer);

    view->setFrame({0, 0, 320, 400});
    view->layoutIfNeeded();
    EXPECT_EQ(view->textLabel()->frame(), gfx::Rect(0, 0, 320, 400)) << "the label covers the view";
}

TEST_F(FeedbackViewTest, PresentingFadesInFromTenPointsBelowAndDismissingRemovesAtOnce) {
    auto list = ui::View::make(gfx::Rect(0, 0, 375, 600));
    auto view = ui::View::make<FeedbackView>(gfx::Rect(0, 0, 100, 200));
    FeedbackHelper::dismissView(*view);  // not shown: nothing happens
    FeedbackHelper::presentView(view, *list, {187.5, 220});
    EXPECT_EQ(view->superview(), list.get());
    EXPECT_EQ(view->frame().width(), 375);
    EXPECT_EQ(view->center(), gfx::Point(187.5, 220));
    EXPECT_FALSE(view->layer()->animationKeys().empty()) << "the fade runs";
    advance(0.5);
    EXPECT_EQ(view->alpha(), 1);
    FeedbackHelper::presentView(view, *list, {187.5, 220});
    FeedbackHelper::dismissView(*view);
    EXPECT_FALSE(view->superview());
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

}  // namespace
}  // namespace radio
