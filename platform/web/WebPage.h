#pragma once

#include "base/Value.h"
#include "web/NavigationAction.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

class WebView;

// One loaded document, as a model: nothing in it runs. It keeps the
// scripts it was given (injected and evaluated, in order) and answers a
// script from what a test or the console told it; and it can navigate, as
// its own script or a tapped link would, which goes through the web view's
// navigation policy like any other navigation.
class WebPage : public base::Object {
public:
    WebPage(std::string url, std::string html, std::string title);
    std::string className() const override { return "WebPage"; }

    const std::string& url() const { return url_; }
    const std::string& html() const { return html_; }
    const std::string& title() const { return title_; }
    // Every script the page got, in order: user scripts and evaluated ones.
    const std::vector<std::string>& scripts() const { return scripts_; }
    bool hasScriptContaining(const std::string& fragment) const;

    // The answer to a script: a fixed one, else the answerer's.
    void setAnswer(const std::string& script, base::Value answer) { answers_[script] = std::move(answer); }
    std::function<std::optional<base::Value>(WebPage&, const std::string& script)> answerer;
    std::optional<base::Value> answerTo(const std::string& script);

    // The page moves itself to the address (a script setting its location,
    // or a link when the type says so).
    void navigate(const std::string& url, NavigationType type = NavigationType::Other);

private:
    friend class WebView;
    void receive(const std::string& script) { scripts_.push_back(script); }
    std::string url_, html_, title_;
    std::vector<std::string> scripts_;
    std::map<std::string, base::Value> answers_;
    WebView* view_ = nullptr;
};

}  // namespace web
