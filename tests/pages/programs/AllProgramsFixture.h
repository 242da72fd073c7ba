/*
 * Brings up the all-programmes list against a loopback server and gives the cases short ways to
 * prepare answers, open the list and read what it shows and records. SetUp points the launch
 * settings at the server first and only then puts the root view controller on a window. A case
 * usually sets its answers with answerWith(), calls open() and then reads shownRows() and
 * analytics(). The member list has to be set, by open() or by the case itself, before answered()
 * or shownRows(), which use it without a check.
 */
#pragma once

#include "pages/programs/AllProgramsTableViewController.h"
#include "pages/programs/SelectCategoryViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"

#include "core/CategoryDO.h"
#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"

#include "analytics/WebAnalytics.h"
#include "base/LaunchSettings.h"
#include "base/Value.h"
#include "ui/Accessibility.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// The all-programmes list as the side menu opens it, on the key window,
// with the web service on loopback: each index source answers with the
// answer the case gave its path (an empty list otherwise), the categories
// with none unless the case gives them.
class AllProgramsFixture : public RadioTest {
protected:
    static constexpr const char* kKey = "index-key";
    static constexpr const char* kAllPath = "/medium/radio/indexelements";
    static constexpr const char* kCategoriesPath = "/medium/radio/categories";

    void SetUp() override {
        RadioTest::SetUp();
        // The port and the key are set before the root view controller is first asked for, so that
        // requests made while it starts already go to the loopback server.
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        base::LaunchSettings::set("apiKey", kKey);
        // An index path without an answer of its own loads as an empty list instead of failing.
        // Any other unprepared path gets a 404, so an unexpected request ends at once.
        server.answerOthers([](const TestHttpServer::Request& request) {
            if (request.path.find("indexelements") != std::string::npos) return TestHttpServer::Answer::json("[]");
            return TestHttpServer::Answer::withStatus(404);
        });
        // This path does not contain "indexelements", so without its own answer it would get the
        // 404 above.
        server.answer(kCategoriesPath, TestHttpServer::Answer::json("[]"));
        registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(1);
    }
    void TearDown() override {
        // The list and the window are let go before the base class tears down. VoiceOver is
        // switched for the whole app, so leaving it on would change the cases that follow.
        list.reset();
        window.reset();
        ui::Accessibility::setVoiceOverRunning(false);
        RadioTest::TearDown();
    }

    static RadioNavigationController& nav() { return *RootViewController::shared()->navigationController(); }

    // Opens the list from the side menu and waits for its first answer.
    std::shared_ptr<AllProgramsTableViewController> open() {
        RootViewController::shared()->allPrograms(nullptr);
        advance(1);
        // The front is the bottom of the navigation stack, where the menu puts the list. If
        // another screen is there, the cast gives null and the caller gets null too.
        list = std::dynamic_pointer_cast<AllProgramsTableViewController>(nav().viewControllers().front());
        EXPECT_TRUE(list);
        if (!list) return nullptr;
        list->loadViewIfNeeded();
        EXPECT_TRUE(answered());
        advance(1);
        return list;
    }
    // Waits until the list shows a model, or its failure.
    bool answered() {
        // Either outcome ends the wait, so true does not mean that rows are shown; hasFailed()
        // tells the two apart. A model still there from before ends it at once.
        return runUntil([&] { return list->model() != nullptr || list->hasFailed(); });
    }

    // An index element of the service.
    static base::Value element(const std::string& type, const std::string& id, const std::string& title,
                               const std::string& letter, bool rights) {
        return base::Dictionary{{"id", id},
                                {"title", title},
                                {"sortLetter", letter},
                                {"hasOndemandRights", rights},
                                {"type", type}};
    }
    static std::string json(const std::vector<base::Value>& elements) {
        base::Value list = base::Value::array();
        for (const auto& e : elements) list.append(e);
        return list.toJSON().value_or("[]");
    }
    void answerWith(const std::string& path, const std::vector<base::Value>& elements) {
        server.answer(path, TestHttpServer::Answer::json(json(elements)));
    }
    static std::string categoryPath(const std::string& id) { return "/medium/radio/categories/" + id + "/indexelements"; }
    static std::string channelPath(const std::string& id) { return "/medium/radio/channels/" + id + "/indexelements"; }

    static std::shared_ptr<CategoryDO> category(const std::string& id, const std::string& name, bool channel = false) {
        base::Dictionary d{{"id", id}, {"displayValue", name}};
        // A plain category has no isChannelCategory key at all, rather than one set to 0.
        if (channel) d.emplace("isChannelCategory", 1);
        return CategoryDO::createFromDictionary(base::Value(d));
    }

    // The titles the list shows, section by section ("B: Bokhylla").
    std::vector<std::string> shownRows() const;

    // Screen views and events recorded, as "screen Name" and "Category/Action/Label".
    static std::vector<std::string> analytics() {
        std::vector<std::string> out;
        auto tracker = ::analytics::WebAnalytics::shared()->defaultTracker();
        // Without a tracker the list is empty, so a check that an event was not recorded means
        // something only after SetUp has set analytics up.
        if (!tracker) return out;
        for (const auto& h : tracker->sentHits()) {
            if (h.type == ::analytics::Hit::Type::ScreenView) out.push_back("screen " + h.screenName.value_or(""));
            else out.push_back(h.category + "/" + h.action + "/" + h.label.value_or(""));
        }
        return out;
    }

    // Declared before the window and the list, and so destroyed after them.
    TestHttpServer server;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<AllProgramsTableViewController> list;
};

// Asks the list's data source methods rather than the cells on screen, so rows scrolled out of
// sight are included. A row without an element is written as "?", one without a title as nothing
// after the colon.
inline std::vector<std::string> AllProgramsFixture::shownRows() const {
    std::vector<std::string> out;
    for (long s = 0; s < list->numberOfSectionsInTableView(); ++s)
        for (long r = 0; r < list->numberOfRowsInSection(s); ++r) {
            auto e = list->elementForIndexPath({s, r});
            out.push_back(list->sectionLetter(s) + ": " + (e ? e->title().value_or("") : "?"));
        }
    return out;
}

}  // namespace radio::test
