/*
 * Runs the search screen inside the real root controller against a loopback web server, so that a
 * case can follow a query all the way to the drawn rows. SetUp first points the launch settings at
 * the server, then starts analytics, the player container and the window; open() brings up the
 * screen and keeps it in the member that the other helpers read. A case fills the answer map by
 * query text, with bodies built by hit() and answerOf(), sends a query and waits in answered().
 * Afterwards searches() and analytics() tell what was requested and recorded.
 */
#pragma once

#include "pages/programs/SearchViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"

#include "core/ResponseHitDO.h"
#include "core/SearchResponseDO.h"
#include "uikit/FeedbackView.h"
#include "core/SearchResponseHitsDO.h"

#include "analytics/WebAnalytics.h"
#include "base/LaunchSettings.h"
#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/Screen.h"
#include "support/TestHttpServer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// The search screen as the root controller opens it, on the key window,
// with the web service on loopback: "/search" answers each query with the
// answer the case gave it (a response without hits otherwise).
class SearchFixture : public RadioTest {
protected:
    static constexpr const char* kKey = "search-key";

    // The order matters: the port and the key are set before the shared objects and the window are
    // touched below, so whatever these request while starting already finds the loopback server.
    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        base::LaunchSettings::set("apiKey", kKey);
        // The map is looked up when a request arrives, not now, so a case may add or replace an
        // answer after SetUp, even between two sends of the same query. A request without "q" is
        // looked up under the empty string.
        server.answer("/search", [this](const TestHttpServer::Request& request) {
            const std::string q = request.param("q").value_or("");
            auto it = answers.find(q);
            if (it != answers.end()) return it->second;
            return TestHttpServer::Answer::json(R"({"hits": [], "success": true})");
        });
        registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(1);
    }
    // Undoes SetUp backwards: the screen goes before the window that shows it, and both before the
    // base class tears down.
    void TearDown() override {
        screen.reset();
        window.reset();
        RadioTest::TearDown();
    }

    // What is due runs, and animations and transitions finish.
    void settle() { advance(1.0); }
    static RadioNavigationController& nav() { return *RootViewController::shared()->navigationController(); }

    // Opens search over the front page and lets it slide in.
    std::shared_ptr<SearchViewController> open() {
        RootViewController::shared()->search();
        advance(0.1);
        // The screen is expected at the bottom of the stack. The check below does not stop the
        // case, so a failed cast is also tested for and handed back as null.
        screen = std::dynamic_pointer_cast<SearchViewController>(nav().viewControllers().front());
        EXPECT_TRUE(screen);
        if (screen) screen->loadViewIfNeeded();
        // Long enough for the slide-in to end; until then the close button does nothing.
        advance(1);
        return screen;
    }

    // A search answer of the hits.
    static TestHttpServer::Answer answerOf(const std::vector<base::Value>& hits) {
        base::Value list = base::Value::array();
        for (const auto& h : hits) list.append(h);
        return TestHttpServer::Answer::json(
            base::Value(base::Dictionary{{"hits", list}, {"success", true}}).toJSON().value_or("{}"));
    }
    struct Chapter {
        std::string title;
        std::string startPoint;  // as search writes it, "#t=1m30s"
    };
    // A hit: its type ("serie", "episode", ...), the record and its
    // highlights (none when both lists are empty).
    static base::Value hit(const std::string& type, const std::string& id, bool rights,
                           const std::vector<std::string>& descriptions = {},
                           const std::vector<std::string>& chapterTitles = {},
                           const std::vector<Chapter>& chapters = {}, base::Dictionary more = {}) {
        base::Dictionary record{{"id", id},
                                {"title", "Tittel " + id},
                                {"seriesTitle", "Serie " + id},
                                {"searchHitDisplayTitle", "Episode " + id},
                                {"description", "Om " + id},
                                {"hasRights", rights}};
        base::Value points = base::Value::array();
        for (const auto& c : chapters)
            points.append(base::Value(base::Dictionary{{"title", c.title}, {"startPoint", c.startPoint}}));
        // Without chapters the key is left out altogether, not sent as an empty list.
        if (!chapters.empty()) record.emplace("indexPoints", points);
        // Replaces defaults as well as adding fields: a "seriesTitle" given in more takes the
        // place of "Serie e1", which emplace would have kept.
        for (auto& [key, value] : more) record.insert_or_assign(key, value);
        base::Dictionary entry{{"type", type}, {"hit", record}};
        // One filled list is enough to write both keys, the other then with an empty list.
        if (!descriptions.empty() || !chapterTitles.empty()) {
            base::Value d = base::Value::array(), t = base::Value::array();
            for (const auto& s : descriptions) d.append(s);
            for (const auto& s : chapterTitles) t.append(s);
            entry.emplace("highlights", base::Dictionary{{"description", d}, {"indexPoints.title.standard", t}});
        }
        return base::Value(entry);
    }
    static std::shared_ptr<SearchResponseHitsDO> hitRecord(const base::Value& value) {
        return SearchResponseHitsDO::createFromDictionary(value);
    }

    std::vector<TestHttpServer::Request> searches() const { return server.requestsFor("/search"); }
    // Waits until the screen shows the answer to its last query.
    bool answered() {
        // Either outcome ends the wait: rows in data(), or the status view placed in a superview.
        // The screen must be set, and the result is false when neither comes in time, so callers
        // assert it.
        return runUntil([&] { return screen->data().has_value() || screen->noAnswer()->superview(); });
    }
    long rows() { return screen->tableView()->numberOfRowsInSection(0); }

    // Screen views and events recorded, as "screen Name" and "Category/Action/Label".
    static std::vector<std::string> analytics() {
        std::vector<std::string> out;
        auto tracker = ::analytics::WebAnalytics::shared()->defaultTracker();
        // Without a tracker the list is empty, just as when nothing was recorded.
        if (!tracker) return out;
        for (const auto& h : tracker->sentHits()) {
            if (h.type == ::analytics::Hit::Type::ScreenView) out.push_back("screen " + h.screenName.value_or(""));
            else out.push_back(h.category + "/" + h.action + "/" + h.label.value_or(""));
        }
        return out;
    }

    TestHttpServer server;
    // Keyed by the exact value of "q", upper and lower case apart.
    std::map<std::string, TestHttpServer::Answer> answers;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<SearchViewController> screen;
};

}  // namespace radio::test
