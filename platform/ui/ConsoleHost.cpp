#include "ui/ConsoleHost.h"

#include "base/Device.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "ui/AlertController.h"
#include "ui/GestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"
#include "ui/View.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

namespace ui {

namespace {

std::optional<double> numberArg(const ConsoleHost::Arguments& args, std::size_t i) {
    if (i >= args.size()) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(args[i].c_str(), &end);
    if (end == args[i].c_str() || *end) return std::nullopt;
    return d;
}

std::string joined(const ConsoleHost::Arguments& args, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < args.size(); ++i) out += (i > from ? " " : "") + args[i];
    return out;
}

gfx::Point middleInWindow(View& v) {
    const gfx::Rect b = v.bounds();
    return v.convertPoint({b.midX(), b.midY()}, nullptr);
}

}  // namespace

ConsoleHost::ConsoleHost(std::ostream& out) : out_(out) {}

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

View* ConsoleHost::findOnScreen(const std::string& what) {
    Window* w = Window::keyWindow();
    if (!w) return nullptr;
    w->layoutIfNeeded();
    return ViewTree::find(*w, what);
}

void ConsoleHost::addCommand(const std::string& name, const std::string& help, Command command) {
    commands_[name] = {help, std::move(command)};
}

void ConsoleHost::wait(double seconds) {
    if (seconds < 0) return;
    auto& loop = base::RunLoop::main();
    if (loop.isVirtual()) loop.advance(seconds);
    else loop.runUntil([] { return false; }, seconds);
}

void ConsoleHost::printScreen() {
    Window* w = Window::keyWindow();
    if (!w) {
        out_ << "(no window on the screen)\n";
        return;
    }
    w->layoutIfNeeded();
    out_ << ViewTree::describe(*w);
    out_.flush();
}

void ConsoleHost::launch(std::shared_ptr<ApplicationDelegate> delegate, const LaunchOptions& options) {
    Application::shared()->launch(std::move(delegate), options);
    wait(settleSeconds);
    printScreen();
}

bool ConsoleHost::execute(const std::string& line) {
    const Arguments args = split(line);
    if (args.empty() || args[0][0] == '#') return true;
    out_ << "> " << line << "\n";
    const std::string message = runCommand(args);
    if (!message.empty()) out_ << message << "\n";
    if (quit_) {
        out_.flush();
        return false;
    }
    const bool settles = args[0] != "wait" && args[0] != "screen" && args[0] != "help";
    if (settles) wait(settleSeconds);
    if (args[0] != "help") printScreen();
    return true;
}

void ConsoleHost::runScript(std::istream& in) {
    std::string line;
    while (!quit_ && std::getline(in, line))
        if (!execute(line)) break;
}

std::string ConsoleHost::runCommand(const Arguments& args) {
    const std::string& name = args[0];
    auto app = Application::shared();
    Window* window = Window::keyWindow();
    auto target = [&](std::size_t i, View*& v) -> std::string {
        if (i >= args.size()) return "Say which view (an accessibility label, a text or a tree path)";
        v = findOnScreen(args[i]);
        if (!v || !window) return "No view \"" + args[i] + "\" on the screen";
        return "";
    };
    View* v = nullptr;
    if (name == "tap") {
        if (auto e = target(1, v); !e.empty()) return e;
        if (!TouchDriver::tapAt(*window, middleInWindow(*v))) return "Nothing takes a touch there";
        return "";
    }
    if (name == "drag" || name == "scroll") {
        if (auto e = target(1, v); !e.empty()) return e;
        auto dx = numberArg(args, 2), dy = numberArg(args, 3);
        if (!dx || !dy) return "Usage: " + name + " <what> <dx> <dy>";
        const double seconds = numberArg(args, 4).value_or(0.25);
        const gfx::Point from = middleInWindow(*v), to{from.x + *dx, from.y + *dy};
        auto t = TouchDriver::down(*window, from);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            TouchDriver::move(t, {from.x + *dx * i / steps, from.y + *dy * i / steps}, seconds * i / steps);
        if (name == "scroll") TouchDriver::move(t, to, seconds + 0.2);
        TouchDriver::up(t, seconds + (name == "scroll" ? 0.2 : 0));
        return "";
    }
    if (name == "swipe") {
        if (auto e = target(1, v); !e.empty()) return e;
        const std::string dir = args.size() > 2 ? args[2] : "";
        unsigned d = dir == "left" ? SwipeDirection::Left : dir == "right" ? SwipeDirection::Right
                   : dir == "up"   ? SwipeDirection::Up   : dir == "down"  ? SwipeDirection::Down : 0;
        if (!d) return "Usage: swipe <what> left|right|up|down";
        TouchDriver::swipe(*v, d);
        return "";
    }
    if (name == "type") {
        if (auto e = target(1, v); !e.empty()) return e;
        const std::string text = joined(args, 2);
        if (auto* f = dynamic_cast<TextField*>(v)) {
            if (!f->becomeFirstResponder()) return "The field takes no typing";
            f->insertText(text);
            return "";
        }
        if (auto* t = dynamic_cast<TextView*>(v)) {
            if (!t->becomeFirstResponder()) return "The text view takes no typing";
            t->insertText(text);
            return "";
        }
        return "\"" + args[1] + "\" is not a text field";
    }
    if (name == "return") {
        if (auto* f = dynamic_cast<TextField*>(Responder::firstResponder())) {
            f->pressReturn();
            return "";
        }
        return "No text field is being edited";
    }
    if (name == "press") {
        auto alerts = AlertController::presentedAlerts();
        if (alerts.empty()) return "No alert on the screen";
        const std::string title = joined(args, 1);
        if (!alerts.back()->pressAction(title)) return "The alert has no action \"" + title + "\" to press now";
        return "";
    }
    if (name == "wait") {
        auto s = numberArg(args, 1);
        if (!s || *s < 0) return "Usage: wait <seconds>";
        wait(*s);
        return "";
    }
    if (name == "background") {
        app->enterBackground();
        return "The application is in the background";
    }
    if (name == "foreground") {
        app->enterForeground();
        return "The application is in the foreground";
    }
    if (name == "network") {
        if (args.size() < 2) return "Usage: network wifi|cellular|none|unknown";
        if (on_network_state) return on_network_state(args[1]);
        base::LaunchSettings::set("network", args[1]);
        return "Network: " + args[1];
    }
    if (name == "open") {
        if (args.size() < 2) return "Usage: open <url>";
        return app->openURLFromOutside(args[1]) ? "" : "The application did not take the link";
    }
    if (name == "shortcut") {
        if (args.size() < 2) return "Usage: shortcut <type>";
        ApplicationShortcutItem item;
        item.type = args[1];
        for (auto& i : app->shortcutItems())
            if (i.type == args[1]) item = i;
        app->performShortcutItem(item);
        return "";
    }
    if (name == "remote") {
        static const std::map<std::string, EventSubtype> kinds = {
            {"play", EventSubtype::RemoteControlPlay}, {"pause", EventSubtype::RemoteControlPause},
            {"stop", EventSubtype::RemoteControlStop}, {"toggle", EventSubtype::RemoteControlTogglePlayPause},
            {"next", EventSubtype::RemoteControlNextTrack}, {"previous", EventSubtype::RemoteControlPreviousTrack}};
        auto it = args.size() > 1 ? kinds.find(args[1]) : kinds.end();
        if (it == kinds.end()) return "Usage: remote play|pause|stop|toggle|next|previous";
        return app->sendRemoteControlEvent(it->second) ? "" : "The application does not receive remote-control events";
    }
    if (name == "screen") return "";
    if (name == "quit") {
        quit_ = true;
        app->terminate();
        return "";
    }
    if (auto it = commands_.find(name); it != commands_.end()) return it->second.second(*this, args);
    if (name == "help") {
        std::ostringstream h;
        h << "tap <what> | drag <what> <dx> <dy> | scroll <what> <dx> <dy> | swipe <what> <direction>\n"
             "type <what> <text> | return | press <alert action> | wait <seconds>\n"
             "background | foreground | network <state> | open <url> | shortcut <type>\n"
             "remote <play|pause|stop|toggle|next|previous> | screen | quit\n"
             "<what>: an accessibility label, a text or a tree path such as 0.1.2";
        for (auto& [n, c] : commands_) h << "\n" << n << " " << c.first;
        return h.str();
    }
    return "Unknown command \"" + name + "\" (try help)";
}

int ConsoleHost::run(int argc, char** argv, Application::DelegateFactory makeDelegate, std::function<void(ConsoleHost&)> setUp) {
    base::LaunchSettings::parseArguments(argc, argv);
    base::RunLoop::main().useRealClock();
    std::unique_ptr<std::istream> file;
    if (auto path = base::LaunchSettings::get("script")) {
        file = std::make_unique<std::ifstream>(*path);
        if (!*file) {
            std::cerr << "Cannot read the script " << *path << "\n";
            return 1;
        }
    }
    // The device's screen, as the launch settings describe it.
    const auto screen = base::Device::mainScreenBounds();
    Screen::main()->setBounds(gfx::Rect(0, 0, screen.width, screen.height));
    Screen::main()->setScale(base::Device::mainScreenScale());
    static ConsoleHost* host = new ConsoleHost(std::cout);  // lives until the process ends
    if (setUp) setUp(*host);
    host->launch(makeDelegate ? makeDelegate() : nullptr);

    // The input arrives on a thread of its own; each line runs on the main
    // loop, one at a time, so the application stays alive between them.
    struct Input {
        std::mutex mu;
        std::deque<std::string> lines;
        bool ended = false;
        bool running = false;
    };
    auto input = std::make_shared<Input>();
    std::shared_ptr<std::istream> stream(file.release());
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [input] {
        if (input->running) return;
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
        }
        input->running = false;
    };
    std::thread([input, stream, pump] {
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
    if (!host->hasQuit()) base::RunLoop::main().run();
    return 0;
}

}  // namespace ui
