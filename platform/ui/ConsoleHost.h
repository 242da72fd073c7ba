#pragma once

#include "ui/Application.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// Runs the application here: it launches the delegate, prints the key
// window's visible screen as a tree (ViewTree) after each step and reads
// commands, one per line, from a script file (the launch setting "script")
// or the terminal, where it shows a prompt. Words in quotes stay together
// (tap "Row 2"). `help` lists the commands that can act at that moment;
// the whole table is in the README.
//
// After each step the application settles: what is due on the run loop
// runs, and while something on the screen moves (an animation, a scroll
// view coasting, a transition) the clock runs on until it stands still. On
// the virtual clock of tests, waiting and settling move that clock.
class ConsoleHost {
public:
    using Arguments = std::vector<std::string>;
    // A command's own work; the text, when not empty, is printed.
    using Command = std::function<std::string(ConsoleHost& host, const Arguments& args)>;
    struct CommandSpec {
        std::string name;
        std::string arguments;  // as help shows them: "<what> <dx> <dy>"
        std::string summary;    // what it does
        Command run;
        // Whether it can act now (help leaves it out otherwise); unset: always.
        std::function<bool()> canAct;
    };

    // The longest a step settles, and the longest `wait until` and `wait
    // idle` wait unless told.
    static constexpr double kSettleLimit = 5;
    static constexpr double kWaitUntilSeconds = 10;
    static constexpr double kWaitIdleSeconds = 30;

    explicit ConsoleHost(std::ostream& out);
    ~ConsoleHost();

    // The whole run on the real clock: settings from the arguments (a wrong
    // one stops the run with a line saying which), the launch, then commands
    // until "quit" or the end of the input.
    static int run(int argc, char** argv, Application::DelegateFactory makeDelegate,
                   std::function<void(ConsoleHost&)> setUp = {});

    // Launches the application with the delegate and prints the screen.
    void launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options = {});
    // Runs one command line, lets the application settle and prints the
    // screen; false when the line asks to quit.
    bool execute(const std::string& line);
    void runScript(std::istream& in);
    void printScreen();
    // A line of news between steps (from work that ends on its own); at a
    // terminal it takes the place of the prompt, which shows again below it.
    void printNews(const std::string& line);

    // Moves the clock (virtual) or runs the loop (real) for the seconds.
    void wait(double seconds);
    void settle();
    // Until nothing moves on the screen, nothing posted to the main loop
    // waits to run and no busy check is busy; false when the seconds pass
    // first.
    bool waitIdle(double seconds = kWaitIdleSeconds);
    // Until the condition holds, letting the application run; false when
    // the seconds pass first.
    bool waitUntil(const std::function<bool()>& condition, double seconds = kWaitUntilSeconds);
    // What keeps the application busy now, by the busy checks' names.
    std::vector<std::string> busyWith() const;

    // Commands beyond the built-in ones (web pages, ...); a name given again
    // replaces the command.
    void addCommand(CommandSpec command);
    // Something `wait idle` waits for besides the screen ("network transfers").
    void addBusyCheck(std::string what, std::function<bool()> busy);
    // A check of a launch setting's value before the launch: "" when it is
    // fine, else what is wrong with it.
    void addLaunchSettingCheck(std::string name, std::function<std::string(const std::string& value)> check);
    std::vector<std::string> launchSettingProblems() const;
    // The commands that can act now, or every one.
    std::string help(bool all = false) const;

    // What "network" does; unset, it records the launch setting "network".
    std::function<std::string(const std::string& state)> on_network_state;
    // Once, right after the first screen is printed: work that the start
    // need not wait for. When something moves on the first screen as it is
    // laid out, the work runs before the host waits for it to stand still,
    // as what moves (a loader until its answer comes) may need that work.
    std::function<void()> on_first_screen;
    std::ostream& out() { return out_; }
    // Stands for the host's life: a timer or delayed call made for the host
    // takes it as its owner, so none runs once the host is gone.
    std::weak_ptr<const void> lifetime() const { return alive_; }
    bool hasQuit() const { return quit_; }
    // Whether each line is shown before what it does (not when a person
    // types it at a terminal, where it shows already).
    void setEcho(bool echo) { echo_ = echo; }

    static Arguments split(const std::string& line);
    // A decimal number and nothing else; none for anything else, for NaN,
    // infinities and numbers out of range.
    static std::optional<double> parseNumber(const std::string& text);

private:
    void addBuiltInCommands();
    const CommandSpec* command(const std::string& name) const;
    std::string runCommand(const Arguments& args);
    void runDue();

    std::ostream& out_;
    std::vector<CommandSpec> commands_;
    std::vector<std::pair<std::string, std::function<bool()>>> busy_;
    std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> settingChecks_;
    bool quit_ = false;
    bool echo_ = true;
    bool prompting_ = false;  // a person at a terminal sees a prompt between steps
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace ui
