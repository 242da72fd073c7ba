/*
 * Fills the host's command table with entries that turn a typed line into touches, clock waits,
 * application events or reports. ConsoleHost::execute splits the line, runs the entry named by the
 * first word and prints the string it returns, where an empty string prints nothing. Argument 0 is
 * therefore the command's own name and the real arguments start at 1. The last member of an entry
 * tells help whether to list it; runCommand does not ask it, so a command can still run while that
 * test is false.
 */
#include "ui/ConsoleHost.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "gfx/Image.h"
#include "ui/AlertController.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ScreenAudit.h"
#include "ui/ScreenDriver.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

// The console host's built-in commands: the one table that runs them and
// that help (and the README) lists.

namespace ui {

namespace {

using Arguments = ConsoleHost::Arguments;

// Puts words back together with single spaces: from 1, the arguments tap, Sign, in give "Sign in".
// Extra spaces survive only inside quotes, and a start past the end gives an empty string.
std::string joined(const Arguments& args, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < args.size(); ++i) out += (i > from ? " " : "") + args[i];
    return out;
}

// The whole seconds of a wait, however many ("1.5" says 1).
std::string wholeSeconds(double seconds) {
    // parseNumber lets through any finite number, and the largest double has 309 digits before the
    // point, so 400 bytes hold it whole.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::floor(seconds));
    return text;
}

const char* kSayWhich = "Say which view (an accessibility label, a text or a tree path)";

bool hasWindow() { return Window::keyWindow() != nullptr; }

// Walks the key window depth first through visible children and stops at the first view that
// passes the test. With no key window, or one that is not shown, the answer is false.
bool anyShown(const std::function<bool(View&)>& test) {
    Window* w = Window::keyWindow();
    if (!w || !ViewTree::isShown(*w)) return false;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<bool(View&)> walk = [&](View& v) {
        if (test(v)) return true;
        for (View* c : ViewTree::visibleChildren(v))
            if (walk(*c)) return true;
        return false;
    };
    return walk(*w);
}

}  // namespace

void ConsoleHost::addBuiltInCommands() {
    // Looks the application up when a command or its test runs; the table itself is filled in the
    // host's constructor, before the launch.
    auto app = [] { return Application::shared(); };

    addCommand({"tap", "<what>", "a finger on the view, where it can be seen",
                [](ConsoleHost&, const Arguments& a) -> std::string {
                    if (a.size() < 2) return kSayWhich;
                    // The rest of the line is one target, so a label of several words needs no
                    // quotes here. Commands that take more arguments after the target do need
                    // them.
                    return ScreenDriver::tap(joined(a, 1));
                },
                hasWindow});
    addCommand({"hold", "<what> [seconds]", "a finger held still on the view (1 second unless told)",
                [](ConsoleHost& host, const Arguments& a) -> std::string {
                    if (a.size() < 2) return kSayWhich;
                    // The second argument is always read as the time: an unquoted "hold Sign in"
                    // tries to read "in" as a number and ends in the usage line.
                    auto seconds = a.size() > 2 ? parseNumber(a[2]) : std::optional<double>(1.0);
                    if (!seconds || *seconds <= 0 || a.size() > 3) return "Usage: hold <what> [seconds]";
                    // The driver gets the host's wait as a callback, so the time of the hold
                    // passes on the main loop's clock, virtual or real.
                    return ScreenDriver::hold(a[1], *seconds, [&host](double s) { host.wait(s); });
                },
                hasWindow});
    // Makes the run function of both drag and scroll, which read the same arguments; the flag
    // picks the driver call and the name in the usage line.
    auto moving = [](bool hold) {
        return [hold](ConsoleHost& host, const Arguments& a) -> std::string {
            const char* name = hold ? "scroll" : "drag";
            if (a.size() < 2) return kSayWhich;
            // A missing distance and one that is not a number both become nullopt and lead to the
            // usage line. Only the time has a default, and it must be above 0, while distances may
            // be negative.
            auto dx = a.size() > 2 ? parseNumber(a[2]) : std::nullopt;
            auto dy = a.size() > 3 ? parseNumber(a[3]) : std::nullopt;
            auto seconds = a.size() > 4 ? parseNumber(a[4]) : std::optional<double>(0.25);
            if (!dx || !dy || !seconds || *seconds <= 0 || a.size() > 5)
                return std::string("Usage: ") + name + " <what> <dx> <dy> [seconds]";
            return hold ? ScreenDriver::scroll(a[1], *dx, *dy, *seconds) : ScreenDriver::drag(a[1], *dx, *dy, *seconds);
        };
    };
    addCommand({"drag", "<what> <dx> <dy> [seconds]", "a finger from the view, let go while it moves", moving(false), hasWindow});
    addCommand({"scroll", "<what> <dx> <dy> [seconds]", "the same, held still before it is let go", moving(true), hasWindow});
    addCommand({"swipe", "<what> left|right|up|down", "a quick flick from the view",
                [](ConsoleHost&, const Arguments& a) -> std::string {
                    const std::string dir = a.size() > 2 ? a[2] : "";
                    // A missing or unknown direction becomes 0, which the next check turns into
                    // the usage line.
                    const unsigned d = dir == "left" ? SwipeDirection::Left : dir == "right" ? SwipeDirection::Right
                                     : dir == "up"   ? SwipeDirection::Up   : dir == "down"  ? SwipeDirection::Down : 0;
                    if (!d || a.size() != 3) return "Usage: swipe <what> left|right|up|down";
                    return ScreenDriver::swipe(a[1], d);
                },
                hasWindow});
    addCommand({"type", "<what> <text>", "into a text field, which takes the keyboard first",
                [](ConsoleHost&, const Arguments& a) -> std::string {
                    if (a.size() < 2) return kSayWhich;
                    // Everything after the view is the text, so only a view name with spaces needs
                    // quotes. With no text given, an empty string is passed on.
                    return ScreenDriver::type(a[1], joined(a, 2));
                },
                [] { return anyShown([](View& v) { return dynamic_cast<TextField*>(&v) || dynamic_cast<TextView*>(&v); }); }});
    addCommand({"return", "", "the return key of the field being edited",
                [](ConsoleHost&, const Arguments&) -> std::string {
                    // The cast gives null both when nothing has the keyboard and when something
                    // other than a TextField has it, so one check covers both.
                    auto* f = dynamic_cast<TextField*>(Responder::firstResponder());
                    if (!f) return "No text field is being edited";
                    f->pressReturn();
                    return "";
                },
                [] { return dynamic_cast<TextField*>(Responder::firstResponder()) != nullptr; }});
    addCommand({"press", "<alert action>", "an action of the alert on the screen",
                [](ConsoleHost&, const Arguments& a) -> std::string {
                    auto alerts = AlertController::presentedAlerts();
                    if (alerts.empty()) return "No alert on the screen";
                    const std::string title = joined(a, 1);
                    // The title is the rest of the line joined, and only the last alert in the
                    // list is asked to press it.
                    if (!alerts.back()->pressAction(title)) return "The alert has no action \"" + title + "\" to press now";
                    return "";
                },
                [] { return !AlertController::presentedAlerts().empty(); }});
    addCommand({"wait", "<seconds> | until <text> [seconds] | idle [seconds]",
                "the clock runs; or until the text shows; or until nothing moves or loads",
                [](ConsoleHost& host, const Arguments& a) -> std::string {
                    const std::string use = "Usage: wait <seconds> | wait until <text> [seconds] | wait idle [seconds]";
                    // An argument left out gives the fallback, while one that is negative or not a
                    // number gives nullopt and so the usage line. Zero is allowed.
                    auto limit = [&](std::size_t i, double fallback) -> std::optional<double> {
                        if (a.size() <= i) return fallback;
                        auto n = parseNumber(a[i]);
                        return n && *n >= 0 ? n : std::nullopt;
                    };
                    // Text of several words needs quotes: in "wait until Sign in" the "in" is read
                    // as the seconds. A bare "wait until" falls through to the plain wait below,
                    // where "until" is no number and the usage line comes back.
                    if (a.size() >= 3 && a.size() <= 4 && a[1] == "until") {
                        auto s = limit(3, kWaitUntilSeconds);
                        if (!s) return use;
                        const std::string text = a[2];
                        // The condition is tested before the time is checked, so a limit of 0
                        // still succeeds when the text is already there.
                        if (!host.waitUntil([&] { return ScreenDriver::isOnScreen(text); }, *s))
                            return "\"" + text + "\" did not show within " + wholeSeconds(*s) + " s";
                        return "";
                    }
                    if (a.size() >= 2 && a.size() <= 3 && a[1] == "idle") {
                        auto s = limit(2, kWaitIdleSeconds);
                        if (!s) return use;
                        if (!host.waitIdle(*s)) {
                            std::string what;
                            // Asks again after the wait has failed, so the message names what is
                            // busy now. With a limit of 1.5 it could read "Still busy after 1 s:
                            // animations, background work".
                            for (auto& b : host.busyWith()) what += (what.empty() ? "" : ", ") + b;
                            return "Still busy after " + wholeSeconds(*s) + " s: " + what;
                        }
                        return "";
                    }
                    auto s = a.size() == 2 ? parseNumber(a[1]) : std::nullopt;
                    if (!s || *s < 0) return use;
                    // execute does not settle the screen after this command, so animations are
                    // left where the asked time brings them.
                    host.wait(*s);
                    return "";
                },
                {}});
    addCommand({"background", "", "the application goes to the background",
                [app](ConsoleHost&, const Arguments&) -> std::string {
                    app()->enterBackground();
                    return "The application is in the background";
                },
                [app] { return app()->applicationState() != ApplicationState::Background; }});
    // Its test is the reverse of the one for background, so the list of commands that can act now
    // has just one of the two.
    addCommand({"foreground", "", "and comes back",
                [app](ConsoleHost&, const Arguments&) -> std::string {
                    app()->enterForeground();
                    return "The application is in the foreground";
                },
                [app] { return app()->applicationState() == ApplicationState::Background; }});
    addCommand({"network", "wifi|cellular|none|unknown", "the network the device has",
                [](ConsoleHost& host, const Arguments& a) -> std::string {
                    if (a.size() != 2) return "Usage: network wifi|cellular|none|unknown";
                    // A hook set on the host takes the change over and its answer is printed;
                    // without one the word goes into the launch setting.
                    if (host.on_network_state) return host.on_network_state(a[1]);
                    base::LaunchSettings::set("network", a[1]);
                    return "Network: " + a[1];
                },
                {}});
    addCommand({"open", "<url>", "a link from outside the application",
                [app](ConsoleHost&, const Arguments& a) -> std::string {
                    if (a.size() != 2) return "Usage: open <url>";
                    return app()->openURLFromOutside(a[1]) ? "" : "The application did not take the link";
                },
                {}});
    addCommand({"shortcut", "<type>", "a home-screen shortcut item",
                [app](ConsoleHost&, const Arguments& a) -> std::string {
                    if (a.size() != 2) return "Usage: shortcut <type>";
                    ApplicationShortcutItem item;
                    item.type = a[1];
                    // A listed item of this type replaces the bare one with all its fields, the
                    // last winning if several match. A type that is not listed is still performed,
                    // with only its type set.
                    for (auto& i : app()->shortcutItems())
                        if (i.type == a[1]) item = i;
                    app()->performShortcutItem(item);
                    return "";
                },
                [app] { return !app()->shortcutItems().empty(); }});
    addCommand({"remote", "play|pause|stop|toggle|next|previous", "a remote-control event (headphones, lock screen)",
                [app](ConsoleHost&, const Arguments& a) -> std::string {
                    static const std::map<std::string, EventSubtype> kinds = {
                        {"play", EventSubtype::RemoteControlPlay}, {"pause", EventSubtype::RemoteControlPause},
                        {"stop", EventSubtype::RemoteControlStop}, {"toggle", EventSubtype::RemoteControlTogglePlayPause},
                        {"next", EventSubtype::RemoteControlNextTrack}, {"previous", EventSubtype::RemoteControlPreviousTrack}};
                    // A wrong number of arguments is treated like an unknown word, so one check
                    // answers both with the usage line.
                    auto it = a.size() == 2 ? kinds.find(a[1]) : kinds.end();
                    if (it == kinds.end()) return "Usage: remote play|pause|stop|toggle|next|previous";
                    return app()->sendRemoteControlEvent(it->second) ? "" : "The application does not receive remote-control events";
                },
                [app] { return app()->isReceivingRemoteControlEvents(); }});
    addCommand({"screen", "[<what>]", "the screen again, or the part under one view",
                [](ConsoleHost&, const Arguments& a) -> std::string {
                    // execute prints no second screen after this command, as the returned text is
                    // already the screen or a part of it.
                    if (a.size() < 2) return ScreenDriver::screen();
                    auto found = ScreenDriver::find(joined(a, 1));
                    if (!found) return found.problem;
                    return ViewTree::describeSubtree(*Window::keyWindow(), *found.view);
                },
                {}});
    addCommand({"png", "<file>", "the screen as a picture",
                [](ConsoleHost&, const Arguments& a) -> std::string {
                    if (a.size() != 2) return "Usage: png <file>";
                    Window* w = Window::keyWindow();
                    if (!w) return "No window on the screen";
                    // Layout still pending has to be done first, or the picture would show views
                    // at their old places.
                    w->layoutIfNeeded();
                    auto image = w->renderImage(Screen::main()->scale());
                    const base::Data png = image->pngData();
                    // Building the string from a pair of iterators keeps the zero bytes of the
                    // binary data, where a C string would end at the first.
                    if (!base::FileSystem::writeFileAtomically(a[1], std::string(png.begin(), png.end())))
                        return "Cannot write " + a[1];
                    return "Wrote " + a[1] + " (" + std::to_string(image->pixelWidth()) + "x" +
                           std::to_string(image->pixelHeight()) + " pixels)";
                },
                hasWindow});
    addCommand({"audit", "[<what>]", "what a person would find wrong on the screen (nothing when it passes)",
                [](ConsoleHost&, const Arguments& a) -> std::string {
                    Window* w = Window::keyWindow();
                    if (!w) return "No window on the screen";
                    // Without an argument the part to audit is the whole window; with one it
                    // narrows to the view found. The window is passed along either way.
                    View* under = w;
                    if (a.size() > 1) {
                        auto found = ScreenDriver::find(joined(a, 1));
                        if (!found) return found.problem;
                        under = found.view;
                    }
                    return ScreenAudit::report(ScreenAudit::run(*w, *under, ScreenAudit::exceptions()));
                },
                hasWindow});
    addCommand({"help", "", "the commands that can act now",
                [](ConsoleHost& host, const Arguments&) -> std::string { return host.help(); }, {}});
    addCommand({"quit", "", "the application ends",
                [app](ConsoleHost& host, const Arguments&) -> std::string {
                    // Set before terminate, so a line printed through printNews while the
                    // application ends brings no new prompt. execute sees the flag too and returns
                    // false, which stops the script or input loop without printing the screen
                    // again.
                    host.quit_ = true;
                    app()->terminate();
                    return "";
                },
                {}});
}

}  // namespace ui
