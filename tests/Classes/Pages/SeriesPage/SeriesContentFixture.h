#pragma once

#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"
#include "core/PodcastDO.h"
#include "core/SeriesDO.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/YoxAppearanceHelper.h"

#include "base/JsonDecoder.h"
#include "support/LocalContentService.h"
#include "support/Screen.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/ViewTree.h"
#include "ui/Window.h"

#include <memory>
#include <string>

namespace radio::test {

// The series page's content areas on the content service, where the series
// page puts them: the root controller on the key window of a phone, and on
// its navigation stack a screen that holds the content between the status
// bar and the mini-player, as tall as that room.
class SeriesContentFixture : public LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        registerBundleFonts();
        YoxAppearanceHelper::applyAppearance();
        CommonTracker::shared()->setupAnalytics();
    }
    void TearDown() override {
        host.reset();
        window.reset();
        LocalContentServiceTest::TearDown();
    }

    // The phone and the screen that will hold the content.
    void showPhone(gfx::Size phone = {375, 667}, double scale = 2) {
        ui::Screen::main()->setBounds(gfx::Rect({0, 0}, phone));
        ui::Screen::main()->setScale(scale);
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        settle();
        host = ui::ViewController::make();
        auto& navigation = *RootViewController::shared()->navigationController();
        navigation.setViewControllers({host}, false);
        navigation.setNavigationBarHidden(true, false);
        settle();
    }
    // The content's view in the room the series page gives it.
    void place(ui::ViewController& content) {
        const gfx::Rect b = host->view()->bounds();
        const double top = 20;
        const double bottom = PlayerContainer::shared()->heightOfPlayer();
        content.view()->setFrame(gfx::Rect(0, top, b.width(), b.height() - top - bottom));
        content.view()->setAccessibilityIdentifier("series content");
        host->view()->addSubview(content.view());
        settle();
    }

    void settle() { advance(1.0); }

    std::shared_ptr<SeriesDO> fetchSeries(const std::string& id) {
        auto answer = endpoint("/series/" + id);
        EXPECT_EQ(answer.status, 200) << id;
        return SeriesDO::createFromDictionary(answer.json);
    }
    PodcastDO fetchPodcast(const std::string& id) {
        auto answer = endpoint("/radio/catalog/podcast/" + id);
        EXPECT_EQ(answer.status, 200) << id;
        auto decoded = base::JsonDecoder::decode<PodcastDO>(answer.json);
        EXPECT_TRUE(decoded.ok()) << id;
        return decoded.ok() ? decoded.value() : PodcastDO();
    }

    // A finger on a view the test holds.
    bool tapView(ui::View& view) {
        const bool done = test::tap(ui::ViewTree::pathOf(*window, view));
        settle();
        return done;
    }
    // The episode row of a table's row, when it is in view.
    static std::shared_ptr<SeriesTableViewCell> row(ui::TableView& table, long index) {
        return std::dynamic_pointer_cast<SeriesTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> host;
};

}  // namespace radio::test
