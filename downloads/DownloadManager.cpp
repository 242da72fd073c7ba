/*
 * Keeps downloaded audio in one folder, as an .mp3, a .jpg cover and a .json record per id, and
 * publishes the list of finished items. A start checks link, id and status, asks about mobile data
 * if needed, writes cover and record, and then hands the URL to the transfer session. When the
 * session reports the end, the audio is moved into place and the record, read back from disk,
 * becomes a list entry. The list is loaded from the folder on first use, and transfer results
 * change it on the main run loop.
 */
#include "downloads/DownloadManager.h"

#include "core/AudioDownloadableAssetDO.h"
#include "core/AudioDownloadableDO.h"
#include "core/DownloadableDO.h"
#include "core/MediaElementDO.h"
#include "core/PodcastDO.h"
#include "core/PodcastEpisodeDO.h"
#include "core/ProgramDO.h"
#include "core/RuntimeSettings.h"
#include "core/SeriesDO.h"
#include "core/YoxDateFormatter.h"
#include "downloads/OfflineMediaObject.h"
#include "downloads/SerializableMediaObject.h"
#include "playback/CommonTracker.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/RootViewController.h"

#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "gfx/Image.h"
#include "net/Reachability.h"
#include "net/URL.h"
#include "transfer/Session.h"
#include "ui/AlertController.h"
#include "ui/View.h"

#include <cstdio>

namespace radio {

namespace {

// Decimal megabytes: 1 MB is 1,000,000 bytes.
constexpr double kBytesToMegabytes = 0.000001;
// The JPEG quality performStart uses for covers.
constexpr double kCoverQuality = 0.8;

// Megabytes with no decimals, rounded as the C formatting rounds.
std::string megabytes(double bytes) {
    char text[64];
    // 1,600,000 bytes give "2" and 400,000 give "0".
    std::snprintf(text, sizeof text, "%.f", bytes * kBytesToMegabytes);
    return text;
}

void log(const std::string& line) { base::SystemConsole::log(line); }

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }

// An id from outside names files only when it is one plain component: no
// separator, no "." or "..", nothing a path could read otherwise.
bool isSafeFileStem(const std::string& id) {
    // Dots are allowed inside an id, so the two names made only of dots that mean folders must be
    // refused before the loop. An empty id would name a bare ".mp3".
    if (id.empty() || id == "." || id == "..") return false;
    // Read as unsigned char, the bytes of a non-ASCII letter lie above 127 and fail every range.
    for (unsigned char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// The link of a downloadable, when it is an http or https address.
std::optional<std::string> downloadLink(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const auto url = net::URL::parse(*text);
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return std::nullopt;
    // The text goes on as it came; the parsed URL serves only to check the scheme.
    return *text;
}

// The id is not checked here: callers must have passed it through isSafeFileStem. The extension
// brings its own dot, so "42" and ".mp3" give "<folder>/42.mp3".
std::string pathInFolder(const std::string& id, const char* extension) {
    return DownloadManager::downloadFolderPath() + "/" + id + extension;
}

void track(const std::string& action, std::optional<std::string> label = std::nullopt) {
    auto& tracker = CommonTracker::shared();
    if (label) tracker->trackEventWithCategory(TrackerCategories::SERIES(), action, label);
    else tracker->trackEventWithCategory(TrackerCategories::SERIES(), action);
}

// A sheet or alert on the root controller. A sheet points at the root
// view's centre: a tablet shows sheets as popovers, which need an anchor.
void present(const std::shared_ptr<ui::AlertController>& alert) {
    const auto& root = RootViewController::shared();
    if (alert->preferredStyle() == ui::AlertControllerStyle::ActionSheet) {
        const auto& view = root->view();
        const gfx::Rect bounds = view->bounds();
        alert->popoverPresentationController().setSourceView(view);
        // An empty rectangle at the middle of the view: bounds of 800 by 600 at the origin give
        // the point (400, 300).
        alert->popoverPresentationController().setSourceRect(
            gfx::Rect(bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2, 0, 0));
    }
    root->presentViewController(alert, true);
}

std::shared_ptr<ui::AlertController> sheet(const std::string& message) {
    return ui::AlertController::withTitle(std::nullopt, message, ui::AlertControllerStyle::ActionSheet);
}

using Handler = std::function<void()>;

std::shared_ptr<ui::AlertAction> button(const std::string& key, ui::AlertActionStyle style, Handler handler = {}) {
    // A button without a handler gets no callback at all; calling an empty std::function would
    // throw.
    if (!handler) return ui::AlertAction::withTitle(localized(key), style);
    return ui::AlertAction::withTitle(localized(key), style,
                                      [handler = std::move(handler)](ui::AlertAction&) { handler(); });
}

// "title date" with whichever of the two there is.
std::string titleAndDate(const std::optional<std::string>& title, const std::optional<std::string>& date) {
    std::string out = title.value_or("");
    if (date && !date->empty()) out += (out.empty() ? "" : " ") + *date;
    return out;
}

}  // namespace

// A start waiting for the listener's answer about mobile data.
struct DownloadManager::Start {
    // Has passed isSafeFileStem before the Start is made, so performStart builds file names from
    // it without another check.
    std::string id;
    std::string url;
    // Complete except for the timestamp, which performStart sets on its own copy.
    SerializableMediaObject record;
    // May be null; then no cover is written.
    std::shared_ptr<const gfx::Image> image;
    ProgressCallback progressCallback;
    std::function<void()> onCancel;
};

const std::shared_ptr<DownloadManager>& DownloadManager::shared() {
    static base::SharedSlot<DownloadManager> slot;
    return slot.get([] {
        auto manager = std::make_shared<DownloadManager>();
        // The session takes the manager as a shared pointer, which does not exist yet while the
        // constructor runs. Hence the second step here.
        manager->downloader_ = std::make_shared<transfer::Session>(manager, kMaximumConcurrentDownloads);
        // What a podcast episode answers when asked whether it is downloaded.
        PodcastEpisodeDO::setDownloadedLookup(
            [](const std::string& id) { return DownloadManager::shared()->isDownloadedWithProgramId(id); });
        return manager;
    });
}

DownloadManager::DownloadManager() = default;

DownloadManager::~DownloadManager() = default;

std::string DownloadManager::downloadFolderPath() { return base::Home::documentsPath() + "/download"; }

// ---- Folder helpers

void DownloadManager::createDownloadFolderIfNeeded(const std::string& folder) {
    // A failure is only logged and callers go on. Those that list the folder therefore test
    // isDirectory afterwards.
    if (base::FileSystem::exists(folder)) return;
    if (!base::FileSystem::createDirectories(folder)) log("The download folder cannot be made at " + folder);
}

// A missing file is no error, so the deletion paths can call this for files that may not have been
// written.
void DownloadManager::removeFileIfExists(const std::string& path) {
    if (base::FileSystem::exists(path) && !base::FileSystem::removeItem(path))
        log("The downloaded file cannot be removed: " + path);
}

// Full paths are worked out again on each read from the current documents folder, so a record
// stays usable if that folder has moved since it was written. An empty image path is left alone,
// as joining it would name the folder itself.
void DownloadManager::updateFullPaths(SerializableMediaObject& record) {
    const std::string documents = base::Home::documentsPath();
    record.setFullMediaPath(documents + "/" + record.relativeMediaPath());
    if (!record.relativeImagePath().empty()) record.setFullImagePath(documents + "/" + record.relativeImagePath());
}

// Gives a record only when the file can be read, decodes and carries a usable id. Each other case
// is logged and gives nullopt, so one bad file does not stop readAllRecords.
std::optional<SerializableMediaObject> DownloadManager::readRecord(const std::string& path) {
    auto contents = base::FileSystem::read(path);
    if (!contents.bytes) {
        log("The download record cannot be read at " + path + ": " + contents.failure);
        return std::nullopt;
    }
    auto decoded = SerializableMediaObject::fromJSONData(*contents.bytes);
    if (!decoded.ok()) {
        log(path + ": " + decoded.error()->localizedDescription());
        return std::nullopt;
    }
    SerializableMediaObject record = std::move(decoded).value();
    // The id comes from the file's contents, not from its name, and callers build paths from it,
    // also for removal. It has to be checked before the record leaves here.
    if (!isSafeFileStem(record.id())) {
        log(path + ": the download record names no usable id");
        return std::nullopt;
    }
    updateFullPaths(record);
    return record;
}

// Removes the cover and the record but leaves any .mp3 in place. It serves failed, cancelled and
// abandoned downloads; deleteItemWithId removes all three files itself.
void DownloadManager::removeRecordFiles(const std::string& id) {
    if (!isSafeFileStem(id)) return;
    createDownloadFolderIfNeeded(downloadFolderPath());
    removeFileIfExists(pathInFolder(id, ".jpg"));
    removeFileIfExists(pathInFolder(id, ".json"));
}

// ---- The list

const DownloadManager::DownloadedObjects& DownloadManager::downloadedObjects() {
    // The first question about the list reads the folder; later ones use the list in memory. The
    // result is a reference into the manager's own state, so code that replaces the list first
    // builds a new one.
    if (!loaded_) loadAllOfflineObjects();
    return downloadedObjects_.get();
}

void DownloadManager::setDownloadedObjects(DownloadedObjects objects) {
    // Marks the list as loaded even if the folder was never read, so that a later
    // downloadedObjects does not load over the list set here.
    loaded_ = true;
    downloadedObjects_.set(std::move(objects));
}

rx::Observable<DownloadManager::DownloadedObjects> DownloadManager::downloadedObjectsValues() {
    // The stream holds the manager weakly, so keeping the observable does not keep the manager
    // alive. The pointer is locked at each subscription, and if the manager is gone the stream
    // completes at once.
    std::weak_ptr<DownloadManager> weak = weak_from_this();
    return rx::Observable<DownloadedObjects>::create([weak](rx::Observer<DownloadedObjects> o) {
        auto self = weak.lock();
        if (!self) {
            o.onCompleted();
            return rx::Disposable();
        }
        // Called for its side effect: the folder is read, if it has not been, before the
        // subscription joins the list's values.
        self->downloadedObjects();
        return self->downloadedObjects_.values().subscribe([o](const DownloadedObjects& list) { o.onNext(list); },
                                                           [o](const base::ErrorPtr& e) { o.onError(e); },
                                                           [o] { o.onCompleted(); });
    });
}

// Returned by value, so later changes to the list do not reach the caller's copy; the items
// themselves are shared.
DownloadManager::DownloadedObjects DownloadManager::getAllOfflineObjects() { return downloadedObjects(); }

void DownloadManager::loadAllOfflineObjects() {
    // Set first, so that a call back into downloadedObjects while the list is read or published
    // does not start a second load.
    loaded_ = true;
    DownloadedObjects items;
    for (const auto& record : readAllRecords()) items.push_back(record.convertToOfflineMediaObject());
    downloadedObjects_.set(std::move(items));
}

// Finds downloads by their records, so audio without a .json file is not listed. As it reads, it
// also clears away what abandoned downloads left behind.
std::vector<SerializableMediaObject> DownloadManager::readAllRecords() {
    const std::string folder = downloadFolderPath();
    createDownloadFolderIfNeeded(folder);
    if (!base::FileSystem::isDirectory(folder)) {
        log("The download folder cannot be listed at " + folder);
        return {};
    }
    std::vector<SerializableMediaObject> kept;
    for (const auto& name : base::FileSystem::contentsOfDirectory(folder)) {
        if (base::FileSystem::pathExtension(name) != "json") continue;
        auto record = readRecord(base::FileSystem::join(folder, name));
        if (!record) continue;
        const std::string& id = record->id();
        // The .mp3 appears only once a transfer has finished, so its presence marks a complete
        // download. With 7.json but no 7.mp3, the record is skipped while 7 is still transferring,
        // because transferDidFinish will need it; otherwise the cover and record of 7 are removed.
        if (base::FileSystem::exists(pathInFolder(id, ".mp3"))) {
            kept.push_back(std::move(*record));
        } else if (!isDownloadingItemWithId(id)) {
            // Started in an earlier run and never finished.
            removeRecordFiles(id);
        }
    }
    return kept;
}

// ---- Questions

bool DownloadManager::isDownloadingItemWithId(const std::string& id) const {
    // Without a downloader nothing counts as transferring.
    return downloader_ && downloader_->isTransferring(id);
}

bool DownloadManager::isDownloadingItemWithProgramDO(const std::shared_ptr<ProgramDO>& program) const {
    // A missing programme and a programme without an id are treated alike: the answer is no.
    auto id = program ? program->programId() : std::nullopt;
    return id && isDownloadingItemWithId(*id);
}

std::shared_ptr<transfer::TransferProgress> DownloadManager::getProgressForDownloadWith(const std::string& id) const {
    return downloader_ ? downloader_->progress(id) : nullptr;
}

std::shared_ptr<transfer::TransferProgress> DownloadManager::getProgressForMediaProgramWithProgramDO(
    const std::shared_ptr<ProgramDO>& program) const {
    auto id = program ? program->programId() : std::nullopt;
    return id ? getProgressForDownloadWith(*id) : nullptr;
}

DownloadStatus DownloadManager::downloadStatusEnumWithProgramId(const std::string& id) {
    // A running transfer is asked about first, so it decides the answer even when an item with the
    // same id is already listed. refusesStart relies on this to hand out the progress.
    if (isDownloadingItemWithId(id)) return DownloadStatus::InProgress;
    if (isDownloadedWithProgramId(id)) return DownloadStatus::Downloaded;
    return DownloadStatus::NotDownloaded;
}

int DownloadManager::downloadStatusWithProgramId(const std::string& id) {
    // The enumerator's number, for callers that want an int.
    return static_cast<int>(downloadStatusEnumWithProgramId(id));
}

std::shared_ptr<OfflineMediaObject> DownloadManager::getDownloadedProgramWithProgramId(const std::string& id) {
    // The first entry with the id wins. Asking may trigger the first read of the folder, which is
    // why this and the status questions built on it are not const.
    for (const auto& item : downloadedObjects())
        if (item && item->id() && *item->id() == id) return item;
    return nullptr;
}

bool DownloadManager::isDownloadedWithProgramId(const std::string& id) {
    return getDownloadedProgramWithProgramId(id) != nullptr;
}

// ---- Starts

void DownloadManager::downloadWithSeries(const std::shared_ptr<SeriesDO>& series,
                                         const std::shared_ptr<MediaElementDO>& mediaElement,
                                         const std::shared_ptr<const gfx::Image>& image,
                                         ProgressCallback progressCallback, std::function<void()> onCancel) {
    // Only the first downloadable counts.
    std::optional<std::string> link;
    // A null media element becomes an empty list here, so it ends in the same "no link" answer as
    // an element without downloadables.
    const auto downloadables = mediaElement ? mediaElement->downloadables() : std::vector<std::shared_ptr<DownloadableDO>>{};
    if (!downloadables.empty() && downloadables.front()) {
        if (auto audio = downloadables.front()->audioDownloadable())
            if (auto asset = audio->asset()) link = downloadLink(asset->url());
    }
    if (!link) return noDownloadLink(progressCallback);
    // A link can only have come from a media element, so the pointer is not null from here on.
    const auto id = mediaElement->elementId();
    if (!id) return;
    // An id that cannot name a file is reported to the listener like a missing link, before a path
    // is built from it.
    if (!isSafeFileStem(*id)) return noDownloadLink(progressCallback);
    // Checked before the record is built, so a second tap on the same programme writes nothing.
    if (refusesStart(*id, progressCallback)) return;
    log("Download: " + *id);

    // Shared, because both answers to the mobile data question hold on to it, and it must live
    // until one of them is chosen.
    auto start = std::make_shared<Start>();
    start->id = *id;
    start->url = *link;
    start->image = image;
    start->progressCallback = std::move(progressCallback);
    start->onCancel = std::move(onCancel);
    auto& record = start->record;
    record.setId(*id);
    // Relative to the documents folder. Both paths must match what pathInFolder builds: id 42 is
    // stored as "download/42.mp3", which updateFullPaths later completes. Changing the folder's
    // name in one place only would separate records from their files.
    record.setRelativeMediaPath("download/" + *id + ".mp3");
    record.setRelativeImagePath("download/" + *id + ".jpg");
    const base::Value element = mediaElement->toDictionary();
    // An empty dictionary value is stored as absent rather than as an empty object.
    record.setMediaElement(element ? std::optional<base::Value>(element) : std::nullopt);
    const base::Value seriesDictionary = series ? series->toDictionary() : base::Value();
    record.setSeries(seriesDictionary ? std::optional<base::Value>(seriesDictionary) : std::nullopt);
    // A programme's record carries an empty podcast dictionary; downloadWithPodcast does the
    // reverse and leaves the series empty.
    record.setPodcast(base::Value::dictionary());
    applyCellularRule(std::move(start));
}

void DownloadManager::downloadWithPodcast(const PodcastDO& podcast, const PodcastEpisodeDO& episode,
                                          const std::shared_ptr<const gfx::Image>& image,
                                          ProgressCallback progressCallback, std::function<void()> onCancel) {
    std::optional<std::string> link;
    const auto& downloadables = episode.downloadables();
    if (downloadables && !downloadables->empty()) {
        // As with programmes, only the first downloadable is looked at, and its address must be
        // http or https.
        if (const auto& audio = downloadables->front().audio()) link = downloadLink(audio->urlString());
    }
    const std::string id = episode.elementId();
    // One test covers both a missing link and an unusable id, since the listener gets the same
    // message for either.
    if (!link || !isSafeFileStem(id)) return noDownloadLink(progressCallback);
    if (refusesStart(id, progressCallback)) return;

    auto start = std::make_shared<Start>();
    start->id = id;
    start->url = *link;
    start->image = image;
    start->progressCallback = std::move(progressCallback);
    start->onCancel = std::move(onCancel);
    auto& record = start->record;
    record.setId(id);
    record.setRelativeMediaPath("download/" + id + ".mp3");
    record.setRelativeImagePath("download/" + id + ".jpg");
    // The episode is stored in the form of a media element, so records of both kinds have the same
    // shape. Without one the field stays absent.
    const auto mock = episode.mockMediaElement();
    const base::Value element = mock ? mock->toDictionary() : base::Value();
    record.setMediaElement(element ? std::optional<base::Value>(element) : std::nullopt);
    record.setSeries(base::Value::dictionary());
    // Anything but a dictionary is replaced by an empty one, so the field holds a dictionary in
    // each case.
    record.setPodcast(podcast.originalDict().isDictionary() ? podcast.originalDict() : base::Value::dictionary());
    applyCellularRule(std::move(start));
}

// True means that the caller must stop. The callback is used only for a running download, where it
// receives that download's progress; for a finished one nothing is called.
bool DownloadManager::refusesStart(const std::string& id, const ProgressCallback& progressCallback) {
    switch (downloadStatusEnumWithProgramId(id)) {
        case DownloadStatus::InProgress:
            // A second tap on the same episode: it follows the running download.
            log("Download: " + id + " is being downloaded already");
            if (progressCallback) progressCallback(getProgressForDownloadWith(id));
            return true;
        case DownloadStatus::Downloaded:
            log("Download: " + id + " is downloaded already");
            return true;
        case DownloadStatus::NotDownloaded: return false;
    }
    return false;
}

void DownloadManager::applyCellularRule(std::shared_ptr<Start> start) {
    // Wi-Fi or an earlier agreement starts the download at once. Otherwise this method returns
    // with nothing started, and the answer to the question decides.
    if (net::Reachability::shared()->status() == net::Reachability::Status::ReachableViaWiFi ||
        RuntimeSettings::cellularDownloadsEnabled()) {
        track(TrackerActions::DOWNLOAD());
        performStart(*start);
        return;
    }
    // The sheet may stay open for any length of time, so its handler holds the manager weakly and
    // does nothing with it once it is gone.
    std::weak_ptr<DownloadManager> weak = weak_from_this();
    showDownloadWarningOnContinue(
        [weak, start] {
            track(TrackerActions::DOWNLOAD_LARGE_FILE(), "true");
            // The status is asked again because the same id may have been started or finished
            // while the question stood. Without this, two agreed questions could start one
            // download twice.
            if (auto self = weak.lock(); self && !self->refusesStart(start->id, start->progressCallback))
                self->performStart(*start);
            // The agreement is kept as a setting, so later downloads over mobile data start
            // without the question.
            RuntimeSettings::setCellularDownloadsEnabled(true);
        },
        [start] {
            track(TrackerActions::DOWNLOAD_LARGE_FILE(), "false");
            if (start->onCancel) start->onCancel();
        });
}

// Writes the cover and the record before it starts the transfer. transferDidFinish reads the
// record back from disk, so a transfer that ended first would find nothing to list.
void DownloadManager::performStart(const Start& start) {
    const std::string folder = downloadFolderPath();
    createDownloadFolderIfNeeded(folder);
    if (start.image) {
        const base::Data jpeg = start.image->jpegData(kCoverQuality);
        // An image that yields no JPEG data is skipped. A failed write is only logged, since the
        // audio can be downloaded without its cover.
        if (!jpeg.empty() && !base::FileSystem::writeFileAtomically(pathInFolder(start.id, ".jpg"),
                                                                     std::string(jpeg.begin(), jpeg.end())))
            log("The cover cannot be written: " + pathInFolder(start.id, ".jpg"));
    }
    SerializableMediaObject record = start.record;
    // Set on the copy at the moment of the real start, not when the listener first tapped and the
    // question appeared.
    record.setDownloadTimestamp(base::Date::now());
    // Written under a temporary name and renamed, so that a record is whole
    // or absent, never half written.
    const auto json = record.toJSONData();
    if (!json) log("The download record of " + start.id + " cannot be made into JSON");
    else if (!base::FileSystem::writeFileAtomically(pathInFolder(start.id, ".json"), *json))
        log("The download record cannot be written: " + pathInFolder(start.id, ".json"));
    if (!downloader_ || !downloader_->start(start.id, start.url)) {
        log("The download of " + start.id + " cannot be started");
        // Takes back the files written above, so that a refused start leaves no record behind, and
        // then tells the caller with a null progress.
        removeRecordFiles(start.id);
        if (start.progressCallback) start.progressCallback(nullptr);
        return;
    }
    if (start.progressCallback) start.progressCallback(getProgressForDownloadWith(start.id));
}

void DownloadManager::noDownloadLink(const ProgressCallback& progressCallback) {
    // The listener sees an alert and the caller gets a null progress, the same sign as for a
    // transfer that cannot be started.
    showErrorWithError(base::Error::make("", 0, "No downloadlink",
                                         base::Dictionary{{"NSLocalizedDescription", "No downloadlink"}}));
    if (progressCallback) progressCallback(nullptr);
}

// ---- The component's reports

void DownloadManager::transferDidFinish(const std::string& identifier, const std::string& temporaryPath) {
    // The file work happens on the caller's thread; changes to the list are posted to the main run
    // loop. The posted blocks hold the manager weakly, so a late report does not keep it alive.
    std::weak_ptr<DownloadManager> weak = weak_from_this();
    auto failed = [weak, identifier] {
        base::RunLoop::main().post([weak, identifier] {
            if (auto self = weak.lock()) self->downloadFailed(identifier);
        });
    };
    // The session hands back the identifier it was given, and it is checked again before it
    // becomes part of a path. For an unusable one, removeRecordFiles makes the same check and
    // touches nothing.
    if (!isSafeFileStem(identifier)) return failed();
    const std::string folder = downloadFolderPath();
    createDownloadFolderIfNeeded(folder);
    // Copied whole under a temporary name, then renamed over the old file:
    // the file at "<id>.mp3" is the old one or the new one, never a part.
    const std::string target = pathInFolder(identifier, ".mp3");
    std::string why;
    if (!base::FileSystem::copyFileAtomically(temporaryPath, target, &why)) {
        log("The downloaded audio cannot be stored at " + target + ": " + why);
        return failed();
    }
    // Only after the copy has succeeded, since until then this is the one complete copy of the
    // audio.
    removeFileIfExists(temporaryPath);
    // Reads what performStart wrote, with full paths filled in, so the new entry is built the same
    // way as one loaded at the next launch.
    auto record = readRecord(pathInFolder(identifier, ".json"));
    if (!record) return;  // deleted meanwhile: the audio stays, unlisted
    auto item = record->convertToOfflineMediaObject();
    base::RunLoop::main().post([weak, identifier, item] {
        auto self = weak.lock();
        if (!self) return;
        // Built from the list as it stands when the block runs, not when the transfer ended. A
        // finished B turns [A, B, C] into [A, new B, C] and [A, C] into [A, C, new B].
        DownloadedObjects list;
        bool placed = false;
        for (const auto& entry : self->downloadedObjects()) {
            // An entry without an id compares unequal and is kept.
            const bool same = entry && entry->id() == identifier;
            if (!same) list.push_back(entry);
            else if (!placed) list.push_back(item);
            // Once one match has been replaced, further entries with the same id are dropped, so
            // the id ends up in the list once.
            placed = placed || same;
        }
        if (!placed) list.push_back(item);
        self->setDownloadedObjects(std::move(list));
    });
}

void DownloadManager::transferDidFail(const std::string& identifier, const base::ErrorPtr& error, long statusCode) {
    // A status code of 0 stands for none and is left out; 404 would read "failed (404)".
    log("The download of " + identifier + " failed" + (statusCode ? " (" + std::to_string(statusCode) + ")" : "") +
        (error ? ": " + error->localizedDescription() : ""));
    std::weak_ptr<DownloadManager> weak = weak_from_this();
    // downloadFailed looks at the list, so it is posted to the main run loop, where
    // transferDidFinish changes that list too.
    base::RunLoop::main().post([weak, identifier] {
        if (auto self = weak.lock()) self->downloadFailed(identifier);
    });
}

void DownloadManager::downloadFailed(const std::string& id) {
    // A listed item of the id owns those files.
    if (isDownloadedWithProgramId(id)) return;
    removeRecordFiles(id);
}

// ---- Questions to the listener

void DownloadManager::showDownloadWarningOnContinue(std::function<void()> onContinue, std::function<void()> onCancel) {
    // Declining is the cancel-style button, so that dismissing the sheet
    // never agrees to mobile data.
    auto warning = sheet(localized("downloadmanager.downloadoncellularwarning"));
    warning->addAction(button("downloadmanager.canceldownloadbutton", ui::AlertActionStyle::Cancel, std::move(onCancel)));
    warning->addAction(
        button("downloadmanager.downloadanywaybutton", ui::AlertActionStyle::Destructive, std::move(onContinue)));
    present(warning);
}

void DownloadManager::showErrorWithError(const base::ErrorPtr& error) {
    // A null error still shows the alert, with an empty message.
    auto alert = ui::AlertController::withTitle(std::string("Feil"), error ? error->localizedDescription() : "",
                                                ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::withTitle("OK", ui::AlertActionStyle::Cancel));
    present(alert);
}

void DownloadManager::showMesssageWithMessage(const std::string& message) {
    auto alert = ui::AlertController::withTitle(std::string(), message, ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::withTitle("OK", ui::AlertActionStyle::Cancel));
    present(alert);
}

// Only asks; files and list change when the listener confirms. onComplete runs after the new list
// is set, and not at all if the question is declined.
void DownloadManager::deleteItemWithId(const std::string& id, const std::string& title, std::function<void()> onComplete) {
    auto question = sheet(localized("downloadmanager.areyousureyouwanttodelete") + title + "?");
    question->addAction(button("downloadmanager.canceldelete", ui::AlertActionStyle::Cancel));
    std::weak_ptr<DownloadManager> weak = weak_from_this();
    question->addAction(button("downloadmanager.confirmdelete", ui::AlertActionStyle::Destructive,
                               [weak, id, onComplete = std::move(onComplete)] {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   // With an unusable id no file is touched, but a matching entry
                                   // still leaves the list.
                                   if (isSafeFileStem(id)) {
                                       createDownloadFolderIfNeeded(downloadFolderPath());
                                       removeFileIfExists(pathInFolder(id, ".mp3"));
                                       removeFileIfExists(pathInFolder(id, ".jpg"));
                                       removeFileIfExists(pathInFolder(id, ".json"));
                                   }
                                   DownloadedObjects left;
                                   // Collects the entries to keep in a new list and sets it as a
                                   // whole, so observers get one change. Null entries and entries
                                   // without an id stay.
                                   for (const auto& item : self->downloadedObjects())
                                       if (!item || item->id() != id) left.push_back(item);
                                   self->setDownloadedObjects(std::move(left));
                                   if (onComplete) onComplete();
                               }));
    present(question);
}

void DownloadManager::deleteAllDownloadedContentOnComplete(std::function<void()> onComplete) {
    // The size is measured when the question is put, so the text shows what the folder holds at
    // that moment.
    auto question = sheet(localized("downloadmanager.areyousureyouwanttodeleteall") + " (" +
                          megabytes(sizeOfDownloadsFolder()) + " MB)");
    question->addAction(button("downloadmanager.canceldelete", ui::AlertActionStyle::Cancel));
    std::weak_ptr<DownloadManager> weak = weak_from_this();
    question->addAction(button("downloadmanager.confirmdelete", ui::AlertActionStyle::Destructive,
                               [weak, onComplete = std::move(onComplete)] {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   self->deleteAllDownloadedContent();
                                   if (onComplete) onComplete();
                               }));
    present(question);
}

// Deletes without asking; the question is put by deleteAllDownloadedContentOnComplete. Every name
// in the folder is tried whatever its extension, which also covers audio that has no record.
void DownloadManager::deleteAllDownloadedContent() {
    const std::string folder = downloadFolderPath();
    createDownloadFolderIfNeeded(folder);
    if (!base::FileSystem::isDirectory(folder)) {
        log("The download folder cannot be listed at " + folder);
    } else {
        for (const auto& name : base::FileSystem::contentsOfDirectory(folder))
            removeFileIfExists(base::FileSystem::join(folder, name));
    }
    // Set even when the folder could not be listed, so observers are told in either case.
    setDownloadedObjects({});
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::SETTINGS(), TrackerActions::DELETE_ALL_DOWNLOADS());
}

void DownloadManager::cancelDownloadWithProgram(const std::shared_ptr<ProgramDO>& program,
                                                std::function<void()> onCancelDownload) {
    const auto id = program ? program->programId() : std::nullopt;
    log("Cancel download: " + id.value_or(""));
    // Without an id there is no transfer to suspend, so no question is shown and the callback is
    // not run.
    if (!id) return;
    askToCancel(*id, titleAndDate(program->title(), YoxDateFormatter::programDayAndDate(program)),
                std::move(onCancelDownload));
}

void DownloadManager::cancelDownloadWithPodcastEpisode(const PodcastEpisodeDO& episode,
                                                       std::function<void()> onCancelDownload) {
    const std::string id = episode.elementId();
    log("Cancel download: " + id);
    if (id.empty()) return;
    // The episode's day as a programme's reads, from its publication date.
    std::optional<std::string> day;
    // The date is first written as dd.MM.yyyy text, the form handed to programDayAndDate. Without
    // a publication date, titleAndDate leaves just the title.
    if (const auto& published = episode.publishDate())
        day = YoxDateFormatter::programDayAndDate(base::DateFormatter::fixedFormat("dd.MM.yyyy").stringFromDate(*published));
    askToCancel(id, titleAndDate(episode.titles().title(), day), std::move(onCancelDownload));
}

void DownloadManager::askToCancel(const std::string& id, const std::string& message,
                                  std::function<void()> onCancelDownload) {
    // The transfer pauses while the question stands. Each button must therefore end the pause: one
    // cancels the transfer, the other resumes it.
    if (downloader_) downloader_->suspend(id);
    auto question = sheet(localized("downloadmanager.doyouwanttocanceldownloadtitle") + message + "?");
    std::weak_ptr<DownloadManager> weak = weak_from_this();
    question->addAction(button("downloadmanager.canceldownloadbutton", ui::AlertActionStyle::Destructive,
                               [weak, id, onCancelDownload = std::move(onCancelDownload)] {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   // When nothing could be cancelled and the item is in the list,
                                   // the download ended before the answer; its files stay and
                                   // onCancelDownload is not run. In the other cases the cover and
                                   // record go.
                                   const bool cancelled = self->downloader_ && self->downloader_->cancel(id);
                                   // Finished while the question stood: it is downloaded, not cancelled.
                                   if (!cancelled && self->isDownloadedWithProgramId(id)) return;
                                   self->removeRecordFiles(id);
                                   if (onCancelDownload) onCancelDownload();
                               }));
    // Resuming is the cancel-style button, so dismissing the sheet lets the download go on instead
    // of leaving it suspended.
    question->addAction(button("downloadmanager.resumedownloadbutton", ui::AlertActionStyle::Cancel, [weak, id] {
        if (auto self = weak.lock(); self && self->downloader_) self->downloader_->resume(id);
    }));
    present(question);
}

// ---- The folder's size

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
    // 12,300,000 bytes give "(12 MB)".
    return "(" + megabytes(sizeOfDownloadsFolder()) + " MB)";
}

}  // namespace radio
