/*
 * Models a loaded page over the element list that PageDocument parses from its HTML. An element is
 * named throughout by its index in that list: the same number keys its player in media_, marks the
 * target of a listener and is handed to scripts. Scripts come in through evaluate, which looks for
 * a prepared answer before PageScript runs them, and they may register listeners on the way.
 * Playing, pausing or seeking changes the player at once and yields event types, which are posted
 * to the main run loop and later walked past the listeners by dispatch.
 */
#include "web/WebPage.h"

#include "web/WebView.h"

#include "base/RunLoop.h"
#include "net/URL.h"

#include <algorithm>

namespace web {

WebPage::WebPage(std::string url, std::string html, std::string title)
    : url_(std::move(url)), html_(std::move(html)), title_(std::move(title)), document_(PageDocument::parse(html_)) {
    // The document was parsed from the member html_, not from the moved-from parameter, so html_
    // has to stay declared before document_.
    const auto& elements = document_.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].isMedia()) continue;
        std::string source = elements[i].attribute("src");
        if (source.empty()) {
            // The first <source> inside it.
            for (std::size_t j = i + 1; j < elements.size(); ++j)
                if (elements[j].parent == i && elements[j].tag == "source") {
                    source = elements[j].attribute("src");
                    break;
                }
        }
        // An element without any address still gets a player, so playerElement finds it and its
        // index stays valid for scripts.
        media_.emplace(i, MediaElement(source.empty() ? "" : resolve(source)));
    }
}

bool WebPage::hasScriptContaining(const std::string& fragment) const {
    for (auto& s : scripts_)
        if (s.find(fragment) != std::string::npos) return true;
    return false;
}

std::optional<base::Value> WebPage::answerTo(const std::string& script) { return evaluate(script).value; }

ScriptResult WebPage::evaluate(const std::string& script) {
    // A fixed answer matches the whole text of the script exactly, and it wins over the answerer.
    if (auto it = answers_.find(script); it != answers_.end()) return {it->second, nullptr, true};
    if (answerer)
        if (auto answer = answerer(*this, script)) return {*answer, nullptr, true};
    // The lock keeps the page alive until the script has returned.
    auto self = weak_from_this().lock();  // a script may navigate the view away from the page
    return PageScript::run(*this, script);
}

std::vector<WebPage::Link> WebPage::links() const {
    std::vector<Link> out;
    for (const auto& e : document_.elements())
        if (e.tag == "a" && e.attributes.count("href")) out.push_back({e.text, resolve(e.attribute("href"))});
    return out;
}

MediaElement* WebPage::media(std::size_t element) {
    auto it = media_.find(element);
    return it == media_.end() ? nullptr : &it->second;
}

std::optional<std::size_t> WebPage::playerElement() const {
    if (media_.empty()) return std::nullopt;
    // The map is sorted by element index, so its first entry is the earliest media element in the
    // document.
    return media_.begin()->first;
}

bool WebPage::playPlayer() {
    auto e = playerElement();
    if (!e) return false;
    // The player has already changed when this returns, but the listeners hear of it only on a
    // later turn of the run loop.
    fireMediaEvents(*e, media(*e)->play());
    return true;
}

bool WebPage::pausePlayer() {
    auto e = playerElement();
    if (!e) return false;
    fireMediaEvents(*e, media(*e)->pause());
    return true;
}

bool WebPage::seekPlayer(double seconds) {
    auto e = playerElement();
    if (!e) return false;
    fireMediaEvents(*e, media(*e)->seek(seconds));
    return true;
}

std::size_t WebPage::listenerCount(const std::string& type) const {
    return static_cast<std::size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.type == type; }));
}

void WebPage::addEventListener(std::size_t target, const std::string& type, bool capture,
                               std::shared_ptr<const ScriptFunction> listener) {
    // The same function registered twice the same way counts once; every
    // script that runs makes functions of its own, so those all count.
    for (auto& l : listeners_)
        if (l.target == target && l.type == type && l.capture == capture && l.function == listener) return;
    listeners_.push_back({target, type, capture, std::move(listener)});
}

void WebPage::fireMediaEvents(std::size_t element, const std::vector<std::string>& types) {
    // Held weakly, since the page may be gone before the run loop gets to the event. Each type is
    // a task of its own, so they arrive in order and the page is looked up afresh for each.
    std::weak_ptr<base::Object> weak = weak_from_this();
    for (const auto& type : types) {
        base::RunLoop::main().post([weak, element, type] {
            if (auto page = std::static_pointer_cast<WebPage>(weak.lock())) page->dispatch(element, type);
        });
    }
}

// For an element 5 with ancestors 0 and 2, the order is window, document, 0, 2, 5. A listener on
// the document registered without capture is passed over, as nothing travels back up.
void WebPage::dispatch(std::size_t element, const std::string& type) {
    // The path the event takes: capturing from the top down to the
    // element, then at the element.
    std::vector<std::pair<std::size_t, bool>> path = {{kWindowTarget, true}, {kDocumentTarget, true}};
    for (std::size_t a : document_.ancestors(element)) path.push_back({a, true});
    path.push_back({element, false});
    // A listener may navigate the view away, and this keeps the page until the walk is over.
    auto self = weak_from_this().lock();
    for (const auto& [target, capturing] : path) {
        // The listeners as they stand when the event reaches the target.
        std::vector<std::shared_ptr<const ScriptFunction>> functions;
        // The functions are copied out first because a listener may register another, which can
        // move the contents of listeners_ during the loop. On the way down only capturing
        // listeners match; at the element itself both kinds do.
        for (const auto& l : listeners_)
            if (l.target == target && l.type == type && (l.capture || !capturing)) functions.push_back(l.function);
        for (auto& f : functions) PageScript::callListener(*this, f, type, element);
    }
}

std::string WebPage::resolve(const std::string& reference) const {
    // A reference of a fragment or a query alone keeps the page's path.
    if (!reference.empty() && (reference[0] == '#' || reference[0] == '?')) {
        const std::size_t cut = url_.find_first_of(reference[0] == '#' ? "#" : "?#");
        return url_.substr(0, cut) + reference;
    }
    if (auto base = net::URL::parse(url_))
        if (auto resolved = base->resolving(reference)) {
            // An absolute address keeps its own spelling.
            if (net::URL::parse(reference)) return reference;
            return resolved->absoluteString();
        }
    return reference;
}

void WebPage::navigate(const std::string& url, NavigationType type) {
    // A page that belongs to no view stays where it is.
    if (view_) view_->navigateFromPage(url, type);
}

}  // namespace web
