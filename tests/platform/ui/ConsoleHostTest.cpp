#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/ConsoleHost.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "support/RadioTest.h"

#include <sstream>

namespace ui {
namespace {

// A small screen: a table of three rows and a button that presents an alert.
class RowsController : public ViewController {
    UI_CONTROLLER_CLASS(RowsController)
public:
    std::vector<std::string> log;
    void viewDidLoad() override {
        setTitle("Rows");
        auto table = View::make<TableView>(gfx::Rect(0, 64, 375, 132));
        table->number_of_rows_in_section = [](TableView&, long) { return 3L; };
        table->cell_for_row = [](TableView& t, IndexPath ip) {
            auto cell = t.dequeueReusableCell("row");
            if (!cell) cell = TableViewCell::withStyle(CellStyle::Default, "row");
            cell->textLabel()->setText("Row " + std::to_string(ip.row + 1));
            return cell;
        };
        table->did_select_row = [this](TableView&, IndexPath ip) { log.push_back("selected row " + std::to_string(ip.row + 1)); };
        view()->addSubview(table);
        auto button = Button::withType(ButtonType::System);
        button->setTitle("Show alert");
        button->setFrame(gfx::Rect(20, 220, 120, 44));
        button->addTarget(this, [this](Control&) {
            auto alert = AlertController::withTitle(std::string("Hello"), std::string("Leave the rows?"), AlertControllerStyle::Alert);
            alert->addAction(AlertAction::withTitle("OK", AlertActionStyle::Default, [this](AlertAction&) { log.push_back("OK"); }));
            alert->addAction(AlertAction::withTitle("Cancel", AlertActionStyle::Cancel));
            presentViewController(alert, true);
        }, ControlEvent::TouchUpInside);
        view()->addSubview(button);
    }
};
UI_DEFINE_CONTROLLER_CLASS(RowsController, ViewController)

class RowsDelegate : public ApplicationDelegate {
public:
    std::shared_ptr<Window> window;
    std::shared_ptr<RowsController> rows = ViewController::make<RowsController>();
    bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) override {
        window = Window::makeWithScreenBounds();
        window->setRootViewController(NavigationController::withRootViewController(rows));
        window->makeKeyAndVisible();
        return true;
    }
};

class ConsoleHostTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        radio::test::registerBundleFonts();
    }
};

TEST_F(ConsoleHostTest, AScriptAgainstASmallScreen) {
    std::ostringstream out;
    ConsoleHost host(out);
    auto delegate = std::make_shared<RowsDelegate>();
    host.launch(delegate);
    std::istringstream script("# a comment, not a step\n"
                              "tap \"Row 2\"\n"
                              "tap 'Show alert'\n"
                              "press OK\n"
                              "quit\n"
                              "tap \"Row 1\"\n");
    host.runScript(script);
    EXPECT_TRUE(host.hasQuit());
    EXPECT_EQ(delegate->rows->log, (std::vector<std::string>{"selected row 2", "OK"}));
    // The screen after each step; the alert stands above the rows.
    auto rows = [](bool secondSelected, const char* buttonMark = "") {
        return std::string(R"([0] Window 0,0 375x667
  [0.0] View 0,0 375x667 (NavigationController)
    [0.0.0] View 0,0 375x667 (RowsController)
      [0.0.0.0] TableView 0,64 375x132 offset 0,0 content 375x132
        [0.0.0.0.0] TableViewCell 0,0 375x44
          [0.0.0.0.0.0] View 0,0 375x44
            [0.0.0.0.0.0.0] Label 15,0 345x44 "Row 1"
        [0.0.0.0.1] TableViewCell 0,44 375x44)") +
               (secondSelected ? " [selected]" : "") + R"(
          [0.0.0.0.1.0] View 0,0 375x44
            [0.0.0.0.1.0.0] Label 15,0 345x44 "Row 2"
        [0.0.0.0.2] TableViewCell 0,88 375x44
          [0.0.0.0.2.0] View 0,0 375x44
            [0.0.0.0.2.0.0] Label 15,0 345x44 "Row 3"
      [0.0.0.1] Button 20,220 120x44 "Show alert")" + buttonMark + R"(
    [0.0.1] NavigationBar 0,20 375x44
      [0.0.1.0] Label 166.5,10 42x24 "Rows"
)";
    };
    const std::string alert = R"(  [0.1] TransitionView 0,0 375x667
    [0.1.0] View 0,0 375x667 (AlertController)
      [0.1.0.0] View 52.5,250.5 270x166
        [0.1.0.0.0] Label 16,16 238x24 "Hello"
        [0.1.0.0.1] Label 16,44 238x18 "Leave the rows?"
        [0.1.0.0.2] Button 0,78 270x44 "OK"
        [0.1.0.0.3] Button 0,122 270x44 "Cancel"
)";
    // The alert's box stands over part of the button.
    EXPECT_EQ(out.str(), rows(false) + "> tap \"Row 2\"\n" + rows(true) + "> tap 'Show alert'\n" +
                             rows(true, " [partly covered by View 0.1.0.0]") + alert +
                             "> press OK\n" + rows(true) + "> quit\n");
}

TEST_F(ConsoleHostTest, CommandsSayWhatTheyCouldNotDo) {
    std::ostringstream out;
    ConsoleHost host(out);
    auto delegate = std::make_shared<RowsDelegate>();
    host.launch(delegate);
    host.addCommand({"ping", "<word>", "answers", [](ConsoleHost&, const ConsoleHost::Arguments& a) { return "pong " + a.at(1); }, {}});
    struct Case {
        const char* line;
        const char* message;  // empty: the step says nothing
    } cases[] = {
        {"tap \"No such row\"", "No view \"No such row\" on the screen"},
        {"tap 0.9.9", "No view \"0.9.9\" on the screen"},
        {"tap 0.0.0.1", ""},  // the button by its path: the alert comes up
        {"press Maybe", "The alert has no action \"Maybe\" to press now"},
        {"press Cancel", ""},
        {"press OK", "No alert on the screen"},
        {"swipe Rows sideways", "Usage: swipe <what> left|right|up|down"},
        {"type \"Row 1\" hello", "\"Row 1\" is not a text field"},
        {"remote play", "The application does not receive remote-control events"},
        {"open other://link", "The application did not take the link"},
        {"wait soon", "Usage: wait <seconds> | wait until <text> [seconds] | wait idle [seconds]"},
        {"ping me", "pong me"},
        {"fly", "Unknown command \"fly\" (try help)"},
    };
    for (const auto& c : cases) {
        out.str("");
        EXPECT_TRUE(host.execute(c.line)) << c.line;
        const std::string printed = out.str();
        // The line, what it says, then the screen.
        const std::string expected = std::string("> ") + c.line + "\n" + (*c.message ? std::string(c.message) + "\n" : "") + "[0] Window";
        EXPECT_EQ(printed.substr(0, expected.size()), expected) << c.line;
    }
    const double before = elapsed();
    host.execute("wait 2.5");
    EXPECT_DOUBLE_EQ(elapsed() - before, 2.5) << "on the virtual clock";
    host.execute("background");
    EXPECT_EQ(Application::shared()->applicationState(), ApplicationState::Background);
    host.execute("foreground");
    EXPECT_EQ(Application::shared()->applicationState(), ApplicationState::Active);
    EXPECT_TRUE(host.execute("# only a comment"));
    EXPECT_FALSE(host.execute("quit"));
}

}  // namespace
}  // namespace ui
