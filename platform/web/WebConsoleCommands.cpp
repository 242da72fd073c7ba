#include "web/WebConsoleCommands.h"

#include "ui/ConsoleHost.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"
#include "web/WebSite.h"
#include "web/WebView.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace web {

namespace {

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

base::Value valueOf(const std::string& text) {
    if (auto d = ui::ConsoleHost::parseNumber(text)) return base::Value(*d);
    if (text == "true" || text == "false") return base::Value(text == "true");
    return base::Value(text);
}

std::string usage() {
    return "Usage: page [scripts | links | go <url> | link <text or url> | play | pause | seek <seconds> | "
           "answer <script> <value> | add <url> [title] | fail <url prefix> <code> | offline on|off]";
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}

std::string playerState(WebPage& page) {
    auto element = page.playerElement();
    if (!element) return "no player";
    MediaElement* player = page.media(*element);
    return std::string("player ") + (player->paused() ? "paused" : "playing") + " at " + seconds(player->currentTime()) + " s";
}

std::string rest(const ui::ConsoleHost::Arguments& args, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < args.size(); ++i) out += (out.empty() ? "" : " ") + args[i];
    return out;
}

// The address a tapped link goes to: the link with that text (or the one
// whose text holds it), else the words as an address on the page.
std::string linkTarget(WebPage& page, const std::string& words) {
    const auto links = page.links();
    for (auto& l : links)
        if (l.text == words) return l.url;
    const WebPage::Link* holding = nullptr;
    int count = 0;
    for (auto& l : links)
        if (l.text.find(words) != std::string::npos) holding = &l, ++count;
    if (count == 1) return holding->url;
    return page.resolve(words);
}

}  // namespace

void WebConsoleCommands::install(ui::ConsoleHost& host) {
    // Answers given here hold for every page loaded later too.
    auto answers = std::make_shared<std::map<std::string, base::Value>>();
    auto previous = WebSite::shared()->on_page_load;
    WebSite::shared()->on_page_load = [answers, previous](WebPage& page) {
        if (previous) previous(page);
        for (auto& [script, value] : *answers) page.setAnswer(script, value);
    };
    host.addBusyCheck("web pages loading", [] {
        WebView* view = frontWebView();
        return view && view->isLoading();
    });
    host.addCommand({"page", "[scripts | links | go <url> | link <text or url> | play | pause | seek <seconds> | answer <script> <value> | add <url> [title] | fail <url prefix> <code> | offline on|off]",
                     "the web page on the screen and its player, and the pages of the site",
                     [answers](ui::ConsoleHost&, const ui::ConsoleHost::Arguments& args) -> std::string {
        const std::string what = args.size() > 1 ? args[1] : "";
        auto site = WebSite::shared();
        if (what == "add" && args.size() >= 3) {
            site->addPage(args[2], "", args.size() > 3 ? args[3] : "");
            return "";
        }
        if (what == "fail" && args.size() >= 4) {
            auto code = ui::ConsoleHost::parseNumber(args[3]);
            if (!code || *code != std::floor(*code) || std::fabs(*code) > 1e9) return usage();
            site->addFailure(args[2], WebSite::error(long(*code)));
            return "";
        }
        if (what == "offline" && args.size() >= 3) {
            site->setOffline(args[2] == "on");
            return "";
        }
        if (what == "answer" && args.size() >= 4) {
            (*answers)[args[2]] = valueOf(args[3]);
            if (auto* view = frontWebView(); view && view->page()) view->page()->setAnswer(args[2], valueOf(args[3]));
            return "";
        }
        WebView* view = frontWebView();
        if (!view || !view->page()) return "No web page on the screen";
        auto page = view->page();
        if (what.empty()) {
            return "Page " + page->url() + (page->title().empty() ? "" : " \"" + page->title() + "\"") + ", " +
                   std::to_string(page->scripts().size()) + " scripts, " + playerState(*page) +
                   (view->isLoading() ? ", loading" : "");
        }
        if (what == "links") {
            std::string out;
            for (auto& l : page->links()) out += (out.empty() ? "" : "\n") + ("\"" + l.text + "\" " + l.url);
            return out.empty() ? "No links" : out;
        }
        if (what == "play" || what == "pause") {
            if (!(what == "play" ? page->playPlayer() : page->pausePlayer())) return "No player on the page";
            return "";
        }
        if (what == "seek" && args.size() >= 3) {
            auto seconds = ui::ConsoleHost::parseNumber(args[2]);
            if (!seconds || *seconds < 0 || *seconds > 1e9) return "Usage: page seek <seconds>";
            const double to = *seconds;
            if (!page->seekPlayer(to)) return "No player on the page";
            return "";
        }
        if (what == "scripts") {
            std::string out;
            for (auto& s : page->scripts()) out += (out.empty() ? "" : "\n") + s;
            return out.empty() ? "No scripts" : out;
        }
        if (what == "go" && args.size() >= 3) {
            page->navigate(args[2], NavigationType::Other);
            return "";
        }
        if (what == "link" && args.size() >= 3) {
            const std::string target = linkTarget(*page, rest(args, 2));
            page->navigate(target, NavigationType::LinkActivated);
            return "Link to " + target;
        }
        return usage();
    },
                     {}});
}

}  // namespace web
