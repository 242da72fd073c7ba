#include "web/WebView.h"

#include "base/RunLoop.h"
#include "net/HttpTask.h"
#include "web/PageScript.h"
#include "web/WebSite.h"

namespace web {

UI_DEFINE_VIEW_CLASS(WebView, ui::View)

struct WebView::Pending {
    NavigationAction action;
    std::optional<std::string> html;
    std::optional<std::size_t> historyIndex;
    net::HttpTask transfer;  // while a served page comes over HTTP
};

WebView::WebView() = default;

WebView::~WebView() {
    if (page_) page_->view_ = nullptr;
}

std::optional<std::string> WebView::url() const {
    if (!page_) return std::nullopt;
    return page_->url();
}

std::string WebView::title() const { return page_ ? page_->title() : ""; }

std::optional<std::string> WebView::defaultAccessibilityLabel() const {
    if (!page_) return std::nullopt;
    return page_->title().empty() ? page_->url() : page_->title();
}

void WebView::loadRequest(const URLRequest& request) {
    start({request, NavigationType::Other, true}, std::nullopt, std::nullopt);
}

void WebView::loadHTMLString(const std::string& html, std::optional<std::string> baseURL) {
    start({URLRequest(baseURL.value_or("about:blank")), NavigationType::Other, true}, html, std::nullopt);
}

void WebView::reload() {
    if (!page_) return;
    if (index_ < history_.size()) start({URLRequest(history_[index_]), NavigationType::Reload, true}, std::nullopt, index_);
}

void WebView::goBack() {
    if (canGoBack()) start({URLRequest(history_[index_ - 1]), NavigationType::BackForward, true}, std::nullopt, index_ - 1);
}

void WebView::goForward() {
    if (canGoForward()) start({URLRequest(history_[index_ + 1]), NavigationType::BackForward, true}, std::nullopt, index_ + 1);
}

void WebView::navigateFromPage(const std::string& url, NavigationType type) {
    start({URLRequest(url), type, true}, std::nullopt, std::nullopt);
}

void WebView::stopLoading() {
    auto p = std::move(pending_);
    pending_.reset();
    if (p) p->transfer.cancel();
    if (p && did_fail_provisional_navigation) did_fail_provisional_navigation(*this, *WebSite::error(WebSite::Cancelled));
}

void WebView::start(NavigationAction action, std::optional<std::string> html, std::optional<std::size_t> historyIndex) {
    auto self = sharedFromThis();
    const NavigationActionPolicy policy =
        decide_policy_for_navigation_action ? decide_policy_for_navigation_action(*this, action) : NavigationActionPolicy::Allow;
    if (policy == NavigationActionPolicy::Cancel) return;
    if (pending_) stopLoading();
    auto p = std::make_shared<Pending>();
    p->action = std::move(action);
    p->html = std::move(html);
    p->historyIndex = historyIndex;
    pending_ = p;
    if (did_start_provisional_navigation) did_start_provisional_navigation(*this);
    std::weak_ptr<Object> weak = weak_from_this();
    std::weak_ptr<Pending> weakPending = p;
    base::RunLoop::main().post([this, weak, weakPending] {
        auto alive = weak.lock();
        auto pending = weakPending.lock();
        if (alive && pending && pending == pending_) complete(pending);
    });
}

void WebView::complete(const std::shared_ptr<Pending>& p) {
    if (p->html) {
        WebSite::Content content;
        content.html = *p->html;
        finish(p, std::move(content));
        return;
    }
    std::weak_ptr<Object> weak = weak_from_this();
    std::weak_ptr<Pending> weakPending = p;
    p->transfer = WebSite::shared()->load(p->action.request.url, [this, weak, weakPending](WebSite::Content content) {
        auto alive = weak.lock();
        auto pending = weakPending.lock();
        if (alive && pending && pending == pending_) finish(pending, std::move(content));
    });
}

void WebView::finish(const std::shared_ptr<Pending>& p, WebSite::Content content) {
    auto self = sharedFromThis();
    pending_.reset();
    const std::string& url = p->action.request.url;
    if (content.error) {
        if (did_fail_provisional_navigation) did_fail_provisional_navigation(*this, *content.error);
        return;
    }
    if (content.title.empty()) {
        // The document's own title, when it has one.
        const auto open = content.html.find("<title>");
        const auto close = open == std::string::npos ? std::string::npos : content.html.find("</title>", open);
        if (close != std::string::npos) content.title = content.html.substr(open + 7, close - open - 7);
    }
    if (page_) page_->view_ = nullptr;
    page_ = std::make_shared<WebPage>(url, content.html, content.title);
    page_->view_ = this;
    if (p->historyIndex) {
        index_ = *p->historyIndex;
    } else if (!p->html || url != "about:blank") {
        if (!history_.empty()) history_.resize(index_ + 1);
        history_.push_back(url);
        index_ = history_.size() - 1;
    }
    auto page = page_;
    if (did_commit_navigation) did_commit_navigation(*this);
    // The user scripts run in the new document, those for its start first.
    for (auto time : {UserScriptInjectionTime::AtDocumentStart, UserScriptInjectionTime::AtDocumentEnd})
        for (auto& s : userScripts_)
            if (s.injectionTime == time) {
                page->receive(s.source);
                PageScript::run(*page, s.source);
            }
    if (auto& hook = WebSite::shared()->on_page_load) hook(*page);
    if (page == page_ && did_finish_navigation) did_finish_navigation(*this);
}

void WebView::evaluateJavaScript(const std::string& script, std::function<void(base::Value, base::ErrorPtr)> completion) {
    auto page = page_;
    if (page) page->receive(script);
    std::weak_ptr<WebPage> weakPage = page;
    base::RunLoop::main().post([weakPage, hadPage = page != nullptr, script, completion] {
        auto page = weakPage.lock();
        base::Value result;
        base::ErrorPtr error;
        if (!hadPage || !page) {
            error = base::Error::make(kErrorDomain, kScriptExceptionCode, "A JavaScript exception occurred: no page");
        } else {
            ScriptResult run = page->evaluate(script);
            if (run.value) result = *run.value;
            error = run.error;
        }
        if (completion) completion(result, error);
    });
}

}  // namespace web
