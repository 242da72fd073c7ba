#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class OfflineMediaObject;

// The offline store: the folder "download" in the documents folder, with
// an audio file, a cover and a record per downloaded item, and the list of
// downloaded items. Main thread only.
class DownloadManager {
public:
    static const std::shared_ptr<DownloadManager>& shared();

    // The folder of the downloaded files.
    static std::string downloadFolderPath();

    // Replaces the list of downloaded items.
    void setDownloadedObjects(std::vector<std::shared_ptr<OfflineMediaObject>> objects);

    // Bytes of the files directly in the download folder; 0 when it cannot
    // be read.
    double sizeOfDownloadsFolder() const;
    // "(<megabytes, no decimals> MB)", decimal megabytes.
    std::string sizeOfDownloadsFolderInMB() const;

    // Asks in an action sheet whether to delete every downloaded file; on
    // confirmation removes everything in the folder, empties the list,
    // records it and then calls the completion. Cancelling does nothing.
    void deleteAllDownloadedContentOnComplete(std::function<void()> onComplete);

private:
    static void createDownloadFolderIfNeeded(const std::string& folder);
    void deleteAllDownloadedContent();

    std::optional<std::vector<std::shared_ptr<OfflineMediaObject>>> downloadedObjects_;
};

}  // namespace radio
