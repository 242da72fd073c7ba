#include "downloads/DownloadSettingsView.h"

#include "core/RuntimeSettings.h"
#include "downloads/DownloadManager.h"
#include "shell/SelectAPIVC.h"
#include "shell/SettingsViewController.h"
#include "uikit/YoxLabel.h"

#include "base/FileSystem.h"
#include "shell/ScreenTest.h"
#include "support/TableRows.h"
#include "ui/AlertController.h"
#include "ui/Switch.h"

namespace radio {
namespace {

class DownloadSettingsViewTest : public test::ScreenTest {
protected:
    std::shared_ptr<DownloadSettingsView> openPanel() {
        screen_ = show(ui::ViewController::make<SettingsViewController>());
        return screen_->downloadSettingsView();
    }
    static void writeDownload(const std::string& name, std::size_t bytes) {
        const std::string folder = DownloadManager::downloadFolderPath();
        base::FileSystem::createDirectories(folder);
        ASSERT_TRUE(base::FileSystem::writeFileAtomically(base::FileSystem::join(folder, name), std::string(bytes, 'x')));
    }
    static std::shared_ptr<ui::AlertController> alertOnScreen() {
        auto alerts = ui::AlertController::presentedAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    std::shared_ptr<SettingsViewController> screen_;
};

TEST_F(DownloadSettingsViewTest, TheSwitchShowsAndStoresTheCellularSetting) {
    auto panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->cellularToggle()->isOn()) << "off until first set";
    EXPECT_EQ(panel->allowCellularDownloadsLabel()->text(), "Tillat nedlasting over mobilnettet");
    EXPECT_EQ(panel->deleteAllContentLabel()->text(), "Slett alt nedlastet innhold (0 MB)");

    ASSERT_TRUE(tap("cellularDownloads"));
    EXPECT_TRUE(RuntimeSettings::cellularDownloadsEnabled());
    EXPECT_EQ(events(), std::vector<std::string>{}) << "nothing recorded";
    EXPECT_TRUE(openPanel()->cellularToggle()->isOn()) << "the next settings screen shows it on";
    ASSERT_TRUE(tap("cellularDownloads"));
    EXPECT_FALSE(RuntimeSettings::cellularDownloadsEnabled());
}

TEST_F(DownloadSettingsViewTest, TheSizeIsInWholeDecimalMegabytes) {
    struct Case {
        std::vector<std::size_t> files;
        std::string text;
    };
    test::forEachRow(std::vector<Case>{{{}, "(0 MB)"},
                                       {{1'499'999}, "(1 MB)"},
                                       {{1'500'001}, "(2 MB)"},
                                       {{2'000'000, 600'000}, "(3 MB)"}},
                     [&](const Case& c) {
                         base::FileSystem::removeItem(DownloadManager::downloadFolderPath());
                         for (std::size_t i = 0; i < c.files.size(); ++i) writeDownload("item" + std::to_string(i) + ".mp3", c.files[i]);
                         EXPECT_EQ(DownloadManager::shared()->sizeOfDownloadsFolderInMB(), c.text);
                         EXPECT_TRUE(base::FileSystem::isDirectory(DownloadManager::downloadFolderPath()));
                         EXPECT_EQ(openPanel()->deleteAllContentLabel()->text(), "Slett alt nedlastet innhold " + c.text);
                     });
}

TEST_F(DownloadSettingsViewTest, DeletingEverythingAsksFirstAndThenSaysSo) {
    writeDownload("p1.mp3", 2'400'000);
    writeDownload("p1.jpg", 1'000);
    writeDownload("p1.json", 200);
    writeDownload(".partial", 10);
    auto panel = openPanel();
    const std::string before = panel->deleteAllContentLabel()->text();
    EXPECT_EQ(before, "Slett alt nedlastet innhold (2 MB)");

    ASSERT_TRUE(tap("Slett alt nedlastet innhold"));
    auto sheet = alertOnScreen();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    EXPECT_EQ(sheet->alertTitle(), std::nullopt);
    EXPECT_EQ(sheet->message(), std::optional<std::string>("Vil du slette alt nedlastet innhold? (2 MB)"));
    ASSERT_EQ(sheet->actions().size(), 2u);
    EXPECT_EQ(sheet->actions()[0]->style(), ui::AlertActionStyle::Cancel);
    EXPECT_EQ(sheet->actions()[1]->style(), ui::AlertActionStyle::Destructive);

    ASSERT_TRUE(sheet->pressAction("Avbryt"));
    settle();
    EXPECT_EQ(alertOnScreen(), nullptr) << "no alert after cancelling";
    EXPECT_EQ(base::FileSystem::contentsOfDirectory(DownloadManager::downloadFolderPath()).size(), 4u);
    EXPECT_EQ(panel->deleteAllContentLabel()->text(), before);

    ASSERT_TRUE(tap("Slett alt nedlastet innhold"));
    ASSERT_TRUE(alertOnScreen()->pressAction("Slett"));
    settle();
    EXPECT_TRUE(base::FileSystem::contentsOfDirectory(DownloadManager::downloadFolderPath()).empty()) << "hidden files too";
    EXPECT_EQ(panel->deleteAllContentLabel()->text(), "Slett alt nedlastet innhold (0 MB)");
    auto done = alertOnScreen();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->preferredStyle(), ui::AlertControllerStyle::Alert);
    EXPECT_EQ(done->alertTitle(), std::optional<std::string>("Slettet"));
    EXPECT_EQ(done->message(), std::optional<std::string>("Alt nedlastet innhold er slettet."));
    EXPECT_EQ(events(), std::vector<std::string>{"Settings/Delete-all-downloaded-episodes"});
    ASSERT_TRUE(done->pressAction("OK"));
    settle();
    EXPECT_EQ(alertOnScreen(), nullptr);
}

TEST_F(DownloadSettingsViewTest, AConfirmationAfterTheScreenWentDeletesButShowsNothing) {
    writeDownload("p2.mp3", 10);
    auto panel = openPanel();
    ASSERT_TRUE(tap("Slett alt nedlastet innhold"));
    auto sheet = alertOnScreen();
    ASSERT_NE(sheet, nullptr);
    std::weak_ptr<DownloadSettingsView> weak = panel;
    panel.reset();
    screen_.reset();
    navigation().setViewControllers({ui::ViewController::make<SelectAPIVC>()}, false);
    settle();
    ASSERT_TRUE(weak.expired()) << "the panel went with its screen";
    ASSERT_TRUE(sheet->pressAction("Slett"));
    settle();
    EXPECT_TRUE(base::FileSystem::contentsOfDirectory(DownloadManager::downloadFolderPath()).empty());
    EXPECT_EQ(alertOnScreen(), nullptr);
}

}  // namespace
}  // namespace radio
