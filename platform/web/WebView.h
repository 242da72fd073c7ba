#pragma once

#include "base/Error.h"
#include "base/Value.h"
#include "ui/View.h"
#include "web/NavigationAction.h"
#include "web/UserScript.h"
#include "web/WebPage.h"
#include "web/WebSite.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

// A view of web pages over the page model of WebPage and WebSite. Every
// navigation (a load, an HTML string, the history, a page moving itself)
// first asks decide_policy_for_navigation_action; an allowed one starts
// (did_start_provisional_navigation), replacing one under way (which fails
// as cancelled), and completes on the run loop: it fails
// (did_fail_provisional_navigation) or the new page commits, gets the user
// scripts for the document's start, then those for its end, and
// did_finish_navigation follows. A page of a served host comes over HTTP
// first, the view loading meanwhile. Scripts, the user scripts and the
// evaluated ones, run in the page model; an evaluated script's answer comes
// on the run loop.
class WebView : public ui::View {
    UI_VIEW_CLASS(WebView)
public:
    // The errors of evaluating a page script (the page's own are PageScript's).
    static constexpr const char* kErrorDomain = PageScript::kErrorDomain;
    static constexpr long kScriptExceptionCode = 1;

    WebView();
    ~WebView() override;

    void loadRequest(const URLRequest& request);
    // The policy is asked with the base address ("about:blank" without one).
    void loadHTMLString(const std::string& html, std::optional<std::string> baseURL);
    void reload();
    void stopLoading();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < history_.size(); }
    void goBack();
    void goForward();
    const std::vector<std::string>& backForwardList() const { return history_; }

    // The address and title of the page shown; none before the first page.
    std::optional<std::string> url() const;
    std::string title() const;
    bool isLoading() const { return pending_ != nullptr; }
    const std::shared_ptr<WebPage>& page() const { return page_; }

    void addUserScript(UserScript script) { userScripts_.push_back(std::move(script)); }
    void removeAllUserScripts() { userScripts_.clear(); }
    const std::vector<UserScript>& userScripts() const { return userScripts_; }
    // The completion runs on the run loop with the page's answer (none when
    // it has no answer), or an error without a page.
    void evaluateJavaScript(const std::string& script, std::function<void(base::Value result, base::ErrorPtr error)> completion = {});

    // The navigation delegate.
    std::function<NavigationActionPolicy(WebView&, const NavigationAction&)> decide_policy_for_navigation_action;
    std::function<void(WebView&)> did_start_provisional_navigation;
    std::function<void(WebView&)> did_commit_navigation;
    std::function<void(WebView&)> did_finish_navigation;
    std::function<void(WebView&, const base::Error&)> did_fail_provisional_navigation;
    std::function<void(WebView&, const base::Error&)> did_fail_navigation;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::optional<std::string> defaultAccessibilityLabel() const override;

private:
    friend class WebPage;
    struct Pending;
    void navigateFromPage(const std::string& url, NavigationType type);
    void start(NavigationAction action, std::optional<std::string> html, std::optional<std::size_t> historyIndex);
    void complete(const std::shared_ptr<Pending>& p);
    void finish(const std::shared_ptr<Pending>& p, WebSite::Content content);

    std::shared_ptr<WebPage> page_;
    std::shared_ptr<Pending> pending_;
    std::vector<std::string> history_;
    std::size_t index_ = 0;
    std::vector<UserScript> userScripts_;
};

}  // namespace web
