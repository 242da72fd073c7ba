/*
 * Gives a console host the "page" command and a check that reports the front-most web view as busy
 * while it loads. The command first serves the words that change the shared site (add, fail,
 * offline), which need no page on the screen, and then those that act on the front-most web view.
 * The latter run a script in the page: ask() starts it and turns the main run loop until the
 * answer arrives, and the helpers around it make that answer into console text. A command that
 * worked and has nothing to tell returns an empty string; a failed script returns its error's
 * text.
 */
#include "web/WebConsoleCommands.h"

#include "base/RunLoop.h"
#include "ui/ConsoleHost.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"
#include "web/WebSite.h"
#include "web/WebView.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

namespace web {

namespace {

// Walks the key window depth first and keeps the last web view it meets, so a later sibling wins
// over an earlier one and a nested view over the view that holds it. With web views A and B as
// visible children in that order, the answer is B. Null without a key window, with a hidden one,
// or with no web view in it.
WebView* frontWebView() {
    ui::Window* w = ui::Window::keyWindow();
    if (!w) return nullptr;
    WebView* found = nullptr;
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        if (auto* web = dynamic_cast<WebView*>(&v)) found = web;
        for (ui::View* c : ui::ViewTree::visibleChildren(v)) walk(*c);
    };
    if (ui::ViewTree::isShown(*w)) walk(*w);
    return found;
}

std::string usage() {
    return "Usage: page [links | go <url> | link <text or url> | play | pause | seek <seconds> | "
           "add <url> [title] | fail <url prefix> <code> | offline on|off]";
}

// Joins the arguments from the given index with single spaces, so a link's text of several words
// can be typed without quotes: {"page", "link", "Next", "page"} from 2 gives "Next page".
std::string rest(const ui::ConsoleHost::Arguments& args, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < args.size(); ++i) out += (out.empty() ? "" : " ") + args[i];
    return out;
}

// A JSON string is also a JavaScript string literal, so quotes and backslashes in the text stay
// inside the literal when it is spliced into a script.
std::string quotedForScript(const std::string& text) { return base::Value(text).toJSON().value_or("\"\""); }

// The page's answer to a script, waited for; the error's text otherwise.
struct Answer {
    base::Value value;
    // Empty when the script ran without an error.
    std::string problem;
};

Answer ask(WebView& view, const std::string& script) {
    struct State {
        bool done = false;
        Answer answer;
    };
    // Shared with the callback because the answer may come after the wait below has given up; the
    // callback then writes to a state that still lives, not to a stack frame that is gone.
    auto state = std::make_shared<State>();
    view.evaluateJavaScript(script, [state](base::Value v, base::ErrorPtr e) {
        state->done = true;
        state->answer.value = std::move(v);
        if (e) state->answer.problem = e->description();
    });
    // Other events of the main run loop are handled during this wait, so callers must expect the
    // view tree to change under them. The wait is a second longer than the view's own script
    // timeout.
    if (!base::RunLoop::main().runUntil([state] { return state->done; }, WebView::kScriptTimeout + 1))
        return {{}, "The page did not answer"};
    return state->answer;
}

// The page player and its link list, as the page's own script reads them.
constexpr const char* kPlayerScript =
    "(() => { const p = document.querySelector('audio, video');"
    " return p ? { paused: p.paused, time: p.currentTime } : null; })()";
// The selector must stay the same as the one in the click script of "page link": an index into
// this list is used there to pick the element.
constexpr const char* kLinksScript =
    "Array.from(document.querySelectorAll('a[href]'), a => [a.textContent.trim(), a.href])";

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

std::string playerState(WebView& view) {
    Answer a = ask(view, kPlayerScript);
    if (!a.problem.empty()) return "player unknown (" + a.problem + ")";
    // The script returns null when the page has no audio or video element, and null is no
    // dictionary.
    if (!a.value.isDictionary()) return "no player";
    const bool paused = a.value["paused"].boolValue();
    const double time = a.value["time"].doubleValue();
    return std::string("player ") + (paused ? "paused" : "playing") + " at " + seconds(std::isfinite(time) ? time : 0) + " s";
}

struct Link {
    std::string text, url;
};

std::vector<Link> linksOf(WebView& view) {
    std::vector<Link> out;
    Answer a = ask(view, kLinksScript);
    if (!a.value.isArray()) return out;
    for (std::size_t i = 0; i < a.value.size(); ++i) {
        const base::Value pair = a.value[i];
        // The script makes every entry a pair of text and address, so the positions in this list
        // match the order of the links in the document.
        if (pair.isArray() && pair.size() == 2) out.push_back({pair[0].stringValue(), pair[1].stringValue()});
    }
    return out;
}

// The link a person taps: the one with that text (or the one whose text
// holds it); none for words that name no link.
std::optional<std::size_t> linkIndex(const std::vector<Link>& links, const std::string& words) {
    // A whole match on text or address goes first, and the first such link wins, so a link named
    // "News" can be reached although another is named "Newsletter".
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i].text == words || links[i].url == words) return i;
    std::optional<std::size_t> holding;
    int count = 0;
    for (std::size_t i = 0; i < links.size(); ++i)
        if (links[i].text.find(words) != std::string::npos) holding = i, ++count;
    // Part of a text is enough only when it points to a single link: with "News" and "Newsletter",
    // "letter" finds the second, while "ews" fits both and finds none.
    if (count == 1) return holding;
    return std::nullopt;
}

std::string acted(WebView& view, const std::string& script) {
    Answer a = ask(view, script);
    return a.problem.empty() ? "" : a.problem;
}

// A navigation the page starts reaches the view a moment later: until then
// nothing would keep `wait idle` waiting.
constexpr double kNavigationStartSeconds = 2;

std::string navigated(WebView& view, const std::string& script) {
    // Read before the script runs, since the address may already have changed by the time the
    // script's answer is in.
    const auto before = view.url();
    const std::string problem = acted(view, script);
    // Ends as soon as the view loads or shows another address; the second test also catches a move
    // that is over before loading is seen. Running out of time is no error, as a click need not
    // lead anywhere.
    if (problem.empty())
        base::RunLoop::main().runUntil([&] { return view.isLoading() || view.url() != before; }, kNavigationStartSeconds);
    return problem;
}

}  // namespace

void WebConsoleCommands::install(ui::ConsoleHost& host) {
    host.addBusyCheck("web pages loading", [] {
        WebView* view = frontWebView();
        return view && view->isLoading();
    });
    host.addCommand({"page", "[links | go <url> | link <text or url> | play | pause | seek <seconds> | add <url> [title] | fail <url prefix> <code> | offline on|off]",
                     "the web page on the screen and its player, and the pages of the site",
                     [](ui::ConsoleHost&, const ui::ConsoleHost::Arguments& args) -> std::string {
        const std::string what = args.size() > 1 ? args[1] : "";
        auto site = WebSite::shared();
        // These three come before the look-up of the view, so the site can be prepared while no
        // web page is shown.
        if (what == "add" && args.size() >= 3) {
            site->addPage(args[2], "", args.size() > 3 ? args[3] : "");
            return "";
        }
        if (what == "fail" && args.size() >= 4) {
            auto code = ui::ConsoleHost::parseNumber(args[3]);
            // Codes are whole numbers, and the bound keeps the conversion to long in range: -1009
            // passes, 1.5 gets the usage text.
            if (!code || *code != std::floor(*code) || std::fabs(*code) > 1e9) return usage();
            site->addFailure(args[2], WebSite::error(long(*code)));
            return "";
        }
        if (what == "offline" && args.size() >= 3) {
            site->setOffline(args[2] == "on");
            return "";
        }
        WebView* view = frontWebView();
        if (!view || !view->url()) return "No web page on the screen";
        // Each script below turns the run loop, in which the view may be taken off the screen;
        // this reference keeps it alive until the command has its answer.
        auto keep = view->sharedFromThis();
        const std::string player = "document.querySelector('audio, video')";
        if (what.empty()) {
            const std::string title = view->title();
            return "Page " + *view->url() + (title.empty() ? "" : " \"" + title + "\"") + ", " + playerState(*view) +
                   (view->isLoading() ? ", loading" : "");
        }
        if (what == "links") {
            std::string out;
            for (auto& l : linksOf(*view)) out += (out.empty() ? "" : "\n") + ("\"" + l.text + "\" " + l.url);
            return out.empty() ? "No links" : out;
        }
        if (what == "play" || what == "pause") {
            // play() returns a promise, and the empty catch keeps a refused start from becoming an
            // unhandled rejection in the page. The script ends with a string in either case, which
            // becomes the console's answer.
            Answer a = ask(*view, "(() => { const p = " + player + "; if (!p) return 'No player on the page'; p." + what +
                                      "()" + (what == "play" ? ".catch(() => {})" : "") + "; return ''; })()");
            return a.problem.empty() ? a.value.stringValue() : a.problem;
        }
        if (what == "seek" && args.size() >= 3) {
            auto to = ui::ConsoleHost::parseNumber(args[2]);
            if (!to || *to < 0 || *to > 1e9) return "Usage: page seek <seconds>";
            char number[32];
            // Fixed notation with three decimals is a valid script number: 12.5 becomes 12.500.
            // The largest value let through, 1000000000.000, has 14 characters and fits the
            // buffer.
            std::snprintf(number, sizeof number, "%.3f", *to);
            Answer a = ask(*view, "(() => { const p = " + player + "; if (!p) return 'No player on the page'; p.currentTime = " +
                                      number + "; return ''; })()");
            return a.problem.empty() ? a.value.stringValue() : a.problem;
        }
        if (what == "go" && args.size() >= 3) {
            return navigated(*view, "window.location.href = " + quotedForScript(args[2]) + "; ''");
        }
        if (what == "link" && args.size() >= 3) {
            const std::string words = rest(args, 2);
            const auto links = linksOf(*view);
            if (auto i = linkIndex(links, words)) {
                // Tapped as a person would: the engine sees a link activated.
                const std::string problem =
                    navigated(*view, "document.querySelectorAll('a[href]')[" + std::to_string(*i) + "].click(); ''");
                return problem.empty() ? "Link to " + links[*i].url : problem;
            }
            // Words that name no link are taken as an address, which the page resolves against its
            // own when it is relative.
            const std::string problem = navigated(*view, "window.location.href = " + quotedForScript(words) + "; ''");
            return problem.empty() ? "Link to " + words : problem;
        }
        return usage();
    },
                     {}});
}

}  // namespace web
