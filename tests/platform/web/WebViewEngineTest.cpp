/*
 * Checks the web view when a browser engine loads the pages, against a local service that plays
 * the radio site. Each policy question, start, finish and failure goes into one log in the order
 * it happens, and most tests clear the log, start a navigation, wait for it to settle and compare.
 * The engine works outside the test's control, so tests wait for conditions and lay faults at the
 * service to hold a page back or drop it. They cover navigation and history, loads that meet a
 * move by the page, failures, script answers, a script that never ends and the picture of a page.
 */
#include "web/WebSite.h"
#include "web/WebView.h"

#include "base/SystemConsole.h"
#include "fixtures/RadioSite.h"

#include "support/EngineTest.h"

namespace web {
namespace {

using Log = std::vector<std::string>;

// A web view on the engine, beside the content service's radio site.
class WebViewEngineTest : public radio::test::EngineTest {
protected:
    void SetUp() override {
        // The base setup comes first: the service whose address is given to the site below must be
        // there already.
        EngineTest::SetUp();
        site = "https://" + radio::fixtures::RadioSite::hostOf(radio::fixtures::Edition::yox);
        WebSite::shared()->addServer(radio::fixtures::RadioSite::hostOf(radio::fixtures::Edition::yox), service->baseURL());
        view = ui::View::make<WebView>(gfx::Rect(0, 55, 820, 1125));
        view->decide_policy_for_navigation_action = [this](WebView&, const NavigationAction& a) {
            // The entry names the kind of navigation where it matters. A plain load gets no
            // suffix, and neither does a move by the page's own script.
            log.push_back("decide " + a.request.url + (a.navigationType == NavigationType::BackForward ? " (back/forward)" : "") +
                          (a.navigationType == NavigationType::LinkActivated ? " (link)" : "") +
                          (a.navigationType == NavigationType::Reload ? " (reload)" : ""));
            // Event addresses are cancelled after being logged, so a page can speak to the app
            // without leaving its place.
            return a.request.url.rfind("event:", 0) == 0 ? NavigationActionPolicy::Cancel : NavigationActionPolicy::Allow;
        };
        view->did_start_provisional_navigation = [this](WebView&) { log.push_back("start"); };
        view->did_finish_navigation = [this](WebView& v) { log.push_back("finish " + v.url().value_or("")); };
        // The same handler serves a failure before the new page has begun to show and one after,
        // so the log does not tell them apart.
        auto failed = [this](WebView&, const base::Error& e) { log.push_back("fail " + e.domain() + " " + std::to_string(e.code())); };
        view->did_fail_provisional_navigation = failed;
        view->did_fail_navigation = failed;
    }

    // Waits until the view is idle and the last entry is a finish or a failure. An entry left from
    // an earlier navigation would satisfy it too, so clear the log before starting the next one.
    bool settled() {
        return waitFor([&] {
            return !view->isLoading() && !log.empty() && (log.back().rfind("finish", 0) == 0 || log.back().rfind("fail", 0) == 0);
        });
    }

    std::string site;
    std::shared_ptr<WebView> view;
    Log log;
};

TEST_F(WebViewEngineTest, NavigationsAskThePolicyAndTheEngineLoadsThem) {
    // The scripts are added in the reverse of the order they must run in. The start script assigns
    // a fresh list, so if it ran second, "end" would be missing from the result.
    view->addUserScript({"window.order = (window.order || []).concat('end');", UserScriptInjectionTime::AtDocumentEnd});
    view->addUserScript({"window.order = ['start', document.readyState];", UserScriptInjectionTime::AtDocumentStart});
    view->loadRequest(URLRequest(site + "/"));
    EXPECT_TRUE(view->isLoading()) << "at once, before the engine answers";
    ASSERT_TRUE(settled());
    EXPECT_EQ(log, (Log{"decide " + site + "/", "start", "finish " + site + "/"}));
    EXPECT_EQ(view->title(), "Yox Radio");
    EXPECT_EQ(evaluate(*view, "window.order").value.toJSON(), std::optional<std::string>(R"(["start","loading","end"])"))
        << "the user scripts at the document's start and end";
    EXPECT_FALSE(view->canGoBack());

    log.clear();
    // The script ends in true so that it has a plain value to answer with, whatever the click
    // itself returns.
    ASSERT_TRUE(evaluate(*view, "document.querySelector('a[href=\"/direkte/yox1\"]').click(); true").came);
    ASSERT_TRUE(settled());
    // The click is made by a script, yet it must reach the policy as a tapped link.
    EXPECT_EQ(log.front(), "decide " + site + "/direkte/yox1 (link)") << "a tapped link is a link";
    EXPECT_EQ(view->title(), "Yox 1 direkte – Yox Radio");
    EXPECT_TRUE(view->canGoBack());
    EXPECT_EQ(view->backForwardList(), (std::vector<std::string>{site + "/", site + "/direkte/yox1"}));

    log.clear();
    view->goBack();
    ASSERT_TRUE(settled());
    // Going back asks the policy like any other navigation, and the page left behind becomes the
    // one to go forward to.
    EXPECT_EQ(log, (Log{"decide " + site + "/ (back/forward)", "start", "finish " + site + "/"}));
    EXPECT_TRUE(view->canGoForward());

    // The page moves itself to an event address: the policy cancels it and
    // nothing else happens.
    log.clear();
    evaluate(*view, "window.location = 'event://play'; true");
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    // A condition that never holds makes this a plain wait with the loop running. It gives an
    // unwanted start or failure time to show up in the log.
    waitFor([] { return false; }, 0.3);
    EXPECT_EQ(log, Log{"decide event://play"});
    EXPECT_EQ(view->url(), std::optional<std::string>(site + "/"));
    EXPECT_EQ(view->shownContent(), site + "/ \"Yox Radio\" loaded");

    log.clear();
    view->reload();
    ASSERT_TRUE(settled());
    EXPECT_EQ(log.front(), "decide " + site + "/ (reload)");

    // A load stopped while the page is on its way fails as cancelled, and
    // the page before it stays.
    layFault(R"({"path": "/direkte/yox2", "delay": 5})");
    log.clear();
    view->loadRequest(URLRequest(site + "/direkte/yox2"));
    // Stopping has to wait for the start, or the load would be stopped while still being decided,
    // which is another case.
    ASSERT_TRUE(waitFor([&] { return std::find(log.begin(), log.end(), "start") != log.end(); }));
    view->stopLoading();
    ASSERT_TRUE(settled());
    EXPECT_EQ(log.back(), "fail NSURLErrorDomain -999");
    EXPECT_EQ(view->url(), std::optional<std::string>(site + "/"));
}

TEST_F(WebViewEngineTest, ALoadUnderWayGoesOnWhenThePageMovesWhereThePolicyRefuses) {
    // The engine gives up a navigation under way when the page moves
    // itself (here to an event address, which the policy refuses) before it
    // asks about the move, and drops a load asked of the view unstarted
    // when the page moves while that load is decided.
    const std::string slow = site + "/direkte/yox2";
    const std::string front = site + "/";
    // The request that the fault holds has reached the service.
    auto requestWaits = [&] { return get("/control/faults").json["faults"].size() == 0; };
    // This moves the page by a tapped link, which the log marks as such, where a script setting
    // the location leaves no mark.
    const std::string tapEvent =
        "const e = document.createElement('a'); e.href = 'event://play'; document.body.append(e); e.click(); true";
    // The page moves while the delegate decides.
    bool moveWhileDecided = false;
    // The fixture's policy is kept and called from the new one, so the log and the cancelling of
    // event addresses work as before.
    auto policy = view->decide_policy_for_navigation_action;
    view->decide_policy_for_navigation_action = [&](WebView& v, const NavigationAction& a) {
        if (moveWhileDecided && a.request.url == slow) {
            // Cleared before the script runs, because the same address may be decided again and
            // the page should move once.
            moveWhileDecided = false;
            v.evaluateJavaScript(tapEvent);
        }
        return policy(v, a);
    };
    // One way to start loading the slow page. The flags say whether it adds an entry to the
    // history and whether the page moves while the request waits or while the load is decided.
    struct Case {
        const char* what;
        std::function<void()> before;  // the history the case starts from
        std::function<void()> go;
        bool addsPage;
        // The page moves once the load's request waits at the service;
        // otherwise the page moves while the load is decided.
        bool moveOnceRequested = true;
    };
    const Case cases[] = {
        {"a load asked of the view", [] {}, [&] { view->loadRequest(URLRequest(slow)); }, true},
        {"a load asked of the view, the page moving while it is decided", [&] { moveWhileDecided = true; },
         [&] { view->loadRequest(URLRequest(slow)); }, true, false},
        {"a link tapped in the page", [] {},
         [&] { evaluate(*view, "const a = document.createElement('a'); a.href = '/direkte/yox2'; document.body.append(a); a.click(); true"); },
         true},
        {"a reload", [&] { ASSERT_TRUE(load(*view, slow)); }, [&] { view->reload(); }, false},
        {"a step back",
         [&] {
             ASSERT_TRUE(load(*view, slow));
             ASSERT_TRUE(load(*view, front));
         },
         [&] { view->goBack(); }, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(load(*view, front)) << c.what;
        // The preparation runs before the fault is laid. The reload and the step back load the
        // slow page here, and that load would otherwise use up the fault and hang.
        c.before();
        // Taken anew for each case, since the history keeps growing from one to the next. A reload
        // or a step back must leave it as it is.
        auto history = view->backForwardList();
        if (c.addsPage) history.push_back(slow);
        // The first request waits at the service for longer than the test.
        if (c.moveOnceRequested) layFault(R"({"path": "/direkte/yox2", "delay": 300, "times": 1})");
        log.clear();
        c.go();
        if (c.moveOnceRequested) {
            ASSERT_TRUE(waitFor(requestWaits)) << c.what;
            ASSERT_FALSE(evaluate(*view, "window.location = 'event://play'; true").error) << c.what;
        }
        ASSERT_TRUE(settled()) << c.what;
        // The held request outlasts the test, so this finish can come only from a second request,
        // which the used-up fault no longer delays.
        EXPECT_EQ(log.back(), "finish " + slow) << c.what << ": " << testing::PrintToString(log);
        EXPECT_EQ(view->url(), std::optional<std::string>(slow)) << c.what;
        const auto event =
            std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("decide event://play", 0) == 0; });
        // The event has to stand before the last entry. In a log of four its index must be below
        // 3, and an event that was never logged gives 4 and fails too.
        EXPECT_LT(event - log.begin(), static_cast<long>(log.size()) - 1)
            << c.what << ": the page moved while it loaded: " << testing::PrintToString(log);
        // The interrupted attempt must not show: the delegate sees a load that took longer, not a
        // failure followed by another load.
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("fail", 0) == 0; }), 0)
            << c.what << ": " << testing::PrintToString(log);
        EXPECT_EQ(view->backForwardList(), history) << c.what;
        EXPECT_EQ(view->shownContent(), slow + " \"Yox 2 direkte – Yox Radio\" loaded") << c.what;
    }

    // A page that stops the load itself has it fail as cancelled, and
    // stays.
    ASSERT_TRUE(load(*view, front));
    layFault(R"({"path": "/direkte/yox2", "delay": 300, "times": 1})");
    log.clear();
    view->loadRequest(URLRequest(slow));
    ASSERT_TRUE(waitFor(requestWaits));
    // Here the page ends the load on purpose, so unlike the moves above it must fail and not be
    // taken up again.
    evaluate(*view, "window.stop(); true");
    ASSERT_TRUE(settled());
    EXPECT_EQ(log.back(), "fail NSURLErrorDomain -999");
    EXPECT_EQ(view->url(), std::optional<std::string>(front));
    // A move the policy refuses later leaves it so.
    evaluate(*view, tapEvent);
    ASSERT_TRUE(waitFor([&] { return log.back() == "decide event://play (link)"; }));
    // Leaves time for the stopped load to come back, which the refused move must not cause.
    waitFor([] { return false; }, 0.3);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->url(), std::optional<std::string>(front));
}

TEST_F(WebViewEngineTest, LoadsFailWithThePlatformsErrors) {
    // Each case lays its own condition, if it needs one, and names the entry expected last in the
    // log.
    struct Case {
        const char* what;
        std::function<void()> lay;
        std::string address;
        std::string failure;
    };
    const Case cases[] = {
        {"a failure laid on it",
         [] { WebSite::shared()->addFailure("https://broken.example/", base::Error::make("WebKitErrorDomain", 102, "interrupted")); },
         "https://broken.example/x", "fail WebKitErrorDomain 102"},
        {"a host that is not here", [] {}, "https://nowhere.example/", "fail NSURLErrorDomain -1003"},
        {"offline", [] { WebSite::shared()->setOffline(true); }, site + "/", "fail NSURLErrorDomain -1009"},
    };
    for (const auto& c : cases) {
        log.clear();
        base::SystemConsole::clear();
        c.lay();
        view->loadRequest(URLRequest(c.address));
        ASSERT_TRUE(settled()) << c.what;
        EXPECT_EQ(log.back(), c.failure) << c.what;
        // No page has loaded in this view so far, so a failed load must leave it without an
        // address.
        EXPECT_EQ(view->url(), std::nullopt) << c.what;
        EXPECT_TRUE(base::SystemConsole::contains("The page " + c.address + " did not load")) << c.what;
    }
    // The setting belongs to the shared site, so it has to be undone before the loads below.
    WebSite::shared()->setOffline(false);

    // The service drops the connection of a page: the transfer fails.
    layFault(R"({"path": "/program/*", "drop": true})");
    log.clear();
    view->loadRequest(URLRequest(site + "/program/MORG202612020600/morgenrommet"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(log.back(), "fail NSURLErrorDomain -1005");

    // A page the site does not have is a page all the same.
    ASSERT_TRUE(load(*view, site + "/a/b/c"));
    EXPECT_EQ(view->title(), "Fant ikke siden");

    // A second load replaces one under way; only the second finishes.
    log.clear();
    view->loadRequest(URLRequest(site + "/direkte/yox2"));
    view->loadRequest(URLRequest(site + "/direkte/yox3"));
    // The common wait would also accept the failure of the load that was replaced. This one
    // insists on a finish.
    ASSERT_TRUE(waitFor([&] { return !view->isLoading() && !log.empty() && log.back().rfind("finish", 0) == 0; }));
    EXPECT_EQ(log.back(), "finish " + site + "/direkte/yox3");
    EXPECT_EQ(std::count(log.begin(), log.end(), "finish " + site + "/direkte/yox2"), 0);

    // An HTML string asks the policy with its base address.
    log.clear();
    view->loadHTMLString("<html><title>No network</title><a href=\"" + site + "/\">Try again</a></html>", site + "/nonet.html");
    ASSERT_TRUE(waitFor([&] { return !view->isLoading() && !log.empty() && log.back() == "finish " + site + "/nonet.html"; }));
    EXPECT_NE(std::find(log.begin(), log.end(), "decide " + site + "/nonet.html"), log.end());
    EXPECT_TRUE(waitFor([&] { return view->title() == "No network"; })) << "the title may come just after the load: " << view->title();
    // The link is written with its full address, and the script reads it back unchanged from the
    // string's page.
    EXPECT_EQ(evaluate(*view, "document.querySelector('a').href").value.stringValue(), site + "/");
}

TEST_F(WebViewEngineTest, ScriptsAnswerWithTheirValuesOrAnError) {
    ASSERT_TRUE(load(*view, site + "/"));
    // An empty answer with error 0 is a success without a value, as for undefined, while null is a
    // value and prints as such.
    struct Case {
        const char* script;
        std::string json;  // the answer as JSON; "" for none
        long error;        // 0 for none
    };
    const Case cases[] = {
        {"1 + 1.25", "2.25", 0},
        {"document.title", "\"Yox Radio\"", 0},
        {"document.getElementById('sfMain') !== null", "true", 0},
        {"null", "null", 0},
        {"undefined", "", 0},
        {"[1, 'to', [3]]", R"([1,"to",[3]])", 0},
        {"({channel: 'yox1', live: true})", R"({"channel":"yox1","live":true})", 0},
        {"throw new Error('boom')", "", WebView::kScriptExceptionCode},
        {"document.querySelector('.nothing').click()", "", WebView::kScriptExceptionCode},
        {"this is no script", "", WebView::kScriptExceptionCode},
        {"Promise.resolve(1)", "", WebView::kScriptResultTypeUnsupportedCode},
    };
    for (const auto& c : cases) {
        base::SystemConsole::clear();
        auto a = evaluate(*view, c.script);
        ASSERT_TRUE(a.came) << c.script;
        // The question mark stands for a value that cannot be written as JSON, so it is not
        // mistaken for no value at all.
        EXPECT_EQ(a.value.isAbsent() ? "" : a.value.toJSON().value_or("?"), c.json) << c.script;
        EXPECT_EQ(a.error ? a.error->code() : 0, c.error) << c.script;
        if (a.error) {
            EXPECT_EQ(a.error->domain(), WebView::kErrorDomain) << c.script;
            EXPECT_TRUE(base::SystemConsole::contains("A page script failed")) << c.script;
        }
    }

    // A script of today's language: a class, arrow functions, a fetch of a
    // JSON answer from the service and the page changed from it.
    ASSERT_FALSE(evaluate(*view, R"JS(
        class OnAir {
          constructor(list) { this.list = list; }
          async show() {
            const answer = await fetch('/api/direkte.json');
            const channels = await answer.json();
            this.list.replaceChildren(...channels.map(({ title, onAir }) => {
              const item = document.createElement('li');
              item.className = 'test-item';
              item.textContent = `${title}: ${onAir ?? 'ingenting'}`;
              return item;
            }));
          }
        }
        new OnAir(document.querySelector('#direkte ul')).show();
        true)JS").error);
    // The method is asynchronous and a promise is no supported answer, so the script answered true
    // before the fetch was done. The page is asked again until the eight channels are listed.
    ASSERT_TRUE(waitFor([&] { return evaluate(*view, "document.querySelectorAll('.test-item').length").value.doubleValue() == 8; }));
    const auto first = evaluate(*view, "document.querySelector('.test-item').textContent").value.stringValue();
    EXPECT_EQ(first.rfind("Yox 1: ", 0), 0u) << first;
    // The first check matches the bare prefix as well, so the length shows that something follows
    // it: a title or the word for nothing.
    EXPECT_GT(first.size(), std::string("Yox 1: ").size());
}

TEST_F(WebViewEngineTest, APageThatNeverEndsItsScriptIsEndedAndTheViewGoesOn) {
    ASSERT_TRUE(load(*view, site + "/"));
    base::SystemConsole::clear();
    log.clear();
    // The wait is ten seconds longer than the view's own limit, so that the view and not the test
    // gives up first.
    auto a = evaluate(*view, "for (;;) {}", WebView::kScriptTimeout + 10);
    ASSERT_TRUE(a.came);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->code(), WebView::kScriptTimedOutCode);
    // The script's error and the end of the page's process are reported separately, so the log is
    // waited for after the answer has come.
    ASSERT_TRUE(waitFor([&] { return !log.empty(); }));
    EXPECT_EQ(log.back(), "fail WKErrorDomain 2") << "the page's process ended";
    EXPECT_TRUE(base::SystemConsole::contains("A page script did not end within its time"));
    EXPECT_TRUE(base::SystemConsole::contains("The page's process ended"));

    // The view answers again with the next page.
    ASSERT_TRUE(load(*view, site + "/direkte/yox1"));
    EXPECT_EQ(view->title(), "Yox 1 direkte – Yox Radio");
    EXPECT_EQ(evaluate(*view, "2 * 21").value.doubleValue(), 42);
}

TEST_F(WebViewEngineTest, ThePictureIsThePageAsItShows) {
    EXPECT_EQ(view->snapshot(), nullptr) << "no page yet";
    // Without margins the red band fills y 0 to 100 across the page and the background fills the
    // rest, so one point in each part tells whether the picture is right.
    view->loadHTMLString(
        "<html><body style=\"margin:0;background:#336699\"><div style=\"height:100px;background:#ff0000\"></div></body></html>",
        std::nullopt);
    ASSERT_TRUE(settled());
    auto picture = view->snapshot();
    ASSERT_TRUE(picture);
    // The size is that of the view's frame, in points.
    EXPECT_EQ(picture->size(), (gfx::Size{820, 1125}));
    auto at = [&](double x, double y) { return picture->pixelAtPoint({x, y}); };
    EXPECT_EQ(at(400, 50), (gfx::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(400, 600), (gfx::Pixel{0x33, 0x66, 0x99, 255}));

    // A still page: the loop sleeps until the engine has work, no polling.
    const auto before = base::RunLoop::main().wakeUpCount();
    waitFor([] { return false; }, 1.0);
    const auto wakeUps = base::RunLoop::main().wakeUpCount() - before;
    // Over the second just waited, a poll every 10 milliseconds would wake the loop about 100
    // times, so staying below that rules out polling at such a rate.
    EXPECT_LT(wakeUps, 100u) << "woken for the engine's work, not on a poll";
}

}  // namespace
}  // namespace web
