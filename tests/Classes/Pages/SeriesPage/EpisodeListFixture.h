#pragma once

#include "Classes/Pages/SeriesPage/SeriesPageContentViewProtocol.h"
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "downloads/DownloadManager.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RootViewController.h"
#include "uikit/YoxAppearanceHelper.h"

#include "base/LaunchSettings.h"
#include "base/Value.h"
#include "net/Reachability.h"
#include "support/RadioTest.h"
#include "support/TestHttpServer.h"
#include "ui/AlertController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>

namespace radio::test {

// The episode lists on a web service of the test's own on loopback, with
// the root controller on the key window of a 375-point phone (for the
// offline store's questions and the full-screen cover), on Wi-Fi. The
// service answers what each case gives it; "/download/<id>.mp3" and
// "/podcast/<id>.mp3" are the audio of every downloadable episode.
class EpisodeListFixture : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        base::LaunchSettings::set("apiKey", "list-key");
        registerBundleFonts();
        YoxAppearanceHelper::applyAppearance();
        CommonTracker::shared()->setupAnalytics();
        net::Reachability::shared()->setStatus(net::Reachability::Status::ReachableViaWiFi);
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, 667));
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(1);
        server.answerOthers([](const TestHttpServer::Request& r) {
            if (r.path.rfind("/download/", 0) == 0 || r.path.rfind("/podcast/", 0) == 0)
                return TestHttpServer::Answer::text(std::string(4000, 'a'), "audio/mpeg");
            return TestHttpServer::Answer::withStatus(404);
        });
    }
    void TearDown() override {
        window.reset();
        RadioTest::TearDown();
    }

    // A table as the pager makes it, the list its data source and delegate.
    template <class List>
    std::shared_ptr<ui::TableView> tableFor(const std::shared_ptr<List>& list, const std::string& identifier,
                                            double height = 600) {
        auto table = ui::View::make<ui::TableView>(gfx::Rect(0, 0, 375, height));
        table->registerClass<SeriesTableViewCell>(identifier);
        table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        table->number_of_rows_in_section = [list](ui::TableView& t, long s) { return list->numberOfRowsInSection(t, s); };
        table->cell_for_row = [list](ui::TableView& t, ui::IndexPath p) { return list->cellForRowAtIndexPath(t, p); };
        table->height_for_row = [list](ui::TableView& t, ui::IndexPath p) { return list->heightForRowAtIndexPath(t, p); };
        table->did_select_row = [list](ui::TableView& t, ui::IndexPath p) { list->didSelectRowAtIndexPath(t, p); };
        window->addSubview(table);
        return table;
    }
    static std::shared_ptr<SeriesTableViewCell> row(ui::TableView& table, long index) {
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<SeriesTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    // The root controller's question or message on the screen, if any.
    static std::shared_ptr<ui::AlertController> alert() {
        return std::dynamic_pointer_cast<ui::AlertController>(RootViewController::shared()->presentedViewController());
    }
    bool tapView(ui::View& view) {
        const bool done = ui::TouchDriver::tap(view);
        advance(1);
        return done;
    }

    // ---- Records as the service sends them

    // A programme of the series; rights "now" (or not, or none at all).
    base::Value programme(const std::string& id, const std::string& title, std::optional<bool> rightsNow = true,
                          bool downloadable = true) const {
        base::Dictionary d{{"id", id},
                           {"seriesId", "bokprat"},
                           {"title", "Bokprat"},
                           {"episodeTitle", title},
                           {"episodeNumberOrDate", "01.12.2026"},
                           {"duration", "PT28M"},
                           {"shortDescription", "Om bøker og dem som skriver dem."}};
        if (rightsNow) d.emplace("usageRights", base::Dictionary{{"hasRightsNow", *rightsNow}});
        if (downloadable) d.emplace("downloadRights", base::Dictionary{{"hasRightsNow", true}});
        return base::Value(std::move(d));
    }
    static std::string json(const base::Value& value) { return value.toJSON().value_or(""); }
    std::shared_ptr<SeriesDO> series(const base::Array& seasons = {}, std::optional<std::string> imageUrl = std::nullopt) const {
        base::Dictionary d{{"id", "bokprat"}, {"title", "Bokprat"}, {"seasons", seasons}};
        if (imageUrl)
            d.emplace("image",
                      base::Dictionary{{"webImages", base::Array{base::Dictionary{{"imageUrl", *imageUrl}, {"pixelWidth", 960}}}}});
        return SeriesDO::createFromDictionary(base::Value(std::move(d)));
    }
    static base::Value season(const std::string& id, std::optional<bool> playable = true) {
        base::Dictionary d{{"id", id}, {"name", id}};
        if (playable) d.emplace("hasOnDemandRightsEpisodes", *playable);
        return base::Value(std::move(d));
    }
    static std::shared_ptr<SeasonDO> seasonDO(const std::string& id) { return SeasonDO::createFromDictionary(season(id)); }
    // Serves the season's episodes.
    void serveSeason(const std::string& seasonId, const base::Array& episodes) {
        server.answer("/series/bokprat/seasons/" + seasonId + "/Episodes", TestHttpServer::Answer::json(json(base::Value(episodes))));
    }
    // Serves the programme's media element, with its audio on the service.
    // Held, it answers once the case releases the held answers.
    void serveElement(const std::string& id, bool held = false) {
        auto answer = TestHttpServer::Answer::json(json(base::Value(base::Dictionary{
            {"id", id},
            {"title", "Bokprat"},
            {"downloadables",
             base::Array{base::Dictionary{
                 {"Audio", base::Dictionary{{"asset", base::Dictionary{{"url", server.url("/download/" + id + ".mp3")}}}}}}}}})));
        answer.held = held;
        server.answer("/mediaelement/" + id, answer);
    }
    static const std::shared_ptr<DownloadManager>& store() { return DownloadManager::shared(); }

    TestHttpServer server;
    std::shared_ptr<ui::Window> window;
};

}  // namespace radio::test
