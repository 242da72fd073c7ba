/*
 * Checks two things that need no browser engine: how a web view behaves when it has none, and
 * which failure the table of sites gives for a URL before a navigation starts. The first test
 * drives one view through its callbacks, collects them in a log and moves the clock with
 * advance(0) before reading it. The second fills the shared table with a server, a page and a
 * failure, then asks it about one list of URLs twice, online and offline.
 */
#include "web/WebSite.h"
#include "web/WebView.h"

#include "support/RadioTest.h"

namespace web {
namespace {

// Where no display is (the tests' own environment): the web views have no
// engine, and the web here is only the table of WebSite.
class WebViewTest : public radio::test::RadioTest {};

TEST_F(WebViewTest, WithoutTheEngineAViewShowsOnlyTheHTMLItIsGivenAndSaysWhyTheRestFails) {
    ASSERT_FALSE(WebView::hasEngine());
    auto view = ui::View::make<WebView>(gfx::Rect(0, 55, 820, 1125));
    std::vector<std::string> log;
    view->decide_policy_for_navigation_action = [&](WebView&, const NavigationAction& a) {
        log.push_back("decide " + a.request.url);
        return NavigationActionPolicy::Allow;
    };
    view->did_finish_navigation = [&](WebView& v) { log.push_back("finish " + v.url().value_or("")); };
    view->did_fail_provisional_navigation = [&](WebView&, const base::Error& e) {
        log.push_back("fail " + e.domain() + " " + std::to_string(e.code()));
    };

    // The tag is written in upper case, so the title check below also shows that it is found
    // whatever its case.
    view->loadHTMLString("<html><head><TITLE>Ingen nettforbindelse</TITLE></head></html>", std::string("https://radio.yox.example/nonet.html"));
    EXPECT_TRUE(view->isLoading());
    advance(0);
    EXPECT_EQ(log, (std::vector<std::string>{"decide https://radio.yox.example/nonet.html", "finish https://radio.yox.example/nonet.html"}));
    EXPECT_EQ(view->title(), "Ingen nettforbindelse");
    EXPECT_EQ(view->snapshot(), nullptr) << "no picture without the engine";

    log.clear();
    // The policy callback allows this load too, so what stops it is the missing engine and not the
    // decision.
    view->loadRequest(URLRequest("https://radio.yox.example/"));
    advance(0);
    EXPECT_EQ(log, (std::vector<std::string>{"decide https://radio.yox.example/", "fail WKErrorDomain 1"}));
    EXPECT_EQ(view->url(), std::optional<std::string>("https://radio.yox.example/nonet.html")) << "the page stays";
    EXPECT_EQ(view->shownContent(), "https://radio.yox.example/nonet.html \"Ingen nettforbindelse\" failed");

    base::ErrorPtr error;
    view->evaluateJavaScript("1 + 1", [&](base::Value, base::ErrorPtr e) { error = e; });
    advance(0);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), WebView::kEngineUnavailableCode);
    EXPECT_NE(error->description().find("No display"), std::string::npos) << error->description();
}

TEST_F(WebViewTest, TheWebHereFailsANavigationBeforeItStarts) {
    auto site = WebSite::shared();
    site->addServer("radio.yox.example", "http://127.0.0.1:47800");
    site->addPage("https://www.example.org/radio", "<html></html>");
    site->addFailure("https://radio.yox.example/broken", base::Error::make("WebKitErrorDomain", 102, "interrupted"));
    struct Case {
        const char* url;
        std::string failure;  // "" for none
    };
    // Host names match in any case, and a known one passes with another scheme, port or path. An
    // address must match in scheme and port: http on 47800 passes, https on 47800 and http on
    // 47801 give -1003. The added failure covers what lies below its path, here /broken/page.
    const Case cases[] = {
        {"https://radio.yox.example/", ""},
        {"http://Radio.Yox.Example:8080/direkte/yox1", ""},
        {"https://www.example.org/radio#t=1", ""},
        {"https://www.example.org/elsewhere", ""},
        {"http://127.0.0.1:47800/live/yox1/stream.mp3", ""},
        {"https://127.0.0.1:47800/", "NSURLErrorDomain -1003"},
        {"http://127.0.0.1:47801/", "NSURLErrorDomain -1003"},
        {"https://radio.yox.example/broken/page", "WebKitErrorDomain 102"},
        {"https://nowhere.example/", "NSURLErrorDomain -1003"},
        {"about:blank", ""},
        {"event://play", ""},
    };
    auto check = [&](bool offline) {
        site->setOffline(offline);
        for (const auto& c : cases) {
            auto e = site->failureFor(c.url);
            std::string expected = c.failure;
            const bool web = std::string(c.url).rfind("http", 0) == 0;
            if (offline && web && expected.rfind("WebKit", 0) != 0) expected = "NSURLErrorDomain -1009";
            EXPECT_EQ(e ? e->domain() + " " + std::to_string(e->code()) : "", expected) << c.url << (offline ? " offline" : "");
        }
    };
    check(false);
    check(true);
}

}  // namespace
}  // namespace web
