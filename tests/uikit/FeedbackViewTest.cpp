/*
 * Checks the message view that fills an otherwise empty list, from its texts and their styling to
 * its presentation and its use in a table cell. A numeric type selects an attributed text, which
 * the view hands to its label; the static builders return the same kind of text without a view.
 * FeedbackHelper puts the view into a list with a fade and takes it out again. Fonts and language
 * are set up before each view is made, because the expected faces and Norwegian texts depend on
 * them.
 */
#include "uikit/FeedbackHelper.h"
#include "uikit/FeedbackTableViewCell.h"
#include "uikit/FeedbackView.h"
#include "uikit/HexColor.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "core/Language.h"

#include "gfx/AttributedString.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TableView.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

class FeedbackViewTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
        Language::setLanguage("nb");
        view = ui::View::make<FeedbackView>(gfx::Rect(0, 0, 320, 200));
    }
    std::string shown() const { return view->textLabel()->attributedText().string(); }
    // Condenses the font at one position to a name and whole point size, or "none" where the text
    // sets no font, so that a mismatch is readable in the test output.
    static std::string font(const gfx::AttributedString& text, std::size_t at) {
        auto f = text.attributesAt(at).font;
        return f ? f->fontName() + " " + std::to_string(int(f->pointSize())) : "none";
    }
    // Takes the expected name from the same lookup that label classes use, so the tests hold
    // whichever typeface the edition has.
    static std::string face(const ui::ViewClass& cls, int size) {
        return YoxAppearanceHelper::fontNameForClass(cls) + " " + std::to_string(size);
    }
    std::shared_ptr<FeedbackView> view;
};

TEST_F(FeedbackViewTest, EachTypeShowsItsLocalisedTextsAndAnyOtherValueLeavesTheText) {
    EXPECT_EQ(shown(), "") << "a new view shows nothing";
    EXPECT_FALSE(view->feedbackType());
    struct Case {
        long type;
        std::string text;
    };
    const std::vector<Case> cases = {
        {0, "Henter innhold …"},
        {1, "Her finner du det du har hørt på. Spill en kanal eller et program, så dukker det opp her. Det nyeste står "
            "øverst."},
        {2, "Ingen nedlastinger ennå. Last ned episoder for å høre dem uten nett."},
        {3, "INGEN KONTAKT\n\nVi får ikke kontakt med radioen akkurat nå. Prøv igjen om litt.\n\n\n"},
    };
    for (const auto& c : cases) {
        view->setFeedbackTypeWithFeedbacktype(c.type);
        EXPECT_EQ(shown(), c.text) << c.type;
        EXPECT_EQ(view->feedbackType(), static_cast<FeedbackType>(c.type));
        // Setting the same type again must replace the text, not append to it.
        view->setFeedbackTypeWithFeedbacktype(c.type);
        EXPECT_EQ(shown(), c.text) << "the same type twice";
    }
    // 4 is the first number past the known types. An unknown number clears the stored type but
    // leaves the label alone, so it still shows the text of type 3, the last one set above.
    for (long outside : {4L, -1L, 99L}) {
        view->setFeedbackTypeWithFeedbacktype(outside);
        EXPECT_FALSE(view->feedbackType()) << outside;
        EXPECT_EQ(shown(), cases.back().text) << "the previous text stays";
    }
}

TEST_F(FeedbackViewTest, PiecesTakeTheEditionsWeightsColoursAndIndents) {
    auto latest = FeedbackView::attributedStringForLatest();
    const std::string first = "Her finner du det du har hørt på. ";
    EXPECT_EQ(font(latest, 0), face(YoxLabelLight::viewClass(), 15));
    // size() counts UTF-8 bytes, two more than the characters, since "ø" and "å" take two bytes
    // each.
    EXPECT_EQ(font(latest, first.size()), face(YoxLabelSemiBold::viewClass(), 15));
    EXPECT_EQ(latest.attributesAt(0).foregroundColor, gfx::Color::whiteColor());
    auto style = latest.attributesAt(0).paragraphStyle;
    ASSERT_TRUE(style);
    // The first line and the wrapped lines have separate indents, so both are set to 40. A
    // negative tail indent is measured from the far edge: a view 320 wide leaves 320 - 40 - 40 =
    // 240 points for text.
    EXPECT_EQ(style->firstLineHeadIndent, 40);
    EXPECT_EQ(style->headIndent, 40);
    EXPECT_EQ(style->tailIndent, -40);
    EXPECT_EQ(style->lineSpacing, 10);

    auto waiting = FeedbackView::attributedStringForWaitingFeedback();
    EXPECT_EQ(font(waiting, 0), face(YoxLabelRegular::viewClass(), 18));
    EXPECT_EQ(waiting.attributesAt(0).paragraphStyle->tailIndent, 0) << "the waiting text may run to the edge";

    auto noAnswer = FeedbackView::attributedStringForNoAnswer();
    const std::string heading = "INGEN KONTAKT";
    EXPECT_EQ(font(noAnswer, 0), face(YoxLabelSemiBold::viewClass(), 12));
    EXPECT_EQ(noAnswer.attributesAt(0).foregroundColor, HexColor::initWithHexString("#fff69b"));
    // The heading is 13 plain characters, so 13 and 14 are the two line breaks and the body begins
    // at 15. The last position of the text is a line break as well.
    EXPECT_EQ(font(noAnswer, heading.size()), "none") << "the line breaks carry no font of their own";
    EXPECT_EQ(font(noAnswer, heading.size() + 2), face(YoxLabelRegular::viewClass(), 18));
    EXPECT_EQ(noAnswer.attributesAt(noAnswer.length() - 1).font, std::nullopt);
    EXPECT_EQ(noAnswer.attributesAt(0).paragraphStyle->tailIndent, -40);
}

TEST_F(FeedbackViewTest, TheLabelCoversTheViewAndStaysCentredWhenItGrows) {
    view->setFeedbackTypeWithFeedbacktype(FeedbackTypeNoAnswer);
    EXPECT_EQ(view->textLabel()->frame(), gfx::Rect(0, 0, 320, 200));
    EXPECT_EQ(view->textLabel()->numberOfLines(), 0);
    view->setFrame(gfx::Rect(0, 0, 400, 600));
    // The label takes the new size in the layout pass, so that pass is forced before its frame is
    // read.
    view->layoutIfNeeded();
    EXPECT_EQ(view->textLabel()->frame(), gfx::Rect(0, 0, 400, 600));
    EXPECT_EQ(view->textLabel()->center().y, 300);
}

TEST_F(FeedbackViewTest, PresentingFadesInFromBelowAndDismissingRemovesAtOnce) {
    auto list = ui::View::make(gfx::Rect(0, 0, 375, 500));
    auto other = ui::View::make(gfx::Rect(0, 0, 10, 10));
    FeedbackHelper::dismissView(view);  // no superview: nothing
    FeedbackHelper::presentView(view, list, {187.5, 250});
    // Another view now covers the message, so the second presentation has to bring it to the front
    // again and not merely find it already in the list.
    list->addSubview(other);
    FeedbackHelper::presentView(view, list, {187.5, 250});
    ASSERT_EQ(view->superview(), list.get());
    EXPECT_EQ(list->subviews().back(), view) << "again on top, fading in anew";
    // The width comes from the list, 375 in place of the view's own 320, and the given point
    // becomes the centre.
    EXPECT_EQ(view->frame().width(), 375);
    EXPECT_EQ(view->center(), gfx::Point(187.5, 250));
    EXPECT_EQ(view->autoresizingMask(), ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin |
                                            ui::Autoresizing::FlexibleBottomMargin);
    EXPECT_FALSE(view->layer()->animationKeys().empty());
    advance(0.25);
    EXPECT_EQ(view->alpha(), 1) << "the model value is the end of the fade";
    FeedbackHelper::dismissView(view);
    EXPECT_EQ(view->superview(), nullptr);
    // Removal also drops the layer's animations, so nothing of the fade is left if the view is
    // presented again.
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(FeedbackViewTest, TheTableCellConnectsItsStatusView) {
    // The returned class is dropped. The call stands before the loading of the cell's interface
    // file, where classes are referred to by name.
    FeedbackTableViewCell::viewClass();
    auto table = ui::View::make<ui::TableView>(gfx::Rect(0, 0, 375, 600));
    table->registerNib("FeedbackTableViewCell", FeedbackTableViewCell::kReuseIdentifier);
    auto cell = std::dynamic_pointer_cast<FeedbackTableViewCell>(
        table->dequeueReusableCell(FeedbackTableViewCell::kReuseIdentifier));
    ASSERT_TRUE(cell);
    // The status view must be connected by the time the cell is dequeued, since callers set its
    // type straight away.
    ASSERT_TRUE(cell->feedbackView());
    cell->feedbackView()->setFeedbackTypeWithFeedbacktype(FeedbackTypeDownloaded);
    EXPECT_EQ(cell->feedbackView()->textLabel()->attributedText().string(),
              "Ingen nedlastinger ennå. Last ned episoder for å høre dem uten nett.");
}

}  // namespace
}  // namespace radio
