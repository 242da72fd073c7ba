/*
 * Checks a category picker, alone and as opened from the program list's title, against a test
 * server and a clock the tests advance. The fixture answers the category request; present() then
 * puts the picker over the shared root controller, waits for rows or a logged error and runs out
 * the fade-in. Taps are sent as touch actions on rows and buttons, and two callbacks record what
 * comes back: the chosen id at once, the request for dismissal after the fade-out. Server answers
 * must therefore be set before presenting, and time advanced before a dismissal is expected.
 */
#include "pages/programs/AllProgramsFixture.h"

#include "pages/programs/CategoryRowView.h"
#include "pages/programs/SelectCategoryTitleView.h"

#include "base/SystemConsole.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace radio {
namespace {

using test::TestHttpServer;

class SelectCategoryViewControllerTest : public test::AllProgramsFixture {
protected:
    void SetUp() override {
        AllProgramsFixture::SetUp();
        // Row indices in the tests rest on this order: 0 is the picker's own entry for all
        // categories, 1 Nyheter, 2 Kultur, 3 Drama, and the channels start at 4.
        answerCategories(R"([{"id": "nyheter", "displayValue": "Nyheter"}, {"id": "kultur", "displayValue": "Kultur"},
                             {"id": "drama", "displayValue": "Drama"}])");
    }
    void answerCategories(const std::string& body, int status = 200) {
        server.answer(kCategoriesPath, TestHttpServer::Answer::json(body, status));
    }

    // A picker over the root as the list presents it, with callbacks that
    // count; waits for its categories (or their failure).
    std::shared_ptr<SelectCategoryViewController> present(const std::shared_ptr<CategoryDO>& current) {
        // A null category is recorded as "?" and one without an id as an empty string, so neither
        // passes for a real choice. The second callback must also take the picker down, since the
        // picker only asks for that.
        auto picker = SelectCategoryViewController::initWithBackground(
            ui::View::make(gfx::Rect(0, 0, 375, 667)),
            [this](const std::shared_ptr<CategoryDO>& c) { reported.push_back(c ? c->categoryId().value_or("") : "?"); },
            [this] {
                ++dismissals;
                RootViewController::shared()->dismissViewControllerAnimated(false);
            },
            current);
        // Cleared first, so that an error logged by an earlier picker can't end the wait below too
        // soon.
        base::SystemConsole::clear();
        RootViewController::shared()->presentViewController(picker, false);
        // A failed load gives no rows, so the logged error is the other way out of the wait.
        // EXPECT is used because a fatal assertion returns no value, and this method must return
        // the picker.
        EXPECT_TRUE(runUntil([&] { return !picker->categoryViews().empty() || base::SystemConsole::contains("handle error"); }));
        advance(SelectCategoryViewController::kFadeDuration);
        return picker;
    }
    // The rows' titles in order, the chosen one in capitals.
    static std::vector<std::string> rows(const SelectCategoryViewController& picker) {
        std::vector<std::string> out;
        for (const auto& row : picker.categoryViews()) {
            // Boldness is read from which label is visible, then checked against isSelected(), so
            // a row that shows both labels or neither fails in any test that calls rows().
            const bool bold = !row->boldTitle()->isHidden();
            EXPECT_NE(bold, !row->regularTitle()->isHidden()) << "one label shows";
            EXPECT_EQ(bold, row->isSelected());
            const std::string title = row->btn()->accessibilityLabel().value_or("");
            out.push_back(bold ? "*" + title : title);
        }
        return out;
    }

    std::vector<std::string> reported;
    int dismissals = 0;
};

TEST_F(SelectCategoryViewControllerTest, RowsListAllCategoriesTheServicesAndTheChannelsWithTheChoiceInBold) {
    auto picker = present(SelectCategoryViewController::allItemsCategory());
    EXPECT_EQ(picker->categories().front()->categoryId(), std::optional<std::string>("alle-kategorier"));
    EXPECT_EQ(rows(*picker), (std::vector<std::string>{"*Alle kategorier", "Nyheter", "Kultur", "Drama", "Yox 1", "Yox 2",
                                                       "Yox 3", "Yox Sport", "Yox Nyheter", "Yox Barn"}));
    // The divider between the categories and the channels, a margin at the end.
    const auto& stacked = picker->scrollView()->subviews();
    // Four category rows, a divider, six channel rows and the margin: 4 + 1 + 6 + 1 = 12. The
    // divider is subview 4, but categoryViews() leaves it out and has the first channel at index
    // 4.
    ASSERT_EQ(stacked.size(), 12u);
    EXPECT_FALSE(std::dynamic_pointer_cast<CategoryRowView>(stacked[4]));
    EXPECT_EQ(stacked.back()->frame().height(), SelectCategoryViewController::kBottomMargin);
    EXPECT_EQ(picker->titleLabel()->text(), "Alle kategorier");
    EXPECT_EQ(picker->exitButton()->titleForState(ui::ControlState::Normal), std::optional<std::string>("Lukk"));
    for (const auto& v : {std::shared_ptr<ui::View>(picker->scrollView()), std::shared_ptr<ui::View>(picker->topLine()),
                          std::shared_ptr<ui::View>(picker->exitButton()), std::shared_ptr<ui::View>(picker->titleLabel())})
        EXPECT_EQ(v->alpha(), 1.0);
    EXPECT_DOUBLE_EQ(picker->whiteBackground()->alpha(), 0.95);
    EXPECT_EQ(picker->blurImage()->alpha(), 0.0);
    EXPECT_EQ(picker->bgContainer()->subviews().size(), 1u);

    // The second that follows covers the fade-out, so this picker is dismissed before the next one
    // is presented.
    picker->exit(nullptr);
    advance(1);
    auto again = present(category("kultur", "Kultur"));
    EXPECT_EQ(rows(*again)[2], "*Kultur");
    EXPECT_EQ(std::count_if(again->categoryViews().begin(), again->categoryViews().end(),
                            [](const auto& r) { return r->isSelected(); }),
              1);
}

TEST_F(SelectCategoryViewControllerTest, TheFirstChannelRowFollowsTheCategoriesAndGivesAChannelCategory) {
    auto picker = present(SelectCategoryViewController::allItemsCategory());
    ASSERT_EQ(picker->categories().size(), 4u);
    picker->categoryViews()[4]->btn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    const auto& chosen = picker->selectedCategory();
    EXPECT_EQ(chosen->categoryId(), std::optional<std::string>("yox1"));
    EXPECT_EQ(chosen->isChannelCategory(), std::optional<bool>(true));
    EXPECT_EQ(rows(*picker)[4], "*Yox 1");
    EXPECT_EQ(picker->titleLabel()->text(), "Yox 1");
    // No time has passed since the tap: the choice is reported as the picker starts to leave, not
    // when the fade ends.
    EXPECT_EQ(reported, (std::vector<std::string>{"yox1"}));
    // An index past the channels is no choice.
    auto other = SelectCategoryViewController::initWithBackground(nullptr, {}, {}, category("kultur", "Kultur"));
    other->selectedItem(40);
    EXPECT_EQ(other->selectedCategory()->categoryId(), std::optional<std::string>("kultur"));
    EXPECT_FALSE(other->isExiting());
}

TEST_F(SelectCategoryViewControllerTest, LeavingReportsTheChoiceOnceAndAsksToBeDismissedAfterTheFade) {
    auto picker = present(category("kultur", "Kultur"));
    std::weak_ptr<SelectCategoryViewController> weak = picker;
    const auto firstBackground = picker->bg();
    auto& exit = *picker->exitButton();
    // Three taps on the exit button and then one on the Nyheter row, with no time between them.
    // Only the first may count, so the late choice neither changes the category nor is reported.
    for (int i = 0; i < 3; ++i) exit.sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    picker->categoryViews()[1]->btn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(reported, (std::vector<std::string>{"kultur"})) << "the current category, unchanged, once";
    EXPECT_EQ(picker->selectedCategory()->categoryId(), std::optional<std::string>("kultur"));
    EXPECT_EQ(picker->bgContainer()->subviews().size(), 1u) << "a new snapshot of the screen behind";
    EXPECT_NE(picker->bgContainer()->subviews().front(), firstBackground);
    // Stops 0.01 s before the end of the fade, then goes 0.01 s past it, which ties the dismissal
    // to that moment.
    advance(SelectCategoryViewController::kFadeDuration - 0.01);
    EXPECT_EQ(dismissals, 0);
    advance(0.02);
    EXPECT_EQ(dismissals, 1);
    EXPECT_EQ(picker->exitButton()->alpha(), 0.0);
    // Drops the test's own reference, so the weak pointer expires only if the root controller and
    // the finished fade have let go of the picker too.
    picker.reset();
    advance(1);
    EXPECT_EQ(dismissals, 1);
    EXPECT_FALSE(RootViewController::shared()->presentedViewController());
    EXPECT_TRUE(weak.expired());
}

TEST_F(SelectCategoryViewControllerTest, WithoutCategoriesThePickerLogsShowsNoRowsAndStillOffersItsWayOut) {
    answerCategories("{}", 500);
    auto picker = present(SelectCategoryViewController::allItemsCategory());
    EXPECT_TRUE(base::SystemConsole::contains("handle error"));
    EXPECT_TRUE(picker->categoryViews().empty());
    EXPECT_TRUE(picker->scrollView()->subviews().empty());
    EXPECT_EQ(picker->titleLabel()->alpha(), 1.0);
    EXPECT_EQ(picker->exitButton()->alpha(), 1.0);
    picker->exitButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_EQ(dismissals, 1);
    // Leaving needs no loaded categories: the one handed in at construction is reported.
    EXPECT_EQ(reported, (std::vector<std::string>{"alle-kategorier"}));
}

// The list's title opens the picker; a choice there reloads the list under
// the chosen category's title, and the close button changes nothing.
TEST_F(SelectCategoryViewControllerTest, TheListsTitleOpensThePickerAndAChoiceReloadsTheList) {
    answerWith(kAllPath, {element("series", "rundt", "Rundt i landet", "R", true)});
    answerWith(categoryPath("drama"), {element("series", "teatret", "Teatret", "T", true)});
    open();
    auto& title = *list->titleView();
    EXPECT_EQ(title.accessibilityButtonLabel()->accessibilityLabel(),
              std::optional<std::string>("Velg kategori. Nå valgt: Alle kategorier"));
    // Adding the title view's x turns its inner coordinates into screen coordinates, so the label
    // is centred on the screen, not just in its view. The icon starts 75 points from the screen's
    // right edge: with the view at x = 20 on a width of 375, that is 280 inside the view.
    EXPECT_EQ(title.titleLabel()->center().x + title.frame().x(), ui::Screen::main()->bounds().width() / 2);
    EXPECT_EQ(title.toggleIcon()->frame().x(), ui::Screen::main()->bounds().width() - title.frame().x() - 75);

    auto openPicker = [&] {
        title.accessibilityButtonLabel()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        auto picker = std::dynamic_pointer_cast<SelectCategoryViewController>(RootViewController::shared()->presentedViewController());
        // The lambda returns a value and so can't use ASSERT; the null check in the wait guards a
        // failed cast, and the callers assert on the result.
        EXPECT_TRUE(picker);
        EXPECT_TRUE(runUntil([&] { return picker && !picker->categoryViews().empty(); }));
        advance(1);
        return picker;
    };
    auto picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->bg()->frame().size, RootViewController::shared()->view()->bounds().size);
    // Forgets the requests made while loading, so the zero below speaks for the closing alone.
    server.clearRequests();
    picker->exitButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_FALSE(RootViewController::shared()->presentedViewController());
    EXPECT_EQ(server.requestCount(), 0u);

    picker = openPicker();
    ASSERT_TRUE(picker);
    picker->categoryViews()[3]->btn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(answered());
    advance(1);
    EXPECT_FALSE(RootViewController::shared()->presentedViewController());
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"T: Teatret"}));
    EXPECT_EQ(title.titleLabel()->text(), "Drama");
    const auto events = analytics();
    // One screen event for each opening, including the one closed without a new choice.
    EXPECT_EQ(std::count(events.begin(), events.end(), "screen Categories"), 2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "All-programs/Category-select/drama"), 1);
}

}  // namespace
}  // namespace radio
