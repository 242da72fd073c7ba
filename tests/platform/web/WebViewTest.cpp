#include "web/WebSite.h"
#include "web/WebView.h"

#include "support/RadioTest.h"

namespace web {
namespace {

using Log = std::vector<std::string>;

class WebViewTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        view = ui::View::make<WebView>(gfx::Rect(0, 55, 768, 969));
        view->decide_policy_for_navigation_action = [this](WebView&, const NavigationAction& a) {
            log.push_back("decide " + a.request.url + (a.navigationType == NavigationType::BackForward ? " (back/forward)" : ""));
            return a.request.url.rfind("event:", 0) == 0 ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow;
        };
        view->did_start_provisional_navigation = [this](WebView&) { log.push_back("start"); };
        view->did_finish_navigation = [this](WebView& v) { log.push_back("finish " + v.url().value_or("")); };
        view->did_fail_provisional_navigation = [this](WebView&, const base::Error& e) {
            log.push_back("fail " + e.domain() + " " + std::to_string(e.code()));
        };
    }
    std::shared_ptr<WebView> view;
    Log log;
};

TEST_F(WebViewTest, NavigationsAskThePolicyThenCompleteOnTheRunLoop) {
    WebSite::shared()->addPage("https://radio.example/direkte/yox1", "<html></html>", "Yox 1 direkte");
    view->addUserScript({"end();", UserScriptInjectionTime::AtDocumentEnd});
    view->addUserScript({"start();", UserScriptInjectionTime::AtDocumentStart});
    view->loadRequest(URLRequest("https://radio.example/direkte/yox1"));
    EXPECT_EQ(log, (Log{"decide https://radio.example/direkte/yox1", "start"}));
    EXPECT_TRUE(view->isLoading());
    advance(0);
    EXPECT_EQ(log.back(), "finish https://radio.example/direkte/yox1");
    EXPECT_EQ(view->title(), "Yox 1 direkte");
    EXPECT_EQ(view->page()->scripts(), (std::vector<std::string>{"start();", "end();"})) << "document start, then end";
    EXPECT_FALSE(view->canGoBack());

    view->loadRequest(URLRequest("https://elsewhere.example/page"));
    advance(0);
    EXPECT_EQ(view->title(), "elsewhere.example") << "an unknown page loads empty; nothing is fetched";
    EXPECT_TRUE(view->canGoBack());
    log.clear();
    view->goBack();
    advance(0);
    EXPECT_EQ(log, (Log{"decide https://radio.example/direkte/yox1 (back/forward)", "start",
                        "finish https://radio.example/direkte/yox1"}));
    EXPECT_TRUE(view->canGoForward());

    // The page moves itself to an event address: the policy cancels it and
    // nothing else happens; an allowed one of an unknown scheme fails.
    log.clear();
    view->page()->navigate("event://play");
    advance(0);
    EXPECT_EQ(log, Log{"decide event://play"});
    EXPECT_EQ(view->url(), std::optional<std::string>("https://radio.example/direkte/yox1"));
    view->decide_policy_for_navigation_action = nullptr;
    view->page()->navigate("event://pause");
    advance(0);
    EXPECT_EQ(log.back(), "fail NSURLErrorDomain -1002");
}

TEST_F(WebViewTest, FailuresOfflineAndReplacedLoads) {
    WebSite::shared()->addFailure("https://broken.example/", base::Error::make("WebKitErrorDomain", 102, "Frame load interrupted"));
    view->loadRequest(URLRequest("https://broken.example/x"));
    advance(0);
    EXPECT_EQ(log.back(), "fail WebKitErrorDomain 102");
    EXPECT_EQ(view->url(), std::nullopt);

    WebSite::shared()->setOffline(true);
    view->loadRequest(URLRequest("https://radio.example/"));
    advance(0);
    EXPECT_EQ(log.back(), "fail NSURLErrorDomain -1009");

    WebSite::shared()->setOffline(false);
    log.clear();
    view->loadRequest(URLRequest("https://radio.example/a"));
    view->loadRequest(URLRequest("https://radio.example/b"));
    advance(0);
    EXPECT_EQ(log, (Log{"decide https://radio.example/a", "start", "decide https://radio.example/b", "fail NSURLErrorDomain -999",
                        "start", "finish https://radio.example/b"}));

    // An HTML string asks the policy with its base address.
    log.clear();
    view->loadHTMLString("<html><title>No network</title><a href=\"https://radio.example/a\">Try again</a></html>",
                         std::string("https://radio.example/nonet.html"));
    advance(0);
    EXPECT_EQ(log.front(), "decide https://radio.example/nonet.html");
    EXPECT_EQ(view->title(), "No network");
    EXPECT_NE(view->page()->html().find("Try again"), std::string::npos);
}

TEST_F(WebViewTest, ScriptsAreAnsweredByThePageModel) {
    WebSite::shared()->on_page_load = [](WebPage& page) {
        page.setAnswer("document.querySelectorAll('.pexo-player')[0].currentTime", 93.25);
        page.answerer = [](WebPage&, const std::string& script) -> std::optional<base::Value> {
            if (script == "document.title") return base::Value("Radio");
            return std::nullopt;
        };
    };
    std::vector<std::string> answers;
    auto record = [&](base::Value v, base::ErrorPtr e) { answers.push_back(e ? "error" : v.isAbsent() ? "none" : v.stringValue()); };
    view->evaluateJavaScript("1 + 1", record);
    advance(0);
    EXPECT_EQ(answers, std::vector<std::string>{"error"}) << "no page yet";
    view->loadRequest(URLRequest("https://radio.example/"));
    advance(0);
    view->evaluateJavaScript("document.querySelectorAll('.pexo-player')[0].currentTime", record);
    view->evaluateJavaScript("document.title", record);
    view->evaluateJavaScript("document.querySelectorAll('.pexo-player')[0].pause()", record);
    EXPECT_EQ(answers.size(), 1u) << "answers come on the run loop";
    advance(0);
    // The page has no player, so pausing it is a script error.
    EXPECT_EQ(answers, (std::vector<std::string>{"error", "93.25", "Radio", "error"}));
    EXPECT_TRUE(view->page()->hasScriptContaining(".pause()"));
}

}  // namespace
}  // namespace web
