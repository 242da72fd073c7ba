/*
 * Presents action sheets from a root controller in a visible window and follows them through
 * appearing, being pressed and being dismissed. Each handler writes its action's title to the
 * test's log, and the clock is advanced by hand, so the tests can tell what happens at the press
 * from what waits for the dismissal. The tablet rule is checked by switching the idiom setting
 * before a sheet is presented.
 */
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Window.h"

#include "base/LaunchSettings.h"
#include "base/SystemConsole.h"
#include "support/RadioTest.h"
#include "support/Screen.h"

namespace ui {
namespace {

class AlertControllerTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        window = Window::makeWithScreenBounds();
        root = ViewController::make();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // Gives the loop one turn without moving the clock, so the window is in place before
        // anything is presented.
        advance(0);
    }
    // The handlers keep the bare pointer, so the log must outlive the sheet. Delete is action 0
    // and Cancel is action 1.
    std::shared_ptr<AlertController> sheet(std::vector<std::string>* log) {
        auto a = AlertController::withTitle(std::nullopt, std::string("Delete the download?"), AlertControllerStyle::ActionSheet);
        a->addAction(AlertAction::withTitle("Delete", AlertActionStyle::Destructive, [log](AlertAction& a) { log->push_back(a.title()); }));
        a->addAction(AlertAction::withTitle("Cancel", AlertActionStyle::Cancel, [log](AlertAction& a) { log->push_back(a.title()); }));
        return a;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

TEST_F(AlertControllerTest, PressingAnActionDismissesThenRunsItsHandler) {
    std::vector<std::string> log;
    auto alert = sheet(&log);
    root->presentViewController(alert, true);
    EXPECT_FALSE(alert->pressAction("Delete")) << "not while it appears";
    advance(1);
    ASSERT_EQ(AlertController::presentedAlerts().size(), 1u);
    EXPECT_EQ(AlertController::presentedAlerts()[0], alert);
    EXPECT_EQ(root->view()->window(), window.get()) << "the screen under an alert stays";

    ASSERT_NE(alert->buttonForAction(*alert->actions()[1]), nullptr);
    EXPECT_NE(radio::test::textOnScreen().find("Delete the download?\nDelete\nCancel\n"), std::string::npos)
        << radio::test::screen();
    ASSERT_TRUE(radio::test::tap("Cancel"));
    EXPECT_TRUE(log.empty()) << "the handler waits for the dismissal";
    // The alert leaves this list at the press, a whole presentation duration before its handler
    // runs.
    EXPECT_TRUE(AlertController::presentedAlerts().empty());
    EXPECT_FALSE(alert->pressAction("Delete")) << "one press per showing";
    advance(ViewController::kPresentationDuration);
    EXPECT_EQ(log, std::vector<std::string>{"Cancel"});
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(alert->pressAction("No such action"));
}

TEST_F(AlertControllerTest, AnActionSheetOnATabletNeedsAnAnchor) {
    base::LaunchSettings::set("idiom", "pad");
    std::vector<std::string> log;
    auto bare = sheet(&log);
    root->presentViewController(bare, true, [&] { log.push_back("shown"); });
    advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // A sheet that is turned away does not run its presentation completion either.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(base::SystemConsole::contains("presented on a tablet without an anchor"));

    auto anchored = sheet(&log);
    auto source = View::make(gfx::Rect(100, 200, 40, 40));
    root->view()->addSubview(source);
    anchored->popoverPresentationController().setSourceView(source);
    // The rectangle is in the source view's own coordinates, hence its bounds and not its frame.
    anchored->popoverPresentationController().setSourceRect(source->bounds());
    root->presentViewController(anchored, true, [&] { log.push_back("shown"); });
    advance(1);
    // A single entry, so the sheet refused earlier was not shown late.
    EXPECT_EQ(log, std::vector<std::string>{"shown"});
    EXPECT_EQ(anchored->modalPresentationStyle(), ModalPresentationStyle::Popover);
    EXPECT_TRUE(anchored->pressAction("Delete"));
    advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"shown", "Delete"}));

    base::LaunchSettings::set("idiom", "phone");
    auto phone = sheet(&log);
    // Without animation there is nothing to wait out, and one turn of the loop is enough.
    root->presentViewController(phone, false);
    advance(0);
    EXPECT_EQ(root->presentedViewController(), phone) << "a phone needs no anchor";
}

}  // namespace
}  // namespace ui
