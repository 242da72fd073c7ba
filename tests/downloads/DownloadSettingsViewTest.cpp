/*
 * Drives the downloads panel of the settings screen through taps and alerts, and checks its texts
 * against the files in the download folder. A test usually writes files of known sizes, opens a
 * settings screen, taps a row and presses an action of the alert that comes up. A file made
 * undeletable is noted in the fixture, because the teardown has to lift the block again.
 */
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

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace radio {
namespace {

class DownloadSettingsViewTest : public test::ScreenTest {
protected:
    // Each call shows a newly made settings screen, so a second call in one test gives a panel
    // that has read the stored values afresh.
    std::shared_ptr<DownloadSettingsView> openPanel() {
        screen_ = show(ui::ViewController::make<SettingsViewController>());
        return screen_->downloadSettingsView();
    }
    // Returns void because ASSERT_TRUE leaves the enclosing function with a bare return. A failed
    // write therefore ends this helper only, and the calling test runs on with a recorded failure.
    static void writeDownload(const std::string& name, std::size_t bytes) {
        const std::string folder = DownloadManager::downloadFolderPath();
        base::FileSystem::createDirectories(folder);
        ASSERT_TRUE(base::FileSystem::writeFileAtomically(base::FileSystem::join(folder, name), std::string(bytes, 'x')));
    }
    static std::shared_ptr<ui::AlertController> alertOnScreen() {
        auto alerts = ui::AlertController::presentedAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }

    // Makes a file of the download folder impossible to remove: immutable
    // where the file system and the process's rights allow it, else (for a
    // user other than root) in a folder that cannot be written. False when
    // neither can be had here.
    bool makeUndeletable(const std::string& name, std::size_t bytes) {
        const std::string folder = DownloadManager::downloadFolderPath();
        base::FileSystem::createDirectories(folder);
        const std::string path = base::FileSystem::join(folder, name);
        if (!base::FileSystem::writeFileAtomically(path, std::string(bytes, 'x'))) return false;
        const int fd = ::open(path.c_str(), O_RDONLY);
        int flags = 0;
        // The present flags are read first, so that setting the immutable bit keeps the others. A
        // failure in opening, reading or setting falls through to the locked folder below.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0) {
                ::close(fd);
                immutable_ = path;
                return true;
            }
        }
        if (fd >= 0) ::close(fd);
        // The plain file has to go before the second way is tried. Left behind, it would count
        // next to its copy: 2.4 + 1.6 + 1.6 MB would show as 6 MB where the test expects 4 MB.
        base::FileSystem::removeItem(path);
        // Root is not bound by the permission bits, so a read-only folder would not keep its files
        // from being removed.
        if (::geteuid() == 0) return false;
        const std::string locked = base::FileSystem::join(folder, "locked");
        base::FileSystem::createDirectories(locked);
        if (!base::FileSystem::writeFileAtomically(base::FileSystem::join(locked, name), std::string(bytes, 'x'))) return false;
        // Noted before the mode changes, so that the teardown restores it, and after the file is
        // written, since nothing can be added to a locked folder.
        lockedFolder_ = locked;
        // Removing a file needs write permission on its folder, not on the file. Mode 0500 takes
        // that away but still lets the owner list and enter the folder, so the size can be
        // measured.
        return ::chmod(locked.c_str(), 0500) == 0;
    }
    // Runs after a failed or skipped test body as well, so the blocks are lifted there too, and
    // before the base class does its own teardown.
    void TearDown() override {
        if (!immutable_.empty()) {
            const int fd = ::open(immutable_.c_str(), O_RDONLY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        }
        if (!lockedFolder_.empty()) ::chmod(lockedFolder_.c_str(), 0700);
        ScreenTest::TearDown();
    }

    std::shared_ptr<SettingsViewController> screen_;
    std::string immutable_;
    std::string lockedFolder_;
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

// The rows pin rounding to the nearest million bytes: 1,499,999 gives 1 and 1,500,001 gives 2,
// where units of 1,048,576 would make 1.43 and so 1. The last row adds up to 2,600,000 and gives
// 3, which cutting off the fraction would not.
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
                         // Each row starts without the folder, or the files of the row before
                         // would be counted in.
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
    // The four files make 2,401,210 bytes, shown as 2 MB. The hidden name is among the four
    // entries found after cancelling, so the later check for an empty folder covers it as well.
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
    // The whole list is compared: two taps and one cancelled sheet have left a single event, so it
    // belongs to the confirmed deletion.
    EXPECT_EQ(events(), std::vector<std::string>{"Settings/Delete-all-downloaded-episodes"});
    ASSERT_TRUE(done->pressAction("OK"));
    settle();
    EXPECT_EQ(alertOnScreen(), nullptr);
}

TEST_F(DownloadSettingsViewTest, ADeletionThatLeavesFilesBehindSaysSoInsteadOfAllDeleted) {
    writeDownload("p1.mp3", 2'400'000);
    if (!makeUndeletable("p2.mp3", 1'600'000)) GTEST_SKIP() << "no file can be made undeletable here";
    auto panel = openPanel();
    EXPECT_EQ(panel->deleteAllContentLabel()->text(), "Slett alt nedlastet innhold (4 MB)");
    ASSERT_TRUE(tap("Slett alt nedlastet innhold"));
    ASSERT_TRUE(alertOnScreen()->pressAction("Slett"));
    settle();
    // 4.0 MB less the deleted 2.4 MB leaves 1.6 MB, rounded to 2.
    EXPECT_EQ(panel->deleteAllContentLabel()->text(), "Slett alt nedlastet innhold (2 MB)") << "the size that is left";
    auto said = alertOnScreen();
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->alertTitle(), std::optional<std::string>("Ikke alt ble slettet"));
    EXPECT_EQ(said->message(),
              std::optional<std::string>("Noe av det nedlastede innholdet kunne ikke slettes. Prøv igjen."));
    ASSERT_EQ(said->actions().size(), 1u);
    EXPECT_EQ(said->actions()[0]->title(), "OK");
    // One file that stays does not stop the others from being removed.
    EXPECT_FALSE(base::FileSystem::exists(base::FileSystem::join(DownloadManager::downloadFolderPath(), "p1.mp3")));
    EXPECT_TRUE(DownloadManager::shared()->downloadedObjects().empty());
}

TEST_F(DownloadSettingsViewTest, AConfirmationAfterTheScreenWentDeletesButShowsNothing) {
    writeDownload("p2.mp3", 10);
    auto panel = openPanel();
    ASSERT_TRUE(tap("Slett alt nedlastet innhold"));
    auto sheet = alertOnScreen();
    ASSERT_NE(sheet, nullptr);
    std::weak_ptr<DownloadSettingsView> weak = panel;
    // This local, the fixture's screen and the navigation stack each keep the panel alive, so all
    // three must let go before the weak pointer can expire. The sheet lives on through the test's
    // own pointer, and its action can still be pressed.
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
