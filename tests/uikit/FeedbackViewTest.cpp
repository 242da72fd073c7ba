#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackView.h"
#include "uikit/HexColor.h"

#include "base/Bundle.h"
#include "gfx/AttributedString.h"
#include "ui/Label.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

class FeedbackViewTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
    }
};

TEST_F(FeedbackViewTest, ATypeChoosesTheTextAndAnyOtherValueKeepsIt) {
    auto view = ui::View::make<FeedbackView>(gfx::Rect(0, 0, 320, 200));
    EXPECT_EQ(view->feedbackType(), std::nullopt);
    EXPECT_EQ(view->textLabel()->text(), "") << "nothing until a type is set";

    view->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
    const auto& bundle = base::Bundle::main();
    const std::string heading = bundle->localizedString("recommendedprograms.nocontact.heading");
    const std::string message = bundle->localizedString("recommendedprograms.nocontact.message");
    EXPECT_EQ(view->textLabel()->text(), heading + "\n\n" + message + "\n\n\n");
    const auto& text = view->textLabel()->attributedText();
    EXPECT_EQ(text.attributesAt(0).foregroundColor, HexColor::initWithHexString("#fff69b")) << "the small coloured heading";
    EXPECT_EQ(text.attributesAt(heading.size() + 2).foregroundColor, gfx::Color::whiteColor());
    ASSERT_TRUE(text.attributesAt(0).paragraphStyle);
    EXPECT_EQ(text.attributesAt(0).paragraphStyle->headIndent, 40);
    EXPECT_EQ(text.attributesAt(0).paragraphStyle->tailIndent, -40);

    view->setFeedbackTypeWithFeedbacktype(4);
    EXPECT_EQ(view->feedbackType(), std::nullopt);
    EXPECT_EQ(view->textLabel()->text(), heading + "\n\n" + message + "\n\n\n") << "the text stays";

    view->setFeedbackTypeWithFeedbacktype(FeedbackTypeWaiting);
    EXPECT_EQ(view->textLabel()->text(), bundle->localizedString("recommendedprograms.waiting"));
    view->setFrame(gfx::Rect(0, 0, 320, 400));
    view->layoutSubviews();
    EXPECT_EQ(view->textLabel()->frame().size, (gfx::Size{320, 400})) << "the label covers the view";
}

TEST_F(FeedbackViewTest, PresentingFadesInAtThePointAndDismissingRemovesAtOnce) {
    auto list = ui::View::make(gfx::Rect(0, 0, 375, 500));
    auto status = ui::View::make<FeedbackView>(gfx::Rect(0, 0, 100, 120));
    FeedbackHelper::presentView(status, list, {187.5, 170});
    EXPECT_EQ(status->superview(), list.get());
    EXPECT_EQ(status->frame().width(), 375);
    advance(0.6);
    EXPECT_EQ(status->center(), (gfx::Point{187.5, 170}));
    EXPECT_EQ(status->alpha(), 1);
    FeedbackHelper::presentView(status, list, {187.5, 170});
    EXPECT_EQ(list->subviews().size(), 1u) << "shown once, fading in again";
    FeedbackHelper::dismissView(status);
    EXPECT_EQ(status->superview(), nullptr);
    FeedbackHelper::dismissView(status);  // not shown: nothing happens
}

}  // namespace
}  // namespace radio
