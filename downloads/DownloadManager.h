#pragma once

#include "downloads/DownloadStatus.h"

#include "base/Error.h"
#include "rx/Observable.h"
#include "rx/ObservableProperty.h"
#include "transfer/SessionDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {
class Image;
}
namespace transfer {
class Session;
class TransferProgress;
}  // namespace transfer

namespace radio {

class MediaElementDO;
class OfflineMediaObject;
class PodcastDO;
class PodcastEpisodeDO;
class ProgramDO;
class SerializableMediaObject;
class SeriesDO;

// The offline store: the folder "download" in the documents folder, with an
// audio file, a cover and a record per downloaded item, the list of
// downloaded items, and the background downloads that fill it (at most 5 at
// once). One item id names everything: the transfer, the three files
// "<id>.mp3", "<id>.jpg", "<id>.json" and the listed item; only an id that
// is one plain file-name component is ever used.
//
// Main thread, except the two questions about running downloads
// (isDownloadingItemWithId, getProgressForDownloadWith), which any thread
// may ask. The downloads end on a worker thread; the list changes, and its
// observers hear of it, only on the main thread.
class DownloadManager : public transfer::SessionDelegate, public std::enable_shared_from_this<DownloadManager> {
public:
    using DownloadedObjects = std::vector<std::shared_ptr<OfflineMediaObject>>;
    // Called once per start: the running download's progress, or none.
    using ProgressCallback = std::function<void(const std::shared_ptr<transfer::TransferProgress>& progress)>;

    static constexpr std::size_t kMaximumConcurrentDownloads = 5;

    static const std::shared_ptr<DownloadManager>& shared();
    // Without its download component; shared() gives the manager its own.
    DownloadManager();
    ~DownloadManager() override;

    // The folder of the downloaded files.
    static std::string downloadFolderPath();

    // ---- The list of downloaded items

    // The items, in the order the first read met their records, then every
    // completed download after them. The first read loads the list from the
    // folder: a record whose audio file is missing is left out, and its
    // record and cover are removed unless its download still runs.
    const DownloadedObjects& downloadedObjects();
    // Replaces the list; its observers hear the new one.
    void setDownloadedObjects(DownloadedObjects objects);
    // The list now (loading it on the first read), then every replacement.
    rx::Observable<DownloadedObjects> downloadedObjectsValues();
    DownloadedObjects getAllOfflineObjects();

    // ---- Questions, by item id (a programme's id, a podcast episode's elementId)

    bool isDownloadingItemWithId(const std::string& id) const;
    bool isDownloadingItemWithProgramDO(const std::shared_ptr<ProgramDO>& program) const;
    // The running download's progress; none when none runs.
    std::shared_ptr<transfer::TransferProgress> getProgressForDownloadWith(const std::string& id) const;
    std::shared_ptr<transfer::TransferProgress> getProgressForMediaProgramWithProgramDO(
        const std::shared_ptr<ProgramDO>& program) const;
    // InProgress while a download of the id runs (also for a listed one),
    // else Downloaded when the list holds it, else NotDownloaded.
    DownloadStatus downloadStatusEnumWithProgramId(const std::string& id);
    // The same as its number (0, 1 or 2).
    int downloadStatusWithProgramId(const std::string& id);
    // The first listed item with the id.
    std::shared_ptr<OfflineMediaObject> getDownloadedProgramWithProgramId(const std::string& id);
    bool isDownloadedWithProgramId(const std::string& id);

    // ---- Starting downloads

    // Starts downloading a programme's audio (its media element's first
    // downloadable), with the series and, when given, the image as its
    // cover. Away from Wi-Fi, unless cellular downloads are allowed, it asks
    // first; declined, onCancel runs. Without a usable link it says so in
    // an alert and hands the progress callback none; without an element id
    // it does nothing. An id being downloaded or downloaded already starts
    // nothing (a running download's progress goes to the callback). The
    // record and cover are on disk before the first byte is asked for.
    void downloadWithSeries(const std::shared_ptr<SeriesDO>& series, const std::shared_ptr<MediaElementDO>& mediaElement,
                            const std::shared_ptr<const gfx::Image>& image, ProgressCallback progressCallback,
                            std::function<void()> onCancel);
    // The same for a podcast episode, under its elementId (an empty one has
    // no link).
    void downloadWithPodcast(const PodcastDO& podcast, const PodcastEpisodeDO& episode,
                             const std::shared_ptr<const gfx::Image>& image, ProgressCallback progressCallback,
                             std::function<void()> onCancel);

    // ---- Questions to the listener, on the root controller

    // Whether to download over mobile data: declining runs onCancel, going
    // ahead onContinue.
    void showDownloadWarningOnContinue(std::function<void()> onContinue, std::function<void()> onCancel);
    // "Feil" with the error's text.
    void showErrorWithError(const base::ErrorPtr& error);
    void showMesssageWithMessage(const std::string& message);
    // Asks, then removes the item's files and every listed entry with the
    // id, then calls the completion. Declining changes nothing.
    void deleteItemWithId(const std::string& id, const std::string& title, std::function<void()> onComplete);
    // Asks, naming the folder's size, then removes everything in the folder,
    // empties the list, records it and calls the completion. Running
    // downloads go on.
    void deleteAllDownloadedContentOnComplete(std::function<void()> onComplete);
    // Holds the programme's download and asks whether to cancel it: yes
    // ends it, removes its record and cover and calls back; no resumes it.
    void cancelDownloadWithProgram(const std::shared_ptr<ProgramDO>& program, std::function<void()> onCancelDownload);
    // The same for a podcast episode.
    void cancelDownloadWithPodcastEpisode(const PodcastEpisodeDO& episode, std::function<void()> onCancelDownload);

    // ---- The download component's reports (worker threads)

    // Copies the audio into place, reads the record back and, on the main
    // thread, lists the item (in place of one with the same id).
    void transferDidFinish(const std::string& identifier, const std::string& temporaryPath) override;
    // On the main thread: removes the record and cover, unless a listed
    // item has the id.
    void transferDidFail(const std::string& identifier, const base::ErrorPtr& error, long statusCode) override;

    // ---- The folder's size

    // "(<megabytes, no decimals> MB)", decimal megabytes.
    std::string sizeOfDownloadsFolderInMB() const;
    // Bytes of the files directly in the download folder; 0 when it cannot
    // be read.
    double sizeOfDownloadsFolder() const;

    // The download component; none for a manager made without one.
    const std::shared_ptr<transfer::Session>& downloader() const { return downloader_; }

private:
    struct Start;

    void loadAllOfflineObjects();
    std::vector<SerializableMediaObject> readAllRecords();
    // A record file read back, its full paths made from the documents folder
    // of now; none (with a console line) when it cannot be read, is no
    // record or names an id that is no plain file name.
    static std::optional<SerializableMediaObject> readRecord(const std::string& path);
    // Why a start for the id goes no further: it runs or is listed already.
    bool refusesStart(const std::string& id, const ProgressCallback& progressCallback);
    void applyCellularRule(std::shared_ptr<Start> start);
    void performStart(const Start& start);
    void noDownloadLink(const ProgressCallback& progressCallback);
    void askToCancel(const std::string& id, const std::string& message, std::function<void()> onCancelDownload);
    void removeRecordFiles(const std::string& id);
    // The failure's clean-up, on the main thread.
    void downloadFailed(const std::string& id);
    void deleteAllDownloadedContent();

    static void createDownloadFolderIfNeeded(const std::string& folder);
    static void removeFileIfExists(const std::string& path);
    static void updateFullPaths(SerializableMediaObject& record);

    std::shared_ptr<transfer::Session> downloader_;
    bool loaded_ = false;
    rx::ObservableProperty<DownloadedObjects> downloadedObjects_;
};

}  // namespace radio
