#include "web/WebPage.h"

#include "web/WebView.h"

namespace web {

WebPage::WebPage(std::string url, std::string html, std::string title)
    : url_(std::move(url)), html_(std::move(html)), title_(std::move(title)) {}

bool WebPage::hasScriptContaining(const std::string& fragment) const {
    for (auto& s : scripts_)
        if (s.find(fragment) != std::string::npos) return true;
    return false;
}

std::optional<base::Value> WebPage::answerTo(const std::string& script) {
    if (auto it = answers_.find(script); it != answers_.end()) return it->second;
    if (answerer) return answerer(*this, script);
    return std::nullopt;
}

void WebPage::navigate(const std::string& url, NavigationType type) {
    if (view_) view_->navigateFromPage(url, type);
}

}  // namespace web
