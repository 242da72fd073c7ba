#pragma once

#include "ui/Application.h"

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// Runs the application here: it launches the delegate, prints the key
// window's visible screen as a tree (ViewTree) after each step and reads
// commands, one per line, from a script file (the launch setting "script")
// or the terminal. Words in quotes stay together ("tap "Row 2"").
//
//   tap <what>                 what: an accessibility label, a text or a tree path
//   drag <what> <dx> <dy>      a finger from the view's middle, released moving
//   scroll <what> <dx> <dy>    the same, held still before it is released
//   swipe <what> left|right|up|down
//   type <what> <text>         into a text field (it takes the keyboard first)
//   return                     the return key of the field being edited
//   press <action>             an action of the alert on screen
//   wait <seconds>
//   background | foreground
//   network <wifi|cellular|none|unknown>
//   open <url>                 a link from outside
//   shortcut <type>            a home-screen shortcut item
//   remote <play|pause|stop|toggle|next|previous>
//   screen | help | quit
//
// On the real clock a step settles for a moment before the screen is
// printed; in tests (the virtual clock) waiting and settling move the clock.
class ConsoleHost {
public:
    using Arguments = std::vector<std::string>;
    // A command's own work; the text, when not empty, is printed.
    using Command = std::function<std::string(ConsoleHost& host, const Arguments& args)>;

    static constexpr double kSettleSeconds = 0.5;

    explicit ConsoleHost(std::ostream& out);

    // The whole run on the real clock: settings from the arguments, the
    // launch, then commands until "quit" or the end of the input.
    static int run(int argc, char** argv, Application::DelegateFactory makeDelegate,
                   std::function<void(ConsoleHost&)> setUp = {});

    // Launches the application with the delegate and prints the screen.
    void launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
    // Runs one command line, lets the application settle and prints the
    // screen; false when the line asks to quit.
    bool execute(const std::string& line);
    void runScript(std::istream& in);
    void printScreen();
    // Moves the clock (virtual) or runs the loop (real) for the seconds.
    void wait(double seconds);

    // Commands beyond the built-in ones (web pages, the network...).
    void addCommand(const std::string& name, const std::string& help, Command command);
    // What "network" does; unset, it records the launch setting "network".
    std::function<std::string(const std::string& state)> on_network_state;
    double settleSeconds = kSettleSeconds;
    std::ostream& out() { return out_; }
    bool hasQuit() const { return quit_; }

    static Arguments split(const std::string& line);
    // The view the words name on the key window's screen, if any.
    static View* findOnScreen(const std::string& what);

private:
    std::string runCommand(const Arguments& args);
    std::ostream& out_;
    std::map<std::string, std::pair<std::string, Command>> commands_;
    bool quit_ = false;
};

}  // namespace ui
