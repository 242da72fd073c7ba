#include "downloads/DownloadManager.h"

#include "downloads/OfflineMediaObject.h"
#include "playback/CommonTracker.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/RootViewController.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "ui/AlertController.h"

#include <cstdio>

namespace radio {

namespace {

constexpr double kBytesToMegabytes = 0.000001;

// Megabytes with no decimals, rounded as the C formatting rounds.
std::string megabytes(double bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.f", bytes * kBytesToMegabytes);
    return text;
}

}  // namespace

const std::shared_ptr<DownloadManager>& DownloadManager::shared() {
    static base::SharedSlot<DownloadManager> slot;
    return slot.get([] { return std::make_shared<DownloadManager>(); });
}

std::string DownloadManager::downloadFolderPath() { return base::Home::documentsPath() + "/download"; }

void DownloadManager::createDownloadFolderIfNeeded(const std::string& folder) {
    if (base::FileSystem::exists(folder)) return;
    if (!base::FileSystem::createDirectories(folder))
        base::SystemConsole::log("The download folder cannot be made at " + folder);
}

void DownloadManager::setDownloadedObjects(std::vector<std::shared_ptr<OfflineMediaObject>> objects) {
    downloadedObjects_ = std::move(objects);
}

double DownloadManager::sizeOfDownloadsFolder() const {
    const std::string folder = downloadFolderPath();
    createDownloadFolderIfNeeded(folder);
    if (!base::FileSystem::isDirectory(folder)) return 0;
    double sum = 0;
    for (const auto& name : base::FileSystem::contentsOfDirectory(folder))
        if (auto size = base::FileSystem::fileSize(base::FileSystem::join(folder, name))) sum += double(*size);
    return sum;
}

std::string DownloadManager::sizeOfDownloadsFolderInMB() const {
    return "(" + megabytes(sizeOfDownloadsFolder()) + " MB)";
}

void DownloadManager::deleteAllDownloadedContentOnComplete(std::function<void()> onComplete) {
    const auto& bundle = base::Bundle::main();
    const std::string message = bundle->localizedString("downloadmanager.areyousureyouwanttodeleteall") + " (" +
                                megabytes(sizeOfDownloadsFolder()) + " MB)";
    auto sheet = ui::AlertController::withTitle(std::nullopt, message, ui::AlertControllerStyle::ActionSheet);
    sheet->addAction(ui::AlertAction::withTitle(bundle->localizedString("downloadmanager.canceldelete"),
                                                ui::AlertActionStyle::Cancel));
    std::weak_ptr<DownloadManager> weak = shared();
    sheet->addAction(ui::AlertAction::withTitle(bundle->localizedString("downloadmanager.confirmdelete"),
                                                ui::AlertActionStyle::Destructive,
                                                [weak, onComplete = std::move(onComplete)](ui::AlertAction&) {
                                                    auto self = weak.lock();
                                                    if (!self) return;
                                                    self->deleteAllDownloadedContent();
                                                    if (onComplete) onComplete();
                                                }));
    RootViewController::shared()->presentViewController(sheet, true);
}

void DownloadManager::deleteAllDownloadedContent() {
    const std::string folder = downloadFolderPath();
    createDownloadFolderIfNeeded(folder);
    if (!base::FileSystem::isDirectory(folder)) {
        base::SystemConsole::log("The download folder cannot be listed at " + folder);
    } else {
        for (const auto& name : base::FileSystem::contentsOfDirectory(folder)) {
            const std::string path = base::FileSystem::join(folder, name);
            if (base::FileSystem::exists(path) && !base::FileSystem::removeItem(path))
                base::SystemConsole::log("The downloaded file cannot be removed: " + path);
        }
    }
    setDownloadedObjects({});
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::SETTINGS(), TrackerActions::DELETE_ALL_DOWNLOADS());
}

}  // namespace radio
