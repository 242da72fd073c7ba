/*
 * Checks the page model that stands behind a web view without a browser engine: parsing a page,
 * running the few kinds of script it knows, playing its media by the test clock and loading pages
 * from a list or over HTTP. Most tests share one loaded page and a policy that records each
 * address asked for and cancels those starting with "event:", which is how a page's scripts report
 * to the app. Answers and media events arrive through the run loop, so a test must advance the
 * clock, even by 0, before it looks at them.
 */
#include "web/PageDocument.h"
#include "web/PageScript.h"
#include "web/WebPage.h"
#include "web/WebSite.h"
#include "web/WebView.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include <cmath>

namespace web {
namespace {

// The page holds what a careless parser would get wrong: markup inside a script string and inside
// a comment, an image tag that is never closed, and entities by name and by number. It has two
// players, one with its address on the element and one with it on a child element.
constexpr const char* kPlayerPage = R"(<!DOCTYPE html>
<html><head><title>Morgenrommet &amp; venner</title>
<script>var ignored = "<div id='fake'>";</script></head>
<body>
<!-- <div id="commented"></div> -->
<div id="sfMain" class="main wide">
  <h1>Morgenrommet</h1>
  <img src="/bilde.png">
  <section><audio class="pexo-player" src="/ondemand/MORG1/master.m3u8"></audio></section>
  <p>Hør fra <a href="#t=10m">10&nbsp;minutter</a> eller <a href="/direkte/yox1">Yox&#32;1 direkte</a></p>
</div>
<div id="outside"><video class="pexo-player"><source src="https://cdn.example/v.mp4"></video></div>
</body></html>)";

// The first player in document order, the audio element. Tests append a property or a call to this
// expression.
const char* const kPlayer = "document.querySelectorAll('.pexo-player')[0]";

TEST(PageDocument, ElementsAttributesTextsAndSimpleSelectors) {
    auto doc = PageDocument::parse(kPlayerPage);
    EXPECT_EQ(doc.title(), "Morgenrommet & venner");
    EXPECT_FALSE(doc.elementById("fake")) << "script bodies are no elements";
    EXPECT_FALSE(doc.elementById("commented"));
    auto main = doc.elementById("sfMain");
    ASSERT_TRUE(main);
    // Classes are compared as whole words: "main wide" has "wide" but not its beginning "wid".
    EXPECT_TRUE(doc.element(*main).hasClass("wide"));
    EXPECT_FALSE(doc.element(*main).hasClass("wid"));

    auto players = doc.select(".pexo-player");
    ASSERT_TRUE(players);
    ASSERT_EQ(players->size(), 2u);
    EXPECT_EQ(doc.element(players->at(0)).tag, "audio");
    const auto path = doc.ancestors(players->at(0));
    EXPECT_NE(std::find(path.begin(), path.end(), *main), path.end()) << "the image does not stay open";
    EXPECT_EQ(doc.select("audio.pexo-player")->size(), 1u);
    EXPECT_EQ(doc.select("#outside")->size(), 1u);
    EXPECT_EQ(doc.select("#nothing")->size(), 0u);
    // No answer at all means the selector is not understood, which differs from the empty list
    // that "#nothing" gives above.
    EXPECT_FALSE(doc.select("div > audio")) << "only simple selectors";

    auto links = doc.select("a");
    ASSERT_EQ(links->size(), 2u);
    // The named entity becomes a no-break space, two bytes in UTF-8, while the numbered one in the
    // next link becomes a plain space.
    EXPECT_EQ(doc.element(links->at(0)).text, "10\xC2\xA0minutter");
    EXPECT_EQ(doc.element(links->at(1)).text, "Yox 1 direkte");
}

// Loads the player page into a web view and records what the policy is asked. The page must exist
// when setup ends, because the tests use it without checking.
class WebPageTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        view = ui::View::make<WebView>(gfx::Rect(0, 55, 820, 1125));
        view->decide_policy_for_navigation_action = [this](WebView&, const NavigationAction& a) {
            asked.push_back(a.request.url);
            // Searching backwards from position 0 can match only there, so this tests for the
            // prefix. An event address is recorded and then cancelled, which keeps the page in
            // place.
            return a.request.url.rfind("event:", 0) == 0 ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow;
        };
        WebSite::shared()->addPage("https://radio.test.example/program/MORG1/morgenrommet", kPlayerPage);
        view->loadRequest(URLRequest("https://radio.test.example/program/MORG1/morgenrommet"));
        // The load finishes on the run loop. Its own question to the policy is dropped afterwards,
        // so the tests see only what scripts and events ask.
        advance(0);
        asked.clear();
        ASSERT_TRUE(view->page());
    }

    // Runs the script as the web view does, answer included.
    ScriptResult run(const std::string& script) {
        std::optional<ScriptResult> result;
        view->evaluateJavaScript(script, [&](base::Value v, base::ErrorPtr e) {
            // An absent value becomes an empty optional, while a script's null stays a value, so
            // the tests can tell "no answer" from "the answer is null".
            result = ScriptResult{v.isAbsent() ? std::nullopt : std::optional<base::Value>(v), e, true};
        });
        advance(0);
        // If the callback has not come after one turn of the loop, the caller gets an empty result
        // instead of a failed access.
        return result.value_or(ScriptResult{});
    }

    std::shared_ptr<WebView> view;
    std::vector<std::string> asked;
};

TEST_F(WebPageTest, ThePlayersScriptsReadMoveAndStopItsTime) {
    auto page = view->page();
    // Addresses on the page are resolved against its own: a bare fragment keeps the whole path,
    // and a path from the root keeps just the scheme and host.
    EXPECT_EQ(page->links().front().url, "https://radio.test.example/program/MORG1/morgenrommet#t=10m");
    EXPECT_EQ(page->media(*page->playerElement())->source(), "https://radio.test.example/ondemand/MORG1/master.m3u8");

    EXPECT_DOUBLE_EQ(run(std::string(kPlayer) + ".currentTime").value->doubleValue(), 0);
    EXPECT_TRUE(run(std::string(kPlayer) + ".paused").value->boolValue());
    // Playing starts at 12.5, so 30 seconds on the clock bring it to 42.5. After the pause below,
    // another 30 seconds must leave it there.
    run(std::string(kPlayer) + ".currentTime = 12.500000;" + kPlayer + ".play();");
    advance(30);
    EXPECT_DOUBLE_EQ(run(std::string(kPlayer) + ".currentTime").value->doubleValue(), 42.5) << "it runs with the clock";
    run(std::string(kPlayer) + ".pause()");
    advance(30);
    EXPECT_DOUBLE_EQ(run(std::string(kPlayer) + ".currentTime").value->doubleValue(), 42.5);

    // The language's own values and texts.
    EXPECT_EQ(run("'event://seek?position=' + 93.25").value->stringValue(), "event://seek?position=93.25");
    // A minus sign before a number and a subtraction side by side: 2 + 1 - (-1) is 4.
    EXPECT_DOUBLE_EQ(run("var a = 2; a + 1 - -1").value->doubleValue(), 4);
    EXPECT_EQ(run("document.title").value->stringValue(), "Morgenrommet & venner");
    EXPECT_TRUE(run("document.getElementById('none')").value->isNull());
}

TEST_F(WebPageTest, ErrorsAndWhatTheModelDoesNotKnow) {
    // The list is empty, so its first entry is undefined, and calling a method on that is a
    // TypeError as in a browser.
    auto missing = run("document.querySelectorAll('.no-player')[0].pause()");
    ASSERT_TRUE(missing.error);
    EXPECT_EQ(missing.error->domain(), PageScript::kErrorDomain);
    EXPECT_NE(missing.error->description().find("TypeError"), std::string::npos);
    EXPECT_TRUE(run(std::string(kPlayer) + ".currentTime = NaN").error) << "a time must be finite";
    EXPECT_TRUE(run("document.getElementById('sfMain').play()").error) << "a plain element plays nothing";

    // Valid script beyond the model: no answer and no error, and nothing done.
    for (const char* script : {"startPlayer();", "if (x) { y(); }", "document.querySelectorAll('div > audio')[0]",
                               "'unterminated", "window.location = 'event://play'; nope();"}) {
        auto r = run(script);
        EXPECT_FALSE(r.value) << script;
        EXPECT_FALSE(r.error) << script;
    }
    // Of the scripts above, the last alone has a statement the model knows ahead of one it does
    // not. The statement's effect stays although the script as a whole gives no answer.
    EXPECT_EQ(asked, std::vector<std::string>{"event://play"}) << "statements before the unknown one ran";

    // Neither deep nesting nor endless calls take the process down.
    EXPECT_FALSE(run(std::string(100000, '(') + "1" + std::string(100000, ')')).value);
    EXPECT_FALSE(run(std::string(100000, '-') + "1").value);
    std::string sum = "1";
    for (int i = 0; i < 100000; ++i) sum += "+1";
    EXPECT_FALSE(run(sum).value);
    std::string chain;
    for (int i = 0; i < 1000; ++i) chain += "a=";
    EXPECT_FALSE(run(chain + "1").value);
    // Endless recursion happens while the script runs, so it comes back as an error the caller can
    // read.
    auto endless = run("var f = function () { f(); }; f();");
    ASSERT_TRUE(endless.error);
    EXPECT_NE(endless.error->description().find("RangeError"), std::string::npos);
}

TEST_F(WebPageTest, MediaEventsReachCapturingListenersOfTheirAncestorsOnTheRunLoop) {
    // Registers a function that moves the page to the given address when the event fires. For
    // "seeked" it adds the player's time, read when the event is delivered and not when the
    // listener is added.
    auto listen = [&](const std::string& on, const std::string& event, bool capture, const std::string& address) {
        run(on + ".addEventListener('" + event + "', function () { window.location = '" + address + "'" +
            (event == "seeked" ? std::string(" + ") + kPlayer + ".currentTime" : std::string()) + "; }, " +
            (capture ? "true" : "false") + ");");
    };
    listen("document.getElementById('sfMain')", "play", true, "event://play");
    listen("document.getElementById('sfMain')", "pause", true, "event://pause");
    listen("document.getElementById('sfMain')", "seeked", true, "event://seek?position=");
    listen("document.getElementById('sfMain')", "play", false, "event://bubbled");  // media events do not bubble
    listen("document.getElementById('outside')", "play", true, "event://outside");
    auto page = view->page();
    // The count takes in listeners that will not fire: the one that does not capture and the one
    // on an element outside the player's ancestors.
    EXPECT_EQ(page->listenerCount("play"), 3u);

    page->playPlayer();
    EXPECT_TRUE(asked.empty()) << "events are queued";
    advance(0);
    EXPECT_EQ(asked, std::vector<std::string>{"event://play"});
    // Asking a playing player to play succeeds but queues no event, so the list keeps its single
    // entry.
    EXPECT_TRUE(page->playPlayer()) << "playing already";
    advance(0);
    EXPECT_EQ(asked.size(), 1u) << "a player that plays fires no second play";

    asked.clear();
    advance(93.25);
    page->pausePlayer();
    // The second pause finds the player already paused and adds no event, so one pause and one
    // seek are expected, in the order they were asked for.
    page->pausePlayer();
    page->seekPlayer(120);
    advance(0);
    EXPECT_EQ(asked, (std::vector<std::string>{"event://pause", "event://seek?position=120"}));

    // Every script makes a function of its own: two registrations, two addresses.
    listen("document.getElementById('sfMain')", "seeked", true, "event://seek?position=");
    asked.clear();
    // The page counts a listener as a repeat only if it is the same function. Running the same
    // text again made a new one, so a single seek now reports twice.
    page->seekPlayer(93.25);
    advance(0);
    EXPECT_EQ(asked, (std::vector<std::string>{"event://seek?position=93.25", "event://seek?position=93.25"}));

    EXPECT_FALSE(page->media(*page->document().elementById("sfMain"))) << "a plain element is no player";
}

// The cases sit on both sides of the limits for exponents: from 1e21 up and below 0.000001 the
// number has one. Otherwise the shortest digits that give the same double are printed, and minus
// zero loses its sign.
TEST(PageScript, NumbersPrintAsTheLanguagePrintsThem) {
    const std::pair<double, const char*> cases[] = {
        {93.25, "93.25"}, {120, "120"}, {0, "0"}, {-0.0, "0"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.30000000000000004"},
        {1e21, "1e+21"}, {123456789012345680000.0, "123456789012345680000"}, {1e-7, "1e-7"}, {0.000001, "0.000001"},
        {1.5e300, "1.5e+300"}, {NAN, "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(PageScript::numberToString(number), text) << text;
}

TEST_F(WebPageTest, PagesOfAServedHostComeOverHttp) {
    radio::test::TestHttpServer server;
    server.answer("/program/MORG2/morgenrommet", radio::test::TestHttpServer::Answer::text(
                                                     "<html><title>Fra tjenesten</title></html>", "text/html"));
    server.answer("/borte", radio::test::TestHttpServer::Answer::text("<title>Fant ikke siden</title>", "text/html", 404));
    auto cut = radio::test::TestHttpServer::Answer::text(std::string(4000, 'x'), "text/html");
    // The answer promises 4000 bytes and breaks off after 100, so the client can tell that the
    // transfer was cut.
    cut.truncateAfter = 100;
    server.answer("/brutt", cut);
    // The capitals and the final slash are deliberate: the lower-case addresses below must still
    // find this server, and joining the base to a path must not double the slash.
    WebSite::shared()->addServer("Radio.Served.Example", server.baseURL() + "/");
    std::vector<std::string> failures;
    view->did_fail_provisional_navigation = [&](WebView&, const base::Error& e) {
        failures.push_back(e.domain() + " " + std::to_string(e.code()));
    };

    view->loadRequest(URLRequest("https://radio.served.example/program/MORG2/morgenrommet?kilde=app#t=5m"));
    EXPECT_TRUE(view->isLoading());
    // The answer comes over a socket in real time, so the test waits for the load to end instead
    // of advancing the clock.
    ASSERT_TRUE(runUntil([&] { return !view->isLoading(); }));
    EXPECT_EQ(view->title(), "Fra tjenesten");
    EXPECT_EQ(view->url(), std::optional<std::string>("https://radio.served.example/program/MORG2/morgenrommet?kilde=app#t=5m"));
    auto seen = server.requestsFor("/program/MORG2/morgenrommet");
    ASSERT_EQ(seen.size(), 1u);
    // The query goes to the server and the fragment stays behind, though the view's own address
    // keeps both. The Host header names the host of the page and not that of the test server.
    EXPECT_EQ(seen[0].query, "kilde=app");
    EXPECT_EQ(seen[0].header("Host"), std::optional<std::string>("radio.served.example"));

    view->loadRequest(URLRequest("http://radio.served.example/borte"));
    ASSERT_TRUE(runUntil([&] { return !view->isLoading(); }));
    EXPECT_EQ(view->title(), "Fant ikke siden") << "a page of any status is a page";

    view->loadRequest(URLRequest("https://radio.served.example/brutt"));
    ASSERT_TRUE(runUntil([&] { return !view->isLoading(); }));
    EXPECT_EQ(failures, std::vector<std::string>{"NSURLErrorDomain -1005"}) << "a transfer cut short fails the load";

    // A load replaced while its page is on the way is cancelled, and the
    // page that comes too late is dropped.
    failures.clear();
    view->loadRequest(URLRequest("https://radio.served.example/program/MORG2/morgenrommet"));
    view->loadRequest(URLRequest("https://radio.served.example/borte"));
    ASSERT_TRUE(runUntil([&] { return !view->isLoading(); }));
    // One failure in all: the replaced load reports that it was cancelled, and the load that took
    // its place reports none.
    EXPECT_EQ(failures, std::vector<std::string>{"NSURLErrorDomain -999"});
    EXPECT_EQ(view->title(), "Fant ikke siden");

    const std::size_t asked = server.requestCount();
    WebSite::shared()->setOffline(true);
    view->loadRequest(URLRequest("https://radio.served.example/program/MORG2/morgenrommet"));
    // Without a network there is nothing to wait for, so one turn of the loop brings the failure,
    // and the server's count stays as it was.
    advance(0);
    EXPECT_EQ(failures.back(), "NSURLErrorDomain -1009") << "offline, nothing is asked";
    EXPECT_EQ(server.requestCount(), asked);
}

}  // namespace
}  // namespace web
