/*
 * Feeds the radio guide from a loopback server and opens it on the key window's navigation stack.
 * A case describes a day as Entry records, serveDay turns them into the JSON answer for a channel,
 * and open hands the channel to the shared guide controller and waits until its loader has gone.
 * The day must be served before open, since other requests get a 404. Start times are offsets from
 * now() at the moment serveDay runs, so time that passes afterwards moves the entries relative to
 * the clock.
 */
#pragma once

#include "core/ChannelDO.h"
#include "pages/live/RadioGuideEPGTableViewCell.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/LoaderEnabled.h"

#include "analytics/WebAnalytics.h"
#include "base/LaunchSettings.h"
#include "base/Value.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// One guide entry of a day, as the web service writes it; times in seconds
// from now.
struct Entry {
    // The parts are not a parameter; a case fills them in after construction.
    Entry(std::string id, std::string t, double s, double d, bool r = false, bool g = false, bool tr = false,
          std::string series = "serie", std::string ty = "Program", bool b = true)
        : programId(std::move(id)), title(std::move(t)), start(s), duration(d), rights(r), geoBlocked(g),
          transcoded(tr), seriesId(std::move(series)), type(std::move(ty)), begun(b) {}
    std::string programId;
    std::string title;
    double start = 0;  // planned start
    double duration = 1800;
    bool rights = false;
    bool geoBlocked = false;
    bool transcoded = false;
    std::string seriesId;
    std::string type;
    bool begun = true;  // has an actual start (5 s after the planned one)
    // Nested entries, written under "epgEntries" in the same form as the outer ones.
    std::vector<Entry> parts;
};

// The radio guide on the key window's navigation stack, its day answered by
// a loopback server with the days a case writes.
class GuideFixture : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // The port is stored before the root controller and its window come up, so that requests
        // made during start-up already go to the loopback server.
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        server.answerOthers([](const TestHttpServer::Request&) { return TestHttpServer::Answer::withStatus(404); });
        registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(1);
    }
    void TearDown() override {
        // The window goes before the base class tears down what the controllers on it may still
        // use.
        window.reset();
        RadioTest::TearDown();
    }

    // Writes milliseconds since 1970 with a fixed +0100 suffix: 1000.5 seconds become
    // /Date(1000500+0100)/. The suffix is text and does not shift the number.
    static std::string jsonDate(base::Date date) {
        char text[48];
        std::snprintf(text, sizeof text, "/Date(%lld+0100)/", static_cast<long long>(date.timeIntervalSince1970() * 1000));
        return text;
    }
    // Drops fractions of a second: 1800 gives PT1800S, and 90.7 gives PT90S.
    static std::string isoDuration(double seconds) { return "PT" + std::to_string(static_cast<long long>(seconds)) + "S"; }

    // Calls itself for the parts, whose starts also count from now() and not from the entry around
    // them. An entry with start -600 is planned ten minutes ago and, if begun, actually started
    // 595 seconds ago.
    base::Value entryValue(const Entry& e) const {
        base::Dictionary d{{"programId", e.programId},
                           {"seriesId", e.seriesId},
                           {"title", e.title},
                           {"plannedStart", jsonDate(now().addingTimeInterval(e.start))},
                           {"duration", isoDuration(e.duration)},
                           {"isTranscoded", e.transcoded},
                           {"type", e.type},
                           {"onDemandUsageRights", base::Dictionary{{"hasRightsNow", e.rights}, {"isGeoBlocked", e.geoBlocked}}},
                           {"_links", base::Dictionary{{"program", base::Dictionary{{"href", "/programs/" + e.programId}}}}}};
        // An entry that has not begun lacks the key altogether; it is not written as null.
        if (e.begun) d.emplace("actualStart", jsonDate(now().addingTimeInterval(e.start + 5)));
        if (!e.parts.empty()) {
            base::Array parts;
            for (const auto& p : e.parts) parts.push_back(entryValue(p));
            d.emplace("epgEntries", parts);
        }
        return d;
    }
    // The day's answer for every day asked for.
    void serveDay(const std::vector<Entry>& entries, const std::string& channelId = "yox1") {
        base::Array list;
        for (const auto& e : entries) list.push_back(entryValue(e));
        base::Value guide = base::Array{base::Dictionary{{"id", "epg"}, {"entries", list}}};
        // The path holds the channel but no date, which is how one answer serves all days. If the
        // value cannot be written as JSON, an empty list is served.
        server.answer("/epg/" + channelId, TestHttpServer::Answer::json(guide.toJSON().value_or("[]")));
    }

    static std::shared_ptr<ChannelDO> channel(const std::string& id = "yox1", bool hasEpg = true) {
        return ChannelDO::createFromDictionary(base::Dictionary{{"id", id}, {"title", "yox Én"}, {"hasEpg", hasEpg}});
    }
    // One controller shared by all cases, so it may still be on the stack, or hold an earlier
    // channel, when a case opens it again.
    static const std::shared_ptr<RadioGuideTableViewController>& guide() { return RadioGuideTableViewController::shared(); }
    static RadioNavigationController& nav() { return *RootViewController::shared()->navigationController(); }

    // Waits for the answer of the day being fetched.
    void waitForDay() {
        // Takes the absence of the loader as the answer's arrival, so the fetch must have started
        // before this is called; otherwise it returns at once.
        ASSERT_TRUE(runUntil([] { return !LoaderEnabled::getLoader(*guide()->view()); }));
    }
    // Opens the guide as the channel card does and waits for the day.
    void open(const std::shared_ptr<ChannelDO>& ch, const std::string& programId, std::function<void()> onClose = {}) {
        guide()->initWithChannel(ch, programId, std::move(onClose));
        const auto& stack = nav().viewControllers();
        // Pushes the shared controller only if it is not on the stack yet, so that open can be
        // called again with another channel or programme.
        if (std::find(stack.begin(), stack.end(), guide()) == stack.end()) nav().pushViewController(guide(), false);
        waitForDay();
        advance(0.6);
    }
    ui::TableView& table() { return *guide()->tableView(); }
    // Scrolls without animation first, so that the row is on screen when its cell is asked for.
    // The result is null if the cell has another class.
    std::shared_ptr<RadioGuideEPGTableViewCell> cell(long row) {
        table().scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
        return std::dynamic_pointer_cast<RadioGuideEPGTableViewCell>(table().cellForRowAtIndexPath({0, row}));
    }
    // Counts requests for the default channel; those for another channel id do not show here.
    std::size_t guideRequests() const { return server.requestsFor("/epg/yox1").size(); }

    TestHttpServer server;
    std::shared_ptr<ui::Window> window;
};

}  // namespace radio::test
