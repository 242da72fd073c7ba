/*
 * Feeds text commands to a console host and compares what it writes to a string stream, often to
 * the letter. The usual course is to launch a delegate with a small screen, which prints that
 * screen, and then to execute lines that each give an echo, perhaps a message, and the screen as
 * it then stands. The expected texts therefore fix the views' paths, frames and order. Time stands
 * still except where a command waits, holds or lets something settle; one test switches to the
 * real clock to count how often the loop wakes.
 */
#include "ui/AlertController.h"
#include "ui/BasicAnimation.h"
#include "ui/Button.h"
#include "ui/ConsoleHost.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScreenDriver.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Image.h"
#include "support/RadioTest.h"
#include "cast/CastConsoleCommands.h"
#include "downloads/DownloadConsoleCommands.h"
#include "web/WebConsoleCommands.h"

#include <atomic>
#include <sstream>
#include <thread>

namespace ui {
namespace {

// A small screen: a table of three rows and a button that presents an alert.
class RowsController : public ViewController {
    UI_CONTROLLER_CLASS(RowsController)
public:
    std::vector<std::string> log;
    void viewDidLoad() override {
        setTitle("Rows");
        // Three rows of 44 points make 132, so the table shows them all and has nothing to scroll.
        // The printed content size relies on that.
        auto table = View::make<TableView>(gfx::Rect(0, 64, 375, 132));
        table->number_of_rows_in_section = [](TableView&, long) { return 3L; };
        table->cell_for_row = [](TableView& t, IndexPath ip) {
            auto cell = t.dequeueReusableCell("row");
            // Nothing is waiting for reuse at first, so the cell is made here under the identifier
            // that later requests ask for.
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
            // Cancel has no handler: it closes the alert and leaves no line in the log.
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
    // Made with the delegate, before launch, so that a test can reach the log and the view through
    // it.
    std::shared_ptr<RowsController> rows = ViewController::make<RowsController>();
    // A pulse on the rows for the first second, when set.
    bool pulse = false;
    bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) override {
        window = Window::makeWithScreenBounds();
        window->setRootViewController(NavigationController::withRootViewController(rows));
        window->makeKeyAndVisible();
        // The animation gives the host something that moves for one second right after launch,
        // which is the case the first-screen test needs.
        if (pulse) {
            auto fade = BasicAnimation::withKeyPath("opacity");
            fade->fromValue = 1.0;
            fade->toValue = 0.5;
            fade->setDuration(1);
            rows->view()->layer()->addAnimation(fade, "pulse");
        }
        return true;
    }
};

class ConsoleHostTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // The expected screens contain measured text. The title is 42 points wide and so stands at
        // (375 - 42) / 2 = 166.5; other fonts would give other numbers.
        radio::test::registerBundleFonts();
    }
};

TEST_F(ConsoleHostTest, AScriptAgainstASmallScreen) {
    std::ostringstream out;
    ConsoleHost host(out);
    auto delegate = std::make_shared<RowsDelegate>();
    host.launch(delegate);
    // The first line must leave no echo, and the line after quit must not run. The missing
    // "selected row 1" in the log shows the latter.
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
    // The box is centred: (375 - 270) / 2 = 52.5 and (667 - 166) / 2 = 250.5. The button reaches
    // down to 220 + 44 = 264, so the box covers its last 13.5 points, which explains the note on
    // it.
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

// The work kept for after the first screen runs once, after it is printed;
// when something moves on the first screen, before the host waits for it to
// stand still (what moves may be waiting for that work).
TEST_F(ConsoleHostTest, WorkAfterTheFirstScreenRunsOnceItIsOutOrBeforeWhatMovesOnIt) {
    for (const bool moving : {false, true}) {
        std::ostringstream out;
        ConsoleHost host(out);
        std::vector<std::string> printedBefore;
        bool laidOut = false;
        host.on_first_screen = [&] {
            // Copies what has been printed by the time of the call, so an empty string means the
            // work ran before the first screen was written.
            printedBefore.push_back(out.str());
            // Asks the screen itself and not the output, since the rows must be laid out even when
            // nothing has been printed yet.
            laidOut = ScreenDriver::screen().find("\"Row 3\"") != std::string::npos;
        };
        auto delegate = std::make_shared<RowsDelegate>();
        delegate->pulse = moving;
        host.launch(delegate);
        ASSERT_EQ(printedBefore.size(), 1u) << moving;
        EXPECT_TRUE(laidOut) << moving;
        if (moving)
            EXPECT_EQ(printedBefore[0], "") << "before the wait";
        else
            EXPECT_EQ(printedBefore[0].rfind("[0] Window", 0), 0u) << printedBefore[0];
        // Whichever way round it went, the first screen is out by the time launch returns.
        EXPECT_EQ(out.str().rfind("[0] Window", 0), 0u) << out.str();
        host.execute("tap \"Row 2\"");
        EXPECT_EQ(printedBefore.size(), 1u) << "once only";
    }
}

TEST_F(ConsoleHostTest, ATimerOwnedByTheHostEndsWithIt) {
    int fired = 0;
    // Declared outside the block so that the timer object outlives the host. If it stops, the
    // cause is the host's lifetime and not the loss of the last reference to the timer.
    std::shared_ptr<base::Timer> timer;
    {
        std::ostringstream out;
        ConsoleHost host(out);
        timer = base::Timer::repeating(1, host.lifetime(), [&] { ++fired; });
        advance(1);
        EXPECT_EQ(fired, 1);
    }
    // A timer still running would fire three more times here.
    advance(3);
    EXPECT_EQ(fired, 1) << "nothing runs once the host is gone";
    EXPECT_FALSE(timer->isValid());
}

TEST_F(ConsoleHostTest, CommandsSayWhatTheyCouldNotDo) {
    std::ostringstream out;
    ConsoleHost host(out);
    auto delegate = std::make_shared<RowsDelegate>();
    host.launch(delegate);
    // The word typed after the command is argument 1, so "ping me" answers "pong me".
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
        // Empties the stream, so each case sees its own output alone.
        out.str("");
        // A command that fails still returns true, meaning that the session goes on. Quit returns
        // false.
        EXPECT_TRUE(host.execute(c.line)) << c.line;
        const std::string printed = out.str();
        // The line, what it says, then the screen.
        const std::string expected = std::string("> ") + c.line + "\n" + (*c.message ? std::string(c.message) + "\n" : "") + "[0] Window";
        // Compares no further than the first words of the screen, because the rest differs between
        // cases.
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

// A screen whose text arrives two seconds after it shows.
class LateController : public ViewController {
    UI_CONTROLLER_CLASS(LateController)
public:
    void viewDidLoad() override {
        auto label = View::make<Label>(gfx::Rect(20, 100, 200, 30));
        label->setText("Henter ...");
        view()->addSubview(label);
        // The run loop can outlive the screen. Through a weak pointer the late work neither keeps
        // the label alive nor touches it once it is gone.
        std::weak_ptr<Label> weak = label;
        base::RunLoop::main().after(2, [weak] {
            if (auto l = weak.lock()) l->setText("Morgenshow");
        });
    }
};
UI_DEFINE_CONTROLLER_CLASS(LateController, ViewController)

class LateDelegate : public ApplicationDelegate {
public:
    std::shared_ptr<Window> window;
    bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) override {
        window = Window::makeWithScreenBounds();
        window->setRootViewController(ViewController::make<LateController>());
        window->makeKeyAndVisible();
        return true;
    }
};

// What the command printed, without the echoed line and the screen after it.
std::string said(ConsoleHost& host, std::ostringstream& out, const std::string& line) {
    out.str("");
    host.execute(line);
    std::string printed = out.str();
    // Cuts through the first newline, which is the echoed line. It would swallow a message if the
    // echo were turned off.
    printed = printed.substr(printed.find('\n') + 1);
    // When no whole screen follows, find returns npos and substr keeps the rest, so this also
    // serves commands such as audit or png.
    return printed.substr(0, printed.find("[0] Window"));
}

TEST_F(ConsoleHostTest, AFingerHeldOnAViewIsALongPress) {
    std::ostringstream out;
    ConsoleHost host(out);
    auto delegate = std::make_shared<RowsDelegate>();
    host.launch(delegate);
    auto label = View::make<Label>(gfx::Rect(20, 300, 200, 30));
    label->setText("Hold me");
    // The label has to take touches, or the held finger would never reach its recogniser.
    label->setUserInteractionEnabled(true);
    delegate->rows->view()->addSubview(label);
    auto press = std::make_shared<LongPressGestureRecognizer>();
    int began = 0;
    // The target is called for other states too, so a comparison worth 0 or 1 is added and only
    // beginnings count.
    press->addTarget(this, [&](GestureRecognizer& g) { began += g.state() == GestureState::Began; });
    label->addGestureRecognizer(press);

    EXPECT_EQ(said(host, out, "hold \"Hold me\" 0.2"), "") << "too short: nothing to say, nothing recognised";
    EXPECT_EQ(began, 0);
    const double before = elapsed();
    EXPECT_EQ(said(host, out, "hold \"Hold me\""), "");
    EXPECT_EQ(began, 1) << "held for a second";
    // The hold lasts one second when no time is given. The small margin allows for rounding in the
    // clock's sums.
    EXPECT_GE(elapsed() - before, 0.999);
    EXPECT_EQ(said(host, out, "hold \"Hold me\" 0"), "Usage: hold <what> [seconds]\n");
    EXPECT_EQ(said(host, out, "hold Nobody"), "No view \"Nobody\" on the screen\n");
}

TEST_F(ConsoleHostTest, EveryNumberIsReadStrictly) {
    std::ostringstream out;
    ConsoleHost host(out);
    host.launch(std::make_shared<RowsDelegate>());
    // All three forms of wait share this one usage text.
    const std::string wait = "Usage: wait <seconds> | wait until <text> [seconds] | wait idle [seconds]\n";
    // The digits 18446744073709551616 are 2 to the power of 64. If they wrapped round they would
    // become 0 and tap the first row, so a path that overflows must find nothing. In the same way
    // 1e999 and 1e400 exceed a double, "2s" has a letter left over, and "0x1" is a form that C's
    // own number parsing would accept.
    struct Case {
        const char* line;
        std::string message;
    } cases[] = {
        {"tap 0.99999999999999999999999", "No view \"0.99999999999999999999999\" on the screen\n"},
        {"tap 0.0.0.0.18446744073709551616", "No view \"0.0.0.0.18446744073709551616\" on the screen\n"},
        {"wait nan", wait},
        {"wait inf", wait},
        {"wait -1", wait},
        {"wait 1e999", wait},
        {"wait 2s", wait},
        {"wait idle forever", wait},
        {"wait until Rows -3", wait},
        {"drag 'Row 1' 1e400 0", "Usage: drag <what> <dx> <dy> [seconds]\n"},
        {"scroll 'Row 1' 0 nan", "Usage: scroll <what> <dx> <dy> [seconds]\n"},
        {"scroll 'Row 1' 0 -40 0", "Usage: scroll <what> <dx> <dy> [seconds]\n"},
        {"scroll 'Row 1' 0 -40 0x1", "Usage: scroll <what> <dx> <dy> [seconds]\n"},
        {"scroll 'Row 1' 0 -40", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const double before = elapsed();
        EXPECT_EQ(said(host, out, c.line), c.message);
        if (!c.message.empty()) {
            // Exact equality is right here: a refused line must fail before any waiting starts,
            // even when an earlier part of it, such as the text to wait for, was fine.
            EXPECT_EQ(elapsed(), before) << "the clock stands";
        }
    }
}

TEST_F(ConsoleHostTest, WaitingForATextAndForQuiet) {
    std::ostringstream out;
    ConsoleHost host(out);
    host.launch(std::make_shared<LateDelegate>());
    const double start = elapsed();
    EXPECT_EQ(said(host, out, "wait until Morgenshow"), "");
    // The text arrives at 2 seconds and the screen is looked at in steps, so the wait may end
    // slightly late.
    EXPECT_NEAR(elapsed() - start, 2, 0.06) << "until the text shows, not longer";
    EXPECT_EQ(said(host, out, "wait until Kveldsshow 1.5"), "\"Kveldsshow\" did not show within 1 s\n");
    // The failed wait uses its full time: 2 + 1.5 = 3.5.
    EXPECT_NEAR(elapsed() - start, 3.5, 0.06);

    bool loading = true;
    host.addBusyCheck("the channel list", [&] { return loading; });
    // Due at 3.5 + 3 = 6.5. The first wait gives up after a second and names the check that is
    // still busy; the second goes on until the flag falls.
    base::RunLoop::main().after(3, [&] { loading = false; });
    EXPECT_EQ(said(host, out, "wait idle 1"), "Still busy after 1 s: the channel list\n");
    EXPECT_EQ(said(host, out, "wait idle"), "");
    EXPECT_NEAR(elapsed() - start, 6.5, 0.11) << "within a step of the end";
    EXPECT_TRUE(host.busyWith().empty());

    // Settling ends when nothing moves: a plain tap moves no clock.
    const double before = elapsed();
    // The label reacts to nothing, so there is nothing to settle.
    host.execute("tap Morgenshow");
    EXPECT_EQ(elapsed(), before);
}

TEST_F(ConsoleHostTest, OnTheRealClockWaitingSleepsUntilSomethingIsDue) {
    auto& loop = base::RunLoop::main();
    // From here on the waits take real time, so they are kept to fractions of a second.
    loop.useRealClock();
    std::ostringstream out;
    ConsoleHost host(out);
    // The count keeps running for the life of the loop, so only differences from a starting value
    // mean anything.
    auto before = loop.wakeUpCount();
    host.wait(0.05);
    EXPECT_LE(loop.wakeUpCount() - before, 2u) << "wait: the end of the wait wakes the loop, nothing else";

    // wait until: the condition can only change when work runs on the loop.
    bool shown = false;
    auto show = base::Timer::singleShot(0.2, [&] { shown = true; });
    before = loop.wakeUpCount();
    // Returns when the timer fires after 0.2 seconds, well before the limit of 5.
    EXPECT_TRUE(host.waitUntil([&] { return shown; }, 5));
    EXPECT_LE(loop.wakeUpCount() - before, 2u) << "woken by the timer, not by steps";
    // However long it may wait, it sleeps as long.
    for (const char* seconds : {"1e9", "1e17", "1e300"}) {
        SCOPED_TRACE(seconds);
        int checks = 0;
        shown = false;
        show = base::Timer::singleShot(0.05, [&] { shown = true; });
        // The comma counts the check and then gives its answer, so checks tells how often the
        // condition was looked at.
        EXPECT_TRUE(host.waitUntil([&] { return ++checks, shown; }, *ConsoleHost::parseNumber(seconds)));
        EXPECT_LE(checks, 4) << "no spinning";
    }

    // While outside work is under way it is looked at again now and then.
    std::atomic<bool> busy{true};
    host.addBusyCheck("outside work", [&] { return busy.load(); });
    // Posts nothing to the loop, so the wait can notice the change only by looking again.
    std::thread worker([&] { busy = false; });  // ends without a word to the loop
    EXPECT_TRUE(host.waitIdle(5));
    // The worker uses busy by reference and must have ended before that variable goes.
    worker.join();
}

TEST_F(ConsoleHostTest, HelpListsWhatCanActNowAndTheReadmeListsEveryCommand) {
    std::ostringstream out;
    ConsoleHost host(out);
    // The commands the application's entry installs.
    web::WebConsoleCommands::install(host);
    cast::CastConsoleCommands::install(host);
    radio::DownloadConsoleCommands::install(host);
    host.launch(std::make_shared<RowsDelegate>());
    // The newline and two spaces in front, and the space behind, tie the match to a command's own
    // entry and keep "tap" from matching inside a description.
    auto listed = [&](const std::string& command) { return host.help().find("\n  " + command + " ") != std::string::npos; };
    EXPECT_TRUE(listed("tap"));
    EXPECT_TRUE(listed("background"));
    // None of these has anything to act on yet: there is no alert or text field, the application
    // is already in the foreground, it does not receive remote events, and no shortcuts are set.
    for (const char* unable : {"press", "return", "type", "foreground", "remote", "shortcut"}) EXPECT_FALSE(listed(unable)) << unable;
    host.execute("tap 'Show alert'");
    host.execute("background");
    // The alert makes press possible, and going to the background swaps which of background and
    // foreground is offered.
    EXPECT_TRUE(listed("press"));
    EXPECT_TRUE(listed("foreground"));
    EXPECT_FALSE(listed("background"));
    out.str("");
    host.execute("help");
    EXPECT_EQ(out.str(), "> help\n" + host.help() + "\n") << "help shows no screen";

    // The README's list is the whole table, word for word.
    auto readme = base::FileSystem::readFile(std::string(RADIO_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme);
    std::string block;
    // With true the help lists the commands that cannot act now as well, so the result does not
    // depend on the screen.
    std::istringstream lines(host.help(true));
    // Four spaces before each line make a Markdown code block. The README must hold these lines
    // together and in this order, so a new or reworded command means editing it too.
    for (std::string line; std::getline(lines, line);) block += "    " + line + "\n";
    EXPECT_NE(readme->find(block), std::string::npos) << "README.md should list:\n" << block;
}

TEST_F(ConsoleHostTest, OnePartOfTheScreenAndAPicture) {
    std::ostringstream out;
    ConsoleHost host(out);
    host.launch(std::make_shared<RowsDelegate>());
    // Prints the view and what lies under it, with the indentation starting afresh but the paths
    // still counted from the window.
    EXPECT_EQ(said(host, out, "screen 0.0.0.0.1"), R"([0.0.0.0.1] TableViewCell 0,44 375x44
  [0.0.0.0.1.0] View 0,0 375x44
    [0.0.0.0.1.0.0] Label 15,0 345x44 "Row 2"
)");
    EXPECT_EQ(said(host, out, "screen 'Show alert'"), "[0.0.0.1] Button 20,220 120x44 \"Show alert\"\n");
    EXPECT_EQ(said(host, out, "screen Nothing"), "No view \"Nothing\" on the screen\n");

    const std::string file = base::FileSystem::join(home(), "rows.png");
    out.str("");
    host.execute("png " + file);
    EXPECT_EQ(out.str(), "> png " + file + "\nWrote " + file + " (750x1334 pixels)\n");
    // The picture has two pixels to a point, so reading it back at scale 2 turns 750 x 1334 into
    // the screen's 375 x 667.
    auto picture = gfx::Image::contentsOfFile(file, 2);
    ASSERT_TRUE(picture.ok());
    EXPECT_EQ(picture.image->size(), (gfx::Size{375, 667}));
    // A path below a regular file cannot be created whatever the user's rights, so the failure
    // does not depend on who runs the test.
    const std::string blocked = file + "/x.png";  // under a file, not a folder
    EXPECT_EQ(said(host, out, "png " + blocked), "Cannot write " + blocked + "\n");
}

// The audit says only what it finds, and shows no screen after it: the
// rows' black text stands on a window that draws nothing behind it.
TEST_F(ConsoleHostTest, TheAuditOfTheScreenOrOfOneView) {
    std::ostringstream out;
    ConsoleHost host(out);
    host.launch(std::make_shared<RowsDelegate>());
    // Clears the launch screen, so that the echo alone proves a view without findings is passed
    // over in silence.
    out.str("");
    host.execute("audit 'Show alert'");
    EXPECT_EQ(out.str(), "> audit 'Show alert'\n");
    // Text and background are the same colour, which gives the lowest possible ratio, 1.00:1. The
    // finding names the label by its full path.
    EXPECT_EQ(said(host, out, "audit 'Row 2'"),
              "contrast: Label \"Row 2\" 0.0.0.0.1.0.0: 1.00:1 (text #000000 on #000000), below 4.5:1 for text of 17 pt\n");
    // Looks for the three rows one by one, which leaves room for findings about other views.
    const std::string all = said(host, out, "audit");
    for (const char* row : {"Row 1", "Row 2", "Row 3"}) EXPECT_NE(all.find(std::string("contrast: Label \"") + row), std::string::npos) << all;
    EXPECT_EQ(said(host, out, "audit Nothing"), "No view \"Nothing\" on the screen\n");
}

TEST_F(ConsoleHostTest, WrongLaunchSettingsAreNamed) {
    std::ostringstream out;
    ConsoleHost host(out);
    // A check returns an empty string for a good value and otherwise the words that follow "is" in
    // the message.
    host.addLaunchSettingCheck("network", [](const std::string& v) { return v == "wifi" ? "" : "not one of wifi"; });
    base::LaunchSettings::set("screenWidth", "-5");
    base::LaunchSettings::set("screenScale", "3");
    base::LaunchSettings::set("network", "bogus");
    base::LaunchSettings::set("voiceOver", "maybe");
    // The correct screenScale yields no line, and the host's own checks come before the added one
    // although network was set before voiceOver.
    EXPECT_EQ(host.launchSettingProblems(), (std::vector<std::string>{
                                                "The launch setting screenWidth=\"-5\" is not a number above 0",
                                                "The launch setting voiceOver=\"maybe\" is not one of yes, no",
                                                "The launch setting network=\"bogus\" is not one of wifi",
                                            }));
}

TEST_F(ConsoleHostTest, ALineTypedAtATerminalIsNotShownTwice) {
    std::ostringstream out;
    ConsoleHost host(out);
    host.launch(std::make_shared<RowsDelegate>());
    host.setEcho(false);
    out.str("");
    host.execute("tap Nothing");
    // Read from the stream directly, because said would drop this line as if it were the echo. The
    // message is 32 characters long with its newline, so it has to be the very first thing
    // printed.
    EXPECT_EQ(out.str().substr(0, 32), "No view \"Nothing\" on the screen\n");
}

}  // namespace
}  // namespace ui
