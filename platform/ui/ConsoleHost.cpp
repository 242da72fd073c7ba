#include "ui/ConsoleHost.h"

#include "base/Device.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/WorkQueue.h"
#include "ui/Screen.h"
#include "ui/ScreenActivity.h"
#include "ui/ScreenDriver.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <deque>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace ui {

namespace {

// Steps of the clock while the screen moves or the application is busy.
constexpr double kFrame = 1.0 / 60;
constexpr double kBusyStep = 0.05;
// Real time given to outside work (transfers, decoding) at each step of a
// wait on the virtual clock.
constexpr double kRealSlice = 0.01;

std::string positiveNumber(const std::string& value) {
    auto n = ConsoleHost::parseNumber(value);
    return n && *n > 0 ? "" : "not a number above 0";
}

}  // namespace

ConsoleHost::ConsoleHost(std::ostream& out) : out_(out) {
    addBuiltInCommands();
    addBusyCheck("background work", [] { return !base::WorkQueue::waitUntilAllIdle(0); });
    addLaunchSettingCheck("idiom", [](const std::string& v) {
        return v == "phone" || v == "pad" || v == "tablet" ? "" : "not one of phone, pad";
    });
    for (const char* name : {"screenWidth", "screenHeight", "screenScale"}) addLaunchSettingCheck(name, positiveNumber);
    addLaunchSettingCheck("backgroundTime", [](const std::string& v) {
        auto n = parseNumber(v);
        return n && *n >= 0 ? "" : "not a number of seconds";
    });
    addLaunchSettingCheck("voiceOver", [](const std::string& v) {
        for (const char* ok : {"1", "0", "yes", "no", "YES", "NO", "true", "false"})
            if (v == ok) return "";
        return "not one of yes, no";
    });
}

ConsoleHost::~ConsoleHost() = default;

ConsoleHost::Arguments ConsoleHost::split(const std::string& line) {
    Arguments args;
    std::string current;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else current += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            if (inWord) args.push_back(current);
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) args.push_back(current);
    return args;
}

std::optional<double> ConsoleHost::parseNumber(const std::string& text) {
    double d = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, d);
    if (ec != std::errc() || p != end || !std::isfinite(d)) return std::nullopt;
    return d;
}

void ConsoleHost::addCommand(CommandSpec spec) {
    auto it = std::find_if(commands_.begin(), commands_.end(), [&](auto& c) { return c.name == spec.name; });
    if (it != commands_.end()) *it = std::move(spec);
    else commands_.push_back(std::move(spec));
}

const ConsoleHost::CommandSpec* ConsoleHost::command(const std::string& name) const {
    for (const auto& c : commands_)
        if (c.name == name) return &c;
    return nullptr;
}

void ConsoleHost::addBusyCheck(std::string what, std::function<bool()> busy) { busy_.emplace_back(std::move(what), std::move(busy)); }

void ConsoleHost::addLaunchSettingCheck(std::string name, std::function<std::string(const std::string&)> check) {
    settingChecks_.emplace_back(std::move(name), std::move(check));
}

std::vector<std::string> ConsoleHost::launchSettingProblems() const {
    std::vector<std::string> out;
    for (const auto& [name, check] : settingChecks_) {
        auto value = base::LaunchSettings::get(name);
        if (!value) continue;
        const std::string why = check(*value);
        if (!why.empty()) out.push_back("The launch setting " + name + "=\"" + *value + "\" is " + why);
    }
    return out;
}

std::string ConsoleHost::help(bool all) const {
    std::ostringstream h;
    h << (all ? "Commands:" : "Commands that can act now:");
    for (const auto& c : commands_) {
        if (!all && c.canAct && !c.canAct()) continue;
        const std::string usage = c.arguments.empty() ? c.name : c.name + " " + c.arguments;
        constexpr std::size_t column = 34;
        h << "\n  " << std::left << std::setw(int(column)) << usage;
        if (usage.size() >= column) h << "\n  " << std::string(column, ' ');
        h << " " << c.summary;
    }
    h << "\n<what>: an accessibility label, a text or a tree path such as 0.1.2";
    return h.str();
}

std::vector<std::string> ConsoleHost::busyWith() const {
    std::vector<std::string> out;
    if (ScreenActivity::isMoving()) out.push_back("animations");
    // What other threads handed back (a transfer's answer, a decoded
    // picture) counts until it has run.
    if (!base::RunLoop::main().isIdle()) out.push_back("work posted to the main loop");
    for (const auto& [what, busy] : busy_)
        if (busy()) out.push_back(what);
    return out;
}

void ConsoleHost::runDue() {
    auto& loop = base::RunLoop::main();
    if (loop.isVirtual()) loop.advance(0);
    else loop.runPending();
}

void ConsoleHost::wait(double seconds) {
    if (!(seconds >= 0)) return;
    auto& loop = base::RunLoop::main();
    if (loop.isVirtual()) loop.advance(seconds);
    else loop.runUntil([] { return false; }, seconds);
}

void ConsoleHost::settle() {
    auto& loop = base::RunLoop::main();
    runDue();
    if (loop.isVirtual()) {
        for (double moved = 0; ScreenActivity::isMoving() && moved < kSettleLimit; moved += kFrame) loop.advance(kFrame);
    } else if (ScreenActivity::isMoving()) {
        loop.runUntil([] { return !ScreenActivity::isMoving(); }, kSettleLimit);
    }
    runDue();
}

bool ConsoleHost::waitUntil(const std::function<bool()>& condition, double seconds) {
    auto& loop = base::RunLoop::main();
    runDue();
    const double start = loop.now();
    // Outside work (transfers, decoding) changes on threads of its own.
    auto outside = [this] {
        for (const auto& [what, busy] : busy_)
            if (busy()) return true;
        return false;
    };
    while (!condition()) {
        if (loop.now() - start >= seconds - 1e-9) return false;
        const double left = seconds - (loop.now() - start);
        if (loop.isVirtual()) {
            // Outside work answers in real time; the application's own
            // clock moves on by steps.
            if (outside() && loop.runUntil([&] { return condition() || !outside(); }, kRealSlice) && condition()) break;
            loop.advance(std::min(ScreenActivity::isMoving() ? kFrame : kBusyStep, left));
        } else if (outside()) {
            // Outside work may end without a word to the loop: look again
            // now and then while some is under way.
            loop.runUntil(condition, std::min(kBusyStep, left));
        } else {
            // Only what runs on the loop changes the screen: the loop sleeps
            // until work is posted or a timer falls due.
            loop.runUntil([&] { return condition() || outside(); }, left);
        }
    }
    settle();
    return true;
}

bool ConsoleHost::waitIdle(double seconds) {
    settle();
    return waitUntil([this] { return busyWith().empty(); }, seconds);
}

void ConsoleHost::printScreen() {
    out_ << ScreenDriver::screen();
    out_.flush();
}

void ConsoleHost::printNews(const std::string& line) {
    if (prompting_ && !quit_) out_ << "\r" << line << "\n> ";
    else out_ << line << "\n";
    out_.flush();
}

void ConsoleHost::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
    Application::shared()->launch(std::move(delegate), options);
    auto firstScreenWork = [this] {
        if (auto work = std::move(on_first_screen)) {
            on_first_screen = nullptr;
            work();
        }
    };
    runDue();
    // What moves on the first screen (a loader until its answer comes) may
    // be waiting for the work kept for after it: that work goes first then.
    if (ScreenActivity::isMoving()) firstScreenWork();
    settle();
    printScreen();
    firstScreenWork();
}

bool ConsoleHost::execute(const std::string& line) {
    BASE_ASSERT_MAIN_THREAD();
    const Arguments args = split(line);
    if (args.empty() || args[0][0] == '#') return true;
    if (echo_) out_ << "> " << line << "\n";
    std::string message = runCommand(args);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    if (!message.empty()) out_ << message << "\n";
    if (quit_) {
        out_.flush();
        return false;
    }
    const std::string& name = args[0];
    // These say what they have to say; the others show the screen they leave.
    const bool quiet = name == "help" || name == "screen" || name == "png" || name == "audit";
    if (!quiet && name != "wait") settle();
    if (!quiet) printScreen();
    out_.flush();
    return true;
}

void ConsoleHost::runScript(std::istream& in) {
    std::string line;
    while (!quit_ && std::getline(in, line))
        if (!execute(line)) break;
}

std::string ConsoleHost::runCommand(const Arguments& args) {
    if (const CommandSpec* c = command(args[0])) return c->run(*this, args);
    return "Unknown command \"" + args[0] + "\" (try help)";
}

int ConsoleHost::run(int argc, char** argv, Application::DelegateFactory makeDelegate, std::function<void(ConsoleHost&)> setUp) {
    base::LaunchSettings::parseArguments(argc, argv);
    base::RunLoop::main().useRealClock();
    static ConsoleHost* host = new ConsoleHost(std::cout);  // lives until the process ends
    if (setUp) setUp(*host);
    const auto problems = host->launchSettingProblems();
    for (const auto& p : problems) std::cerr << p << "\n";
    if (!problems.empty()) return 2;
    std::unique_ptr<std::istream> file;
    if (auto path = base::LaunchSettings::get("script")) {
        file = std::make_unique<std::ifstream>(*path);
        if (!*file) {
            std::cerr << "Cannot read the script " << *path << "\n";
            return 1;
        }
    }
    // A person at a terminal sees a prompt and the line as typed.
    const bool interactive = !file && isatty(STDIN_FILENO);
    host->setEcho(!interactive);
    host->prompting_ = interactive;
    auto prompt = [interactive] {
        if (interactive && !host->hasQuit()) std::cout << "> " << std::flush;
    };
    // The device's screen, as the launch settings describe it.
    const auto screen = base::Device::mainScreenBounds();
    Screen::main()->setBounds(gfx::Rect(0, 0, screen.width, screen.height));
    Screen::main()->setScale(base::Device::mainScreenScale());

    // The input arrives on a thread of its own; each line runs on the main
    // loop, one at a time, so the application stays alive between them.
    // The thread starts before the launch (a thread started while the
    // first screen's work opens libraries waits for them), but lines only
    // run once the first screen is out.
    struct Input {
        std::mutex mu;
        std::deque<std::string> lines;
        bool ended = false;
        bool running = false;
        bool launched = false;
    };
    auto input = std::make_shared<Input>();
    std::shared_ptr<std::istream> stream(file.release());
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [input, prompt] {
        if (input->running || !input->launched) return;
        input->running = true;
        for (;;) {
            std::string line;
            bool ended;
            {
                std::lock_guard lock(input->mu);
                ended = input->ended;
                if (input->lines.empty()) {
                    if (ended && !host->hasQuit()) host->execute("quit");
                    break;
                }
                line = std::move(input->lines.front());
                input->lines.pop_front();
            }
            if (!host->execute(line)) break;
            prompt();
        }
        input->running = false;
    };
    std::thread([input, stream, pump] {
        pthread_setname_np(pthread_self(), "console input");
        std::istream& in = stream ? *stream : std::cin;
        std::string line;
        while (std::getline(in, line)) {
            {
                std::lock_guard lock(input->mu);
                input->lines.push_back(line);
            }
            base::RunLoop::main().post([pump] { (*pump)(); });
        }
        {
            std::lock_guard lock(input->mu);
            input->ended = true;
        }
        base::RunLoop::main().post([pump] { (*pump)(); });
    }).detach();
    host->launch(makeDelegate ? makeDelegate() : nullptr);
    prompt();
    input->launched = true;
    (*pump)();
    if (!host->hasQuit()) base::RunLoop::main().run();
    return 0;
}

}  // namespace ui
