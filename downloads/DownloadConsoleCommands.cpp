/*
 * Adds a console command that looks up a media element by id and hands it to the DownloadManager,
 * or reports the downloads when no id is given. The command answers at once with a text, and later
 * results arrive through the host's printNews. A counter shared by the callbacks and the busy
 * check covers the lookup, and the downloader's own counts cover the transfer after it.
 */
#include "downloads/DownloadConsoleCommands.h"

#include "core/MediaElementDO.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "services/MediaElementsAPIService.h"

#include "transfer/Session.h"
#include "ui/ConsoleHost.h"

#include <cmath>
#include <memory>

namespace radio {

namespace {

std::string status() {
    auto& manager = DownloadManager::shared();
    std::string out = "Downloaded:";
    const auto& items = manager->downloadedObjects();
    if (items.empty()) out += " nothing";
    for (const auto& item : items) out += " " + item->id().value_or("?");
    out += "\nFolder: " + manager->sizeOfDownloadsFolderInMB();
    // Without a downloader the line about transfers is left out.
    const auto& downloader = manager->downloader();
    if (downloader)
        out += "\nRunning: " + std::to_string(downloader->count(transfer::Session::State::Running)) +
               ", waiting: " + std::to_string(downloader->count(transfer::Session::State::Waiting));
    return out;
}

}  // namespace

// The callbacks keep a reference to the host, so it must outlive the requests and questions they
// wait for. The counter is held by shared pointer because install returns long before they run.
void DownloadConsoleCommands::install(ui::ConsoleHost& host) {
    // Requests for media elements that have not answered yet.
    auto fetching = std::make_shared<int>(0);
    host.addCommand({"download", "[<programme id>]", "downloads a programme for offline listening; alone: the downloads",
                     [fetching](ui::ConsoleHost& host, const ui::ConsoleHost::Arguments& args) -> std::string {
                         // The first argument is the command's own name, so a size of 1 means that
                         // no id was typed.
                         if (args.size() < 2) return status();
                         if (args.size() > 2) return "Usage: download [<programme id>]";
                         const std::string id = args[1];
                         // Counted before the request goes out, so that even an immediate answer
                         // finds something to take off. Both the success and the error callback
                         // take one off again.
                         ++*fetching;
                         MediaElementsAPIService::fetchMediaElement(
                             id,
                             [&host, fetching, id](const std::shared_ptr<MediaElementDO>& element) {
                                 --*fetching;
                                 if (!element) return host.printNews("Download: no media element for " + id);
                                 DownloadManager::shared()->downloadWithSeries(
                                     nullptr, element, nullptr,
                                     [&host, id](const std::shared_ptr<transfer::TransferProgress>& progress) {
                                         // A null progress is the manager's sign that no transfer
                                         // started.
                                         host.printNews(progress ? "Downloading " + id : "Download: " + id + " does not start");
                                     },
                                     [&host, id] { host.printNews("Download: " + id + " declined"); });
                             },
                             [&host, fetching, id](const base::ErrorPtr& error) {
                                 --*fetching;
                                 host.printNews("Download: " + id + " cannot be fetched: " +
                                                (error ? error->localizedDescription() : std::string("no answer")));
                             });
                         return "Fetching " + id;
                     },
                     {}});
    host.addBusyCheck("downloads", [fetching] {
        // During the lookup the downloader does not know the id yet, so its counts alone would
        // report idle too early.
        if (*fetching > 0) return true;
        const auto& downloader = DownloadManager::shared()->downloader();
        if (!downloader) return false;
        using State = transfer::Session::State;
        return downloader->count(State::Running) + downloader->count(State::Waiting) + downloader->count(State::Finishing) > 0;
    });
}

}  // namespace radio
