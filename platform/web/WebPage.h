#pragma once

#include "base/Value.h"
#include "web/MediaElement.h"
#include "web/NavigationAction.h"
#include "web/PageDocument.h"
#include "web/PageScript.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

class WebView;

// One loaded document, as a model. It keeps the scripts it was given
// (injected and evaluated, in order) and runs them in the small part of the
// language PageScript knows, over the elements of its HTML; its audio and
// video elements are players whose time runs with the run loop's clock,
// and whose media events reach the listeners scripts registered (on the
// run loop, as a browser queues them). A test or the console can also fix
// the answer to a script. The page can navigate, as its own script or a
// tapped link would, which goes through the web view's navigation policy
// like any other navigation.
class WebPage : public base::Object {
public:
    // Where a listener can be registered besides an element.
    static constexpr std::size_t kDocumentTarget = std::numeric_limits<std::size_t>::max() - 1;
    static constexpr std::size_t kWindowTarget = std::numeric_limits<std::size_t>::max();

    struct Link {
        std::string text;
        std::string url;  // resolved against the page's address
    };

    WebPage(std::string url, std::string html, std::string title);
    std::string className() const override { return "WebPage"; }

    const std::string& url() const { return url_; }
    const std::string& html() const { return html_; }
    const std::string& title() const { return title_; }
    const PageDocument& document() const { return document_; }
    // Every script the page got, in order: user scripts and evaluated ones.
    const std::vector<std::string>& scripts() const { return scripts_; }
    bool hasScriptContaining(const std::string& fragment) const;

    // The answer to a script: a fixed one, else the answerer's, else what
    // running it in the page gives.
    void setAnswer(const std::string& script, base::Value answer) { answers_[script] = std::move(answer); }
    std::function<std::optional<base::Value>(WebPage&, const std::string& script)> answerer;
    std::optional<base::Value> answerTo(const std::string& script);
    ScriptResult evaluate(const std::string& script);

    // The links of the page, in document order.
    std::vector<Link> links() const;
    // The media element at that place of the document; none for another element.
    MediaElement* media(std::size_t element);
    // The page's player: its first audio or video element.
    std::optional<std::size_t> playerElement() const;
    // A person uses the player's own controls; false without a player.
    bool playPlayer();
    bool pausePlayer();
    bool seekPlayer(double seconds);

    // The listeners scripts registered for the event type.
    std::size_t listenerCount(const std::string& type) const;
    void addEventListener(std::size_t target, const std::string& type, bool capture,
                          std::shared_ptr<const ScriptFunction> listener);
    // Queues the events, aimed at the element, for the listeners: those
    // that capture on the window, the document and the element's ancestors,
    // then the element's own. Media events do not bubble.
    void fireMediaEvents(std::size_t element, const std::vector<std::string>& types);

    // The address a reference on the page stands for.
    std::string resolve(const std::string& reference) const;
    // The page moves itself to the address (a script setting its location,
    // or a link when the type says so).
    void navigate(const std::string& url, NavigationType type = NavigationType::Other);
    void navigateFromScript(const std::string& reference) { navigate(resolve(reference)); }

private:
    friend class WebView;
    struct Listener {
        std::size_t target;
        std::string type;
        bool capture;
        std::shared_ptr<const ScriptFunction> function;
    };
    void receive(const std::string& script) { scripts_.push_back(script); }
    void dispatch(std::size_t element, const std::string& type);

    std::string url_, html_, title_;
    PageDocument document_;
    std::map<std::size_t, MediaElement> media_;
    std::vector<Listener> listeners_;
    std::vector<std::string> scripts_;
    std::map<std::string, base::Value> answers_;
    WebView* view_ = nullptr;
};

}  // namespace web
