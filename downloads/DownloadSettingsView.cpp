/*
 * Ties the download section's controls to the stored cellular setting and to the offline store.
 * When the interface file has loaded, the switch takes its state from RuntimeSettings and the
 * delete label gets the folder's size from DownloadManager. From then on the switch writes
 * straight back to the setting, while a deletion goes through the manager, whose completion
 * refreshes the size and reports the outcome on the root controller. The controls are held weakly,
 * so each use locks its outlet first and skips one that is gone.
 */
#include "downloads/DownloadSettingsView.h"

#include "core/RuntimeSettings.h"
#include "downloads/DownloadManager.h"
#include "shell/RootViewController.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "ui/AlertController.h"
#include "ui/Switch.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(DownloadSettingsView, ui::View,
    cls.connections()
        .outlet("cellularToggle", &DownloadSettingsView::cellularToggle_)
        .outlet("deleteAllContentLabel", &DownloadSettingsView::deleteAllContentLabel_)
        .outlet("allowCellularDownloadsLabel", &DownloadSettingsView::allowCellularDownloadsLabel_)
        .action("deleteOfflineContent:", &DownloadSettingsView::deleteOfflineContent)
        .action("toggleCellularDownloads:", &DownloadSettingsView::toggleCellularDownloads);
)

void DownloadSettingsView::awakeFromNib() {
    ui::View::awakeFromNib();
    if (auto toggle = cellularToggle()) toggle->setOn(RuntimeSettings::cellularDownloadsEnabled(), false);
    updateDeleteAllContentLabel();
    const std::string allow = base::Bundle::main()->localizedString("settingscontroller.allowcellulardownloads");
    if (auto label = allowCellularDownloadsLabel()) label->setText(allow);
    // VoiceOver reads the switch by the text beside it.
    if (auto toggle = cellularToggle()) toggle->setAccessibilityLabel(allow);
}

// The size is measured at each call and not tracked, so this has to run again after a change to
// the folder. With 12,300,000 bytes in it, the text ends in "(12 MB)".
void DownloadSettingsView::updateDeleteAllContentLabel() {
    if (auto label = deleteAllContentLabel())
        label->setText(base::Bundle::main()->localizedString("settingscontroller.deletealldownloadedcontent") + " " +
                       DownloadManager::shared()->sizeOfDownloadsFolderInMB());
}

bool DownloadSettingsView::isFolderEmpty() {
    const std::string folder = DownloadManager::downloadFolderPath();
    // A folder that does not exist counts as empty, and its contents are asked for only once it is
    // known to exist.
    return !base::FileSystem::exists(folder) || base::FileSystem::contentsOfDirectory(folder).empty();
}

void DownloadSettingsView::toggleCellularDownloads(ui::Control&) {
    if (auto toggle = cellularToggle()) RuntimeSettings::setCellularDownloadsEnabled(toggle->isOn());
}

void DownloadSettingsView::deleteOfflineContent(ui::Control&) {
    // The completion runs after the listener has answered, when this view may be gone. Holding it
    // weakly keeps the pending question from prolonging the view's life; without the view, neither
    // the label nor the alert is touched.
    std::weak_ptr<DownloadSettingsView> weak = std::static_pointer_cast<DownloadSettingsView>(shared_from_this());
    DownloadManager::shared()->deleteAllDownloadedContentOnComplete([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->updateDeleteAllContentLabel();
        // "All deleted" only when nothing is left; a file that stayed
        // means the deletion failed, and the listener is told so.
        const bool emptied = isFolderEmpty();
        const auto& bundle = base::Bundle::main();
        auto alert = ui::AlertController::withTitle(
            bundle->localizedString(emptied ? "settingscontroller.deleted" : "settingscontroller.deletefailed"),
            bundle->localizedString(emptied ? "settingscontroller.allcontentwasdeleted"
                                            : "settingscontroller.somecontentwasnotdeleted"),
            ui::AlertControllerStyle::Alert);
        alert->addAction(ui::AlertAction::withTitle("OK", ui::AlertActionStyle::Default));
        RootViewController::shared()->presentViewController(alert, true);
    });
}

void DownloadSettingsView::redrawLabels() {
    if (auto label = deleteAllContentLabel()) label->redraw();
    if (auto label = allowCellularDownloadsLabel()) label->redraw();
}

}  // namespace radio
