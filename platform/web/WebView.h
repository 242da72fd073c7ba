#pragma once

#include "base/Error.h"
#include "base/Value.h"
#include "gfx/Image.h"
#include "ui/View.h"
#include "web/NavigationAction.h"
#include "web/UserScript.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

// A view of web pages on the web engine (WebEngine): a page of the view's
// size in a window of its own on the display. Every navigation, those a
// page starts itself included (a script setting its location, a link),
// first asks decide_policy_for_navigation_action, on the run loop; an
// allowed one goes on unless the web here fails it first (WebSite: a
// failure laid on it, offline, a host that is not here). The engine then
// reports it started (did_start_provisional_navigation), committed, and
// finished or failed, each on the run loop. The user scripts go into every
// document at its start or its end; an evaluated script's answer, or its
// error, comes on the run loop. A page whose script runs for ever has its
// process ended after kScriptTimeout, which fails the page.
//
// Without the engine (no display) the view shows HTML given as text only,
// without running it: every other load fails with kEngineUnavailableCode.
class WebView : public ui::View {
    UI_VIEW_CLASS(WebView)
public:
    // The view's own errors; the engine's load errors come in the
    // platform's domains ("NSURLErrorDomain", "WebKitErrorDomain").
    static constexpr const char* kErrorDomain = "WKErrorDomain";
    static constexpr long kEngineUnavailableCode = 1;
    static constexpr long kWebContentProcessTerminatedCode = 2;
    static constexpr long kScriptExceptionCode = 4;
    static constexpr long kScriptResultTypeUnsupportedCode = 5;
    static constexpr long kScriptTimedOutCode = 6;
    // How long an evaluated script may take before its page counts as hung.
    static constexpr double kScriptTimeout = 5;

    WebView();
    ~WebView() override;
    // Whether web views here show pages on the engine.
    static bool hasEngine();

    void loadRequest(const URLRequest& request);
    // The policy is asked with the base address ("about:blank" without one).
    void loadHTMLString(const std::string& html, std::optional<std::string> baseURL);
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    // The addresses of the history, oldest first.
    std::vector<std::string> backForwardList() const;

    // The address and title of the page shown; none before the first page.
    std::optional<std::string> url() const;
    std::string title() const;
    bool isLoading() const;

    void addUserScript(UserScript script);
    void removeAllUserScripts();
    const std::vector<UserScript>& userScripts() const { return userScripts_; }
    // The completion runs on the run loop with the page's answer: a number,
    // a text, a Boolean, null, an array or a dictionary (absent when the
    // script answers nothing), or an error.
    void evaluateJavaScript(const std::string& script, std::function<void(base::Value result, base::ErrorPtr error)> completion = {});

    // The page as it shows now, at the size of the view; none without the
    // engine or when the engine gives no picture.
    gfx::ImagePtr snapshot();

    // The navigation delegate.
    std::function<NavigationActionPolicy(WebView&, const NavigationAction&)> decide_policy_for_navigation_action;
    std::function<void(WebView&)> did_start_provisional_navigation;
    std::function<void(WebView&)> did_commit_navigation;
    std::function<void(WebView&)> did_finish_navigation;
    std::function<void(WebView&, const base::Error&)> did_fail_provisional_navigation;
    std::function<void(WebView&, const base::Error&)> did_fail_navigation;

    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;
    void layoutSubviews() override;
    std::string shownContent() const override;

    struct Engine;

private:
    friend struct Engine;
    // Answers the engine's question; true when the delegate refused the navigation.
    bool decide(const std::string& url, NavigationType type, bool newWindow, const std::function<void(bool use)>& answer);
    void started();
    void committed();
    void finished();
    void failed(const base::Error& error);
    void loadWithoutEngine(std::optional<std::string> html, const std::string& url);

    std::unique_ptr<Engine> engine_;
    std::vector<UserScript> userScripts_;
    // Without the engine: the page given as text.
    std::optional<std::string> fallbackURL_;
    std::string fallbackTitle_;
    int fallbackLoads_ = 0;
    bool lastFailed_ = false;
};

}  // namespace web
