/*
 * Drives the shared download manager through starting, finishing, failing, cancelling and deleting
 * downloads, and checks its list, the files in the download folder, the alerts and the logged
 * events. A start writes a record, and a cover if there is one, before the transfer fetches the
 * audio from a local test server; on completion the item joins the observed list on the main
 * thread. Tests prepare the folder or the server's answers first, call the manager through helpers
 * that let the main loop settle, and answer questions by pressing alert buttons. An item's status
 * comes from two sources, the list and the running transfers.
 */
#include "downloads/DownloadManager.h"

#include "core/MediaElementDO.h"
#include "core/PodcastDO.h"
#include "core/PodcastEpisodeDO.h"
#include "core/ProgramDO.h"
#include "core/RuntimeSettings.h"
#include "core/SeriesDO.h"
#include "downloads/OfflineMediaObject.h"
#include "downloads/SerializableMediaObject.h"
#include "shell/SelectAPIVC.h"

#include "base/FileSystem.h"
#include "base/JsonDecoder.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "gfx/Image.h"
#include "net/Reachability.h"
#include "shell/ScreenTest.h"
#include "support/TableRows.h"
#include "support/TestHttpServer.h"
#include "transfer/Session.h"
#include "ui/AlertController.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;
using State = transfer::Session::State;
using Status = net::Reachability::Status;

// GoogleTest builds a new fixture object for each test, so the server member begins without
// answers or requests from the test before. The manager is reached through its shared instance
// instead, and tests that need it to read the folder afresh call simulateRestart.
class DownloadManagerTest : public test::ScreenTest {
protected:
    // What one start handed back.
    struct Calls {
        // A start that follows a transfer reports its progress object once, and a start refused
        // for want of a link reports once with null. The count therefore says little without
        // lastProgress beside it.
        int progress = 0;
        std::shared_ptr<transfer::TransferProgress> lastProgress;
        // Raised when the question about mobile data is declined; a start without a usable link
        // leaves it at 0.
        int cancels = 0;
    };

    void SetUp() override {
        ScreenTest::SetUp();
        show(ui::ViewController::make<SelectAPIVC>());
    }

    // Fetched again at each use, because tests go on after simulateRestart and a copy kept from
    // before it could belong to the earlier run.
    static const std::shared_ptr<DownloadManager>& manager() { return DownloadManager::shared(); }
    static std::string folder() { return DownloadManager::downloadFolderPath(); }
    static std::string file(const std::string& name) { return folder() + "/" + name; }
    static bool exists(const std::string& name) { return base::FileSystem::exists(file(name)); }
    static void write(const std::string& name, const std::string& bytes) {
        base::FileSystem::createDirectories(folder());
        // ASSERT_TRUE returns only from this helper. A failed write marks the test as failed, but
        // the test itself runs on.
        ASSERT_TRUE(base::FileSystem::writeFileAtomically(file(name), bytes));
    }
    // A record file as the store writes it, for an item with an audio file or not.
    static void writeRecord(const std::string& id, bool withAudio, const std::string& name = "") {
        SerializableMediaObject record;
        record.setId(id);
        // The record names an audio file and a cover whether or not they exist. That lets a test
        // describe a download that never finished: the record says download/C3.mp3 while the
        // folder has no such file.
        record.setRelativeMediaPath("download/" + id + ".mp3");
        record.setRelativeImagePath("download/" + id + ".jpg");
        record.setMediaElement(base::Value(base::Dictionary{{"id", id}, {"title", "Tittel " + id}}));
        // A name given by the caller replaces only the record's file name; cover and audio keep
        // the id.
        write(name.empty() ? id + ".json" : name, record.toJSONData().value());
        write(id + ".jpg", "cover");
        if (withAudio) write(id + ".mp3", "audio of " + id);
    }
    static int consoleLines(const std::string& line) {
        auto tail = base::SystemConsole::tail();
        // Counts lines equal to the whole text, so a longer line that merely contains it is not
        // counted.
        return int(std::count(tail.begin(), tail.end(), line));
    }
    static std::vector<std::string> ids(const DownloadManager::DownloadedObjects& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item->id().value_or("<none>"));
        return out;
    }
    // Has nothing but an id: no paths and no files on disk. It is enough for tests that put items
    // straight into the list.
    static std::shared_ptr<OfflineMediaObject> item(const std::string& id) {
        auto o = std::make_shared<OfflineMediaObject>();
        o->setId(id);
        return o;
    }

    static std::shared_ptr<MediaElementDO> element(const std::optional<std::string>& id, const base::Value& downloadables) {
        base::Dictionary d{{"title", "Eventyrtimen"}, {"episodeNumberOrDate", "01.12.2026"}, {"downloadables", downloadables}};
        // The key is left out altogether when there is no id, which is how the tests get an
        // element that cannot be downloaded at all.
        if (id) d.emplace("id", *id);
        return MediaElementDO::createFromDictionary(base::Value(std::move(d)));
    }
    static base::Value audioAt(const std::string& url) {
        // Programme audio lies under Audio, asset and url, with a capital A. Podcast episodes use
        // a lower-case audio key with the url directly inside, as the JSON in the episode helper
        // shows.
        return base::Value(base::Array{base::Dictionary{{"Audio", base::Dictionary{{"asset", base::Dictionary{{"url", url}}}}}}});
    }
    std::shared_ptr<MediaElementDO> programme(const std::string& id, const std::string& path = "") {
        return element(id, audioAt(server.url(path.empty() ? "/download/" + id + ".mp3" : path)));
    }
    // An episode has no id of its own in this JSON. Its download id comes from the last part of
    // the address without the extension, so /podcast/bikuben_3.mp3 is stored as bikuben_3. Title
    // and address are pasted in without escaping, so a quote or backslash in them would spoil the
    // JSON and leave no value to take.
    static PodcastEpisodeDO episode(const std::string& url, const std::string& title = "Dronninga flytter") {
        return base::JsonDecoder::decodeJSON<PodcastEpisodeDO>(
                   R"({"titles": {"title": ")" + title + R"("}, "lastLaunchDate": "2026-12-01T06:00:00.000+01:00",
                       "downloadables": [{"audio": {"url": ")" + url + R"("}}]})")
            .value();
    }
    static PodcastDO podcast() {
        return base::JsonDecoder::decodeJSON<PodcastDO>(R"({"titles": {"title": "Bikuben"}})").value();
    }
    static std::shared_ptr<SeriesDO> series() {
        return SeriesDO::createFromDictionary(base::Dictionary{{"id", "eventyrtimen"}, {"title", "Eventyrtimen"}});
    }
    static std::shared_ptr<const gfx::Image> cover() { return gfx::Image::filled(8, 8, gfx::Pixel{200, 30, 30, 255}); }

    std::shared_ptr<Calls> startProgramme(const std::shared_ptr<MediaElementDO>& e,
                                          std::shared_ptr<const gfx::Image> image = nullptr) {
        // The callbacks share ownership of the counters, because they may still be called by the
        // manager after this helper has returned.
        auto calls = std::make_shared<Calls>();
        manager()->downloadWithSeries(
            series(), e, image,
            [calls](const std::shared_ptr<transfer::TransferProgress>& p) {
                ++calls->progress;
                calls->lastProgress = p;
            },
            [calls] { ++calls->cancels; });
        // Lets the main loop work off what the start has queued, so that the counters and a
        // possible alert can be checked as soon as the helper returns.
        settle();
        return calls;
    }
    std::shared_ptr<Calls> startEpisode(const PodcastEpisodeDO& e, std::shared_ptr<const gfx::Image> image = nullptr) {
        auto calls = std::make_shared<Calls>();
        manager()->downloadWithPodcast(
            podcast(), e, image,
            [calls](const std::shared_ptr<transfer::TransferProgress>& p) {
                ++calls->progress;
                calls->lastProgress = p;
            },
            [calls] { ++calls->cancels; });
        settle();
        return calls;
    }

    static std::shared_ptr<ui::AlertController> alertOnScreen() {
        auto alerts = ui::AlertController::presentedAlerts();
        // Takes the alert presented last, or null when none is up, so a test can also use it to
        // show that nothing was asked.
        return alerts.empty() ? nullptr : alerts.back();
    }
    // "text:style" of each button, in order.
    static std::vector<std::string> buttons(const ui::AlertController& alert) {
        std::vector<std::string> out;
        for (const auto& a : alert.actions())
            out.push_back(a->title() + (a->style() == ui::AlertActionStyle::Cancel        ? ":cancel"
                                        : a->style() == ui::AlertActionStyle::Destructive ? ":destructive"
                                                                                          : ":default"));
        return out;
    }
    void press(const std::string& title) {
        auto alert = alertOnScreen();
        // As in write, a failed assertion leaves only this helper. The settle at the end gives the
        // button's handler the time to do its work before the test looks at the outcome.
        ASSERT_TRUE(alert) << "no alert to press " << title << " on";
        ASSERT_TRUE(alert->pressAction(title)) << title;
        settle();
    }
    // Being listed and being done are separate states: an item can be in the list while its
    // transfer still counts as running. Tests that go on to check the status or start again wait
    // for isDownloadingItemWithId to turn false as well.
    bool waitUntilListed(const std::string& id) {
        return runUntil([&] { return manager()->isDownloadedWithProgramId(id); }, 10);
    }
    // Every list the observers heard, after the first.
    std::shared_ptr<std::vector<std::vector<std::string>>> observeList() {
        auto heard = std::make_shared<std::vector<std::vector<std::string>>>();
        // A new observer is handed the current list at once, and that first call is skipped. The
        // flag is captured by value, so the lambda changes its own copy and has to be mutable; the
        // local variable stays true.
        bool first = true;
        manager()->downloadedObjectsValues().subscribe([heard, first](const DownloadManager::DownloadedObjects& list) mutable {
            EXPECT_TRUE(base::RunLoop::isMainThread());
            if (!first) heard->push_back(ids(list));
            first = false;
        });
        return heard;
    }
    Answer heldAudio(const std::string& body = "audio bytes") {
        Answer a = Answer::text(body, "audio/mpeg");
        // The server keeps the answer back until releaseHeldAnswers is called, which holds a
        // download in progress for as long as a test needs it.
        a.held = true;
        return a;
    }

    TestHttpServer server;
};

TEST_F(DownloadManagerTest, TheFirstReadListsWhatHasItsAudioKeepsWhatStillDownloadsAndPrunesTheRest) {
    writeRecord("A1", true);
    writeRecord("B2", false);  // its download runs
    writeRecord("C3", false);  // started in an earlier run, never finished
    writeRecord("D4", false, "D4.JSON");
    write("E5.json", "{\"id\": \"E5\", ");
    write("E5.jpg", "cover");
    // A record naming a path outside the folder as its id.
    write("F6.json", R"({"id": "../F6", "relativeMediaPath": "download/F6.mp3"})");
    // The folder is Documents/download, so joining it with the id ../F6 and .jpg would lead to
    // this very file. It must outlive the pruning.
    base::FileSystem::writeFileAtomically(base::Home::documentsPath() + "/F6.jpg", "not the store's");
    write("G7.mp3", "an audio file without a record");
    // The folder as an earlier run left it, at the start of the next (the
    // front page's history list read the store when the root was built).
    simulateRestart();
    server.answer("/B2.mp3", heldAudio("B2 audio"));
    // Started directly on the downloader, before anything asks the manager for its list. The first
    // read decides what to prune, and without a running transfer B2 would lose its record and
    // cover just as C3 does.
    ASSERT_TRUE(manager()->downloader()->start("B2", server.url("/B2.mp3")));

    // This call is what reads the folder and prunes it; the checks of files below depend on it
    // having run.
    EXPECT_EQ(ids(manager()->downloadedObjects()), std::vector<std::string>{"A1"});
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId("A1"), DownloadStatus::Downloaded);
    EXPECT_TRUE(exists("B2.json") && exists("B2.jpg")) << "kept while its download runs";
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId("B2"), DownloadStatus::InProgress);
    EXPECT_FALSE(exists("C3.json") || exists("C3.jpg"));
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId("C3"), DownloadStatus::NotDownloaded);
    EXPECT_TRUE(exists("D4.JSON")) << "only \"json\" is read";
    EXPECT_TRUE(exists("E5.json") && exists("E5.jpg")) << "an unreadable record stays";
    EXPECT_TRUE(exists("F6.json"));
    EXPECT_TRUE(base::FileSystem::exists(base::Home::documentsPath() + "/F6.jpg")) << "nothing outside the folder goes";
    EXPECT_FALSE(manager()->isDownloadedWithProgramId("G7"));

    // The running one is listed once it is done, after those read.
    server.releaseHeldAnswers();
    ASSERT_TRUE(waitUntilListed("B2"));
    EXPECT_EQ(ids(manager()->downloadedObjects()), (std::vector<std::string>{"A1", "B2"}));
    EXPECT_EQ(base::FileSystem::readFile(file("B2.mp3")), "B2 audio");
    // While the transfer still counts as running the status stays InProgress even for a listed
    // item, so asking for Downloaded right after the listing could be too early.
    ASSERT_TRUE(runUntil([&] { return !manager()->isDownloadingItemWithId("B2"); }));
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId("B2"), DownloadStatus::Downloaded);

    // Read once per process: files that arrive later are not listed.
    writeRecord("H8", true);
    EXPECT_FALSE(manager()->isDownloadedWithProgramId("H8"));
}

TEST_F(DownloadManagerTest, ItemsFollowTheDocumentsFolderToWhereItLiesAtTheNextLaunch) {
    writeRecord("P1", true);
    SerializableMediaObject withoutImagePath;
    withoutImagePath.setId("P2");
    withoutImagePath.setRelativeMediaPath("download/P2.mp3");
    // P2 has no relative image path, only a full one. Relative paths are joined to the present
    // Documents folder at each launch, whereas this one must come back word for word.
    withoutImagePath.setFullImagePath("/somewhere/cover.jpg");
    write("P2.json", withoutImagePath.toJSONData().value());
    write("P2.mp3", "audio");
    // Read at the next start, as an earlier run left the folder.
    simulateRestart();
    const std::string first = base::Home::documentsPath();
    auto p1 = manager()->getDownloadedProgramWithProgramId("P1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->fullMediaPath(), std::optional<std::string>(first + "/download/P1.mp3"));
    EXPECT_EQ(p1->fullImagePath(), std::optional<std::string>(first + "/download/P1.jpg"));

    // The application's home moves between two launches.
    const std::string moved = home() + "-moved";
    // The folder is moved, the setting pointed at the new place and only then the restart made, so
    // that the next read already finds the records under the new home.
    ASSERT_TRUE(base::FileSystem::moveItem(home(), moved));
    base::LaunchSettings::set("home", moved);
    simulateRestart();
    p1 = manager()->getDownloadedProgramWithProgramId("P1");
    ASSERT_TRUE(p1);
    EXPECT_EQ(p1->fullMediaPath(), std::optional<std::string>(moved + "/Documents/download/P1.mp3"));
    EXPECT_EQ(p1->fullImagePath(), std::optional<std::string>(moved + "/Documents/download/P1.jpg"));
    EXPECT_EQ(manager()->getDownloadedProgramWithProgramId("P2")->fullImagePath(),
              std::optional<std::string>("/somewhere/cover.jpg"))
        << "without a relative image path the written one stays";
    // The home helper still gives the first path, so the folder goes back there and the setting
    // follows it.
    base::FileSystem::moveItem(moved, home());
    base::LaunchSettings::set("home", home());
}

TEST_F(DownloadManagerTest, TheStatusIsInProgressWhileADownloadRunsThenDownloadedWhenListed) {
    struct Case {
        std::string name;
        bool listed;
        bool running;
        DownloadStatus status;
    };
    // Answers are held for whatever path is asked, so the rows marked as running are still running
    // when their status is read.
    server.answerOthers([this](const TestHttpServer::Request&) { return heldAudio(); });
    test::forEachRow(std::vector<Case>{{"N1", false, false, DownloadStatus::NotDownloaded},
                                       {"L2", true, false, DownloadStatus::Downloaded},
                                       {"R3", false, true, DownloadStatus::InProgress},
                                       {"B4", true, true, DownloadStatus::InProgress}},
                     [&](const Case& c) {
                         if (c.listed) {
                             // The accessor's result is copied, extended and set again, so items
                             // from earlier rows stay in the list.
                             auto list = manager()->downloadedObjects();
                             list.push_back(item(c.name));
                             manager()->setDownloadedObjects(list);
                         }
                         if (c.running) {
                             ASSERT_TRUE(manager()->downloader()->start(c.name, server.url("/" + c.name)));
                         }
                         // Row B4 is both listed and running and must read as InProgress: a
                         // running transfer outranks the list. The separate questions below still
                         // answer yes to both.
                         EXPECT_EQ(manager()->downloadStatusEnumWithProgramId(c.name), c.status);
                         EXPECT_EQ(manager()->downloadStatusWithProgramId(c.name), static_cast<int>(c.status));
                         EXPECT_EQ(manager()->isDownloadedWithProgramId(c.name), c.listed);
                         EXPECT_EQ(manager()->isDownloadingItemWithId(c.name), c.running);
                         EXPECT_EQ(manager()->getProgressForDownloadWith(c.name) != nullptr, c.running);
                         EXPECT_EQ(manager()->getDownloadedProgramWithProgramId(c.name) != nullptr, c.listed);
                     });
    // The first listed item of an id answers; a programme without an id has nothing.
    auto first = item("D5");
    // The item without an id comes first to show that a search passes over it, and of the two D5
    // entries the earlier one must be returned, compared by pointer.
    manager()->setDownloadedObjects({std::make_shared<OfflineMediaObject>(), first, item("D5")});
    EXPECT_EQ(manager()->getDownloadedProgramWithProgramId("D5"), first);
    EXPECT_FALSE(manager()->isDownloadingItemWithProgramDO(ProgramDO::createFromDictionary(base::Dictionary{})));
    EXPECT_FALSE(manager()->getProgressForMediaProgramWithProgramDO(nullptr));
}

TEST_F(DownloadManagerTest, AwayFromWiFiTheStartAsksUnlessCellularDownloadsAreAllowed) {
    struct Case {
        std::string name;
        Status network;
        bool allowed;
        std::optional<std::string> answer;  // none: nothing is asked
        std::vector<std::string> events;
        bool starts;
    };
    server.answerOthers([this](const TestHttpServer::Request&) { return heldAudio(); });
    int row = 0;
    test::forEachRow(
        std::vector<Case>{
            {"wifi", Status::ReachableViaWiFi, false, std::nullopt, {"Series/Downloaded"}, true},
            {"cellular, allowed", Status::ReachableViaCellular, true, std::nullopt, {"Series/Downloaded"}, true},
            {"cellular, going ahead", Status::ReachableViaCellular, false, "Last ned likevel",
             {"Series/Downloaded-large-file/true"}, true},
            {"cellular, declined", Status::ReachableViaCellular, false, "Avbryt nedlastingen",
             {"Series/Downloaded-large-file/false"}, false},
            {"no network, declined", Status::NotReachable, false, "Avbryt nedlastingen",
             {"Series/Downloaded-large-file/false"}, false},
        },
        [&](const Case& c) {
            // Each row gets an id of its own, CELL1 to CELL5. Downloads started by earlier rows
            // are held and still running, and a second start of the same id would only follow the
            // first one.
            const std::string id = "CELL" + std::to_string(++row);
            net::Reachability::shared()->setStatus(c.network);
            RuntimeSettings::setCellularDownloadsEnabled(c.allowed);
            // Events pile up over the rows, so only those after this mark belong to the row at
            // hand.
            const std::size_t eventsBefore = events().size();
            auto calls = startProgramme(programme(id));
            auto question = alertOnScreen();
            // Ends the row when a question is missing or unexpected, since the rest depends on
            // whether there is one to answer.
            ASSERT_EQ(question != nullptr, c.answer.has_value());
            if (question) {
                EXPECT_EQ(question->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
                EXPECT_EQ(question->alertTitle(), std::nullopt);
                EXPECT_EQ(question->message(),
                          std::optional<std::string>(
                              "Du er ikke koblet til wifi. Vil du laste ned over mobilnettet? Det kan bruke mye data."));
                // Dismissing the sheet declines.
                EXPECT_EQ(buttons(*question),
                          (std::vector<std::string>{"Avbryt nedlastingen:cancel", "Last ned likevel:destructive"}));
                EXPECT_TRUE(question->popoverPresentationController().hasAnchor()) << "a tablet shows it too";
                EXPECT_FALSE(exists(id + ".json")) << "nothing before the answer";
                press(*c.answer);
            }
            const auto all = events();
            EXPECT_EQ(std::vector<std::string>(all.begin() + long(eventsBefore), all.end()), c.events);
            EXPECT_EQ(exists(id + ".json"), c.starts);
            EXPECT_EQ(manager()->isDownloadingItemWithId(id), c.starts);
            // A start that goes ahead reports progress once and no cancel; a declined one does the
            // reverse.
            EXPECT_EQ(calls->progress, c.starts ? 1 : 0);
            EXPECT_EQ(calls->cancels, c.starts ? 0 : 1);
            // Going ahead also switches the setting on for later starts: the third row begins with
            // false and ends with true. Declining leaves it off, and so does a start on wifi,
            // where nothing was asked.
            EXPECT_EQ(RuntimeSettings::cellularDownloadsEnabled(), c.allowed || (c.answer && c.starts));
        });
    // Once allowed by the answer, the next start on mobile data asks nothing.
    RuntimeSettings::setCellularDownloadsEnabled(false);
    startProgramme(programme("CELL8"));
    press("Last ned likevel");
    auto calls = startProgramme(programme("CELL9"));
    EXPECT_FALSE(alertOnScreen());
    EXPECT_EQ(events().back(), "Series/Downloaded");
    EXPECT_EQ(calls->progress, 1);
}

TEST_F(DownloadManagerTest, AStartWithoutAUsableLinkSaysSoAndWritesNothing) {
    struct Case {
        std::string name;
        std::shared_ptr<MediaElementDO> element;
    };
    // The second entry holds a perfectly good address, so a search through the whole array would
    // find it. The start must fail all the same, because just the first entry is looked at.
    const base::Value firstWithoutAudio(base::Array{
        base::Dictionary{{"Video", base::Dictionary{}}},
        base::Dictionary{{"Audio", base::Dictionary{{"asset", base::Dictionary{{"url", server.url("/x.mp3")}}}}}}});
    test::forEachRow(
        std::vector<Case>{
            {"no downloadables", element("L1", base::Value(base::Array{}))},
            {"only the first downloadable counts", element("L2", firstWithoutAudio)},
            {"no address", element("L3", audioAt("not an address"))},
            {"a local file", element("L4", audioAt("file:///etc/hosts"))},
            {"an id that is no file name", element("../L5", audioAt(server.url("/L5.mp3")))},
        },
        [&](const Case& c) {
            auto calls = startProgramme(c.element);
            auto alert = alertOnScreen();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->preferredStyle(), ui::AlertControllerStyle::Alert);
            EXPECT_EQ(alert->alertTitle(), std::optional<std::string>("Feil"));
            EXPECT_EQ(alert->message(), std::optional<std::string>("No downloadlink"));
            EXPECT_EQ(buttons(*alert), std::vector<std::string>{"OK:cancel"});
            press("OK");
            EXPECT_EQ(calls->progress, 1);
            // The progress callback comes once with null and the cancel callback not at all, so a
            // caller has to handle null there to learn that nothing was started.
            EXPECT_FALSE(calls->lastProgress);
            EXPECT_EQ(calls->cancels, 0);
        });
    // A refused start leaves no trace: no event, no file in the folder, none beside it for the id
    // ../L5, and no request to the server.
    EXPECT_EQ(events(), std::vector<std::string>{});
    EXPECT_TRUE(base::FileSystem::contentsOfDirectory(folder()).empty());
    EXPECT_FALSE(base::FileSystem::exists(base::Home::documentsPath() + "/L5.json"));
    EXPECT_EQ(server.requestCount(), 0u);

    // Podcast episodes: an empty id, or one a path would read as the folder.
    for (const std::string& url : {std::string("http://127.0.0.1/podcast/audio/bikuben/"), server.url("/podcast/..mp3")}) {
        // The first address ends in a slash and so has no file name to make an id from. In the
        // second, ..mp3 without its extension leaves a single dot, which as a path means the
        // folder itself.
        auto calls = startEpisode(episode(url));
        ASSERT_TRUE(alertOnScreen()) << url;
        EXPECT_EQ(alertOnScreen()->message(), std::optional<std::string>("No downloadlink"));
        press("OK");
        EXPECT_EQ(calls->progress, 1);
    }

    // A programme without an element id: nothing at all.
    auto calls = startProgramme(element(std::nullopt, audioAt(server.url("/x.mp3"))));
    EXPECT_FALSE(alertOnScreen());
    // Neither count can go below zero, so a sum of 0 means that neither callback ran.
    EXPECT_EQ(calls->progress + calls->cancels, 0);
    EXPECT_EQ(events(), std::vector<std::string>{});

    manager()->showMesssageWithMessage("Hei");
    settle();
    ASSERT_TRUE(alertOnScreen());
    // The title here is an empty text, not a missing one. The action sheets in this document have
    // no title at all, and the comparison tells the two apart.
    EXPECT_EQ(alertOnScreen()->alertTitle(), std::optional<std::string>(""));
    EXPECT_EQ(alertOnScreen()->message(), std::optional<std::string>("Hei"));
}

TEST_F(DownloadManagerTest, TheRecordAndCoverAreOnDiskBeforeTheFirstByteIsAskedFor) {
    // What the folder held when the request came: 0 not yet, then 1 for
    // each of the record and the cover that were there.
    auto recordThen = std::make_shared<std::atomic<int>>(0);
    // Both flags are atomic because the server's handler sets them while the test reads them from
    // the main loop; 2 means the file was missing when the request came.
    auto coverThen = std::make_shared<std::atomic<int>>(0);
    server.answer("/download/EVT1.mp3", [this, recordThen, coverThen](const TestHttpServer::Request&) {
        *coverThen = exists("EVT1.jpg") ? 1 : 2;
        *recordThen = exists("EVT1.json") ? 1 : 2;
        // Rouses the main loop so that runUntil looks at its condition again without waiting for
        // some other event.
        base::RunLoop::main().wake();
        return heldAudio("the programme's audio");
    });
    auto heard = observeList();
    const base::Date started = now();
    auto calls = startProgramme(programme("EVT1"), cover());
    // Waiting for the record's flag is enough for both: the handler stores the cover's flag first,
    // so once this one is set the other is too.
    ASSERT_TRUE(runUntil([&] { return *recordThen != 0; }));
    EXPECT_EQ(*recordThen, 1);
    EXPECT_EQ(*coverThen, 1);
    // A missing file is read as empty text, which is no valid record. The failure then shows at
    // the assertion below and not as an access to an absent value.
    auto record = SerializableMediaObject::fromJSONData(base::FileSystem::readFile(file("EVT1.json")).value_or(""));
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(record->id(), "EVT1");
    EXPECT_EQ(record->downloadTimestamp(), std::optional<base::Date>(started));
    EXPECT_EQ(record->relativeMediaPath(), "download/EVT1.mp3");
    EXPECT_EQ(record->relativeImagePath(), "download/EVT1.jpg");
    EXPECT_EQ(record->mediaElement().value()["id"], base::Value("EVT1"));
    EXPECT_EQ(record->series().value()["id"], base::Value("eventyrtimen"));
    // A record has room for both a series and a podcast. The one that does not apply is stored as
    // an empty dictionary, as the episode further down shows for the series.
    EXPECT_EQ(record->podcast().size(), 0u);
    auto jpeg = gfx::Image::contentsOfFile(file("EVT1.jpg"));
    ASSERT_TRUE(jpeg.image) << "the cover is a JPEG";
    EXPECT_EQ(jpeg.image->pixelWidth(), 8);

    EXPECT_EQ(calls->progress, 1);
    ASSERT_TRUE(calls->lastProgress);
    // The callback gets the same progress object that the manager hands out for the id, so a
    // screen opened later can follow the same transfer.
    EXPECT_EQ(calls->lastProgress, manager()->getProgressForDownloadWith("EVT1"));
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId("EVT1"), DownloadStatus::InProgress);
    EXPECT_EQ(consoleLines("Download: EVT1"), 1);

    server.releaseHeldAnswers();
    ASSERT_TRUE(waitUntilListed("EVT1"));
    EXPECT_EQ(*heard, std::vector<std::vector<std::string>>{{"EVT1"}}) << "the observers heard it once";
    EXPECT_EQ(base::FileSystem::readFile(file("EVT1.mp3")), "the programme's audio");
    auto listed = manager()->getDownloadedProgramWithProgramId("EVT1");
    EXPECT_EQ(listed->fullMediaPath(), std::optional<std::string>(file("EVT1.mp3")));
    EXPECT_EQ(listed->series()->seriesId(), std::optional<std::string>("eventyrtimen"));

    // A podcast episode, without a cover: the record names one all the same.
    server.answer("/podcast/bikuben_3.mp3", Answer::text("the episode's audio", "audio/mpeg"));
    const auto ep = episode(server.url("/podcast/bikuben_3.mp3"));
    EXPECT_FALSE(ep.isDownloaded());
    startEpisode(ep);
    EXPECT_FALSE(exists("bikuben_3.jpg"));
    ASSERT_TRUE(waitUntilListed("bikuben_3"));
    auto episodeRecord = SerializableMediaObject::fromJSONData(base::FileSystem::readFile(file("bikuben_3.json")).value());
    ASSERT_TRUE(episodeRecord.ok());
    EXPECT_EQ(episodeRecord->relativeImagePath(), "download/bikuben_3.jpg");
    EXPECT_EQ(episodeRecord->series(), std::optional<base::Value>(base::Value::dictionary()));
    EXPECT_EQ(episodeRecord->podcast(), podcast().originalDict());
    // The same ep said no before the download and has not been changed since, so its answer
    // follows the store and is not fixed when the episode is decoded.
    EXPECT_TRUE(ep.isDownloaded());
    EXPECT_EQ(consoleLines("Download: bikuben_3"), 0) << "a podcast start prints no such line";
}

TEST_F(DownloadManagerTest, TheRecordAndCoverTakeTheirNamesOverInsteadOfWritingThroughThem) {
    // Links at the item's names, to a file of someone else's.
    const std::string outside = home() + "/outside.txt";
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(outside, "keep"));
    base::FileSystem::createDirectories(folder());
    // Opening S1.json for writing in place would follow the link and overwrite outside.txt. The
    // file has to be put at that name as a new one, so that the link itself is replaced.
    std::filesystem::create_symlink(outside, file("S1.json"));
    std::filesystem::create_symlink(outside, file("S1.jpg"));
    server.answer("/download/S1.mp3", heldAudio());
    startProgramme(programme("S1"), cover());
    EXPECT_EQ(base::FileSystem::readFile(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(file("S1.json")));
    EXPECT_TRUE(SerializableMediaObject::fromJSONData(base::FileSystem::readFile(file("S1.json")).value_or("")).ok());
    EXPECT_TRUE(gfx::Image::contentsOfFile(file("S1.jpg")).image);
    // The held answer keeps the audio from arriving, so the record and the cover make two files. A
    // temporary one left behind would make it three.
    EXPECT_TRUE(base::FileSystem::contentsOfDirectory(folder()).size() == 2u) << "no temporary file is left";
}

TEST_F(DownloadManagerTest, ACompletionOnAWorkerChangesTheListOnlyOnTheMainThread) {
    // An item of the same id is listed already: the new one takes its place.
    writeRecord("W1", false);
    auto before = item("W1");
    // W1 is listed twice on purpose. The finished item must take the place of the first and push
    // out the second, which turns V0, W1, W1, X2 into V0, W1, X2.
    manager()->setDownloadedObjects({item("V0"), before, item("W1"), item("X2")});
    auto heard = observeList();
    const std::string temporary = home() + "/finished.part";
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(temporary, "new audio"));

    std::thread worker([&] { manager()->transferDidFinish("W1", temporary); });
    // The join makes sure the worker's part is over, while the main loop has not run since. What
    // is checked next is exactly the state between storing the file and changing the list.
    worker.join();
    EXPECT_EQ(base::FileSystem::readFile(file("W1.mp3")), "new audio") << "the file steps ran on the worker";
    EXPECT_FALSE(base::FileSystem::exists(temporary));
    EXPECT_TRUE(heard->empty()) << "nothing changed off the main thread";
    EXPECT_EQ(manager()->getDownloadedProgramWithProgramId("W1"), before);

    // Runs what the worker queued for the main thread; from here on the list holds the new item
    // and the observers have heard of it once.
    base::RunLoop::main().runPending();
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ(heard->back(), (std::vector<std::string>{"V0", "W1", "X2"}));
    auto now = manager()->getDownloadedProgramWithProgramId("W1");
    EXPECT_NE(now, before);
    EXPECT_EQ(now->fullMediaPath(), std::optional<std::string>(file("W1.mp3")));
}

TEST_F(DownloadManagerTest, AnAudioFileThatCannotBeStoredLeavesTheOldOneAndIsAFailure) {
    writeRecord("K1", true);
    write("K1.mp3", "the audio kept before");
    // Empties the list so that K1 counts as not downloaded. With K1 still listed, the clean-up
    // after a failure would spare its record and cover, as it does for F2 in the next test.
    manager()->setDownloadedObjects({});
    std::thread worker([&] { manager()->transferDidFinish("K1", home() + "/no-such-file.part"); });
    worker.join();
    base::RunLoop::main().runPending();
    // The old audio is still whole, so it is not removed before the new file is known to be
    // usable.
    EXPECT_EQ(base::FileSystem::readFile(file("K1.mp3")), "the audio kept before");
    EXPECT_FALSE(manager()->isDownloadedWithProgramId("K1"));
    EXPECT_FALSE(exists("K1.json") || exists("K1.jpg")) << "cleaned up as a failure";
}

TEST_F(DownloadManagerTest, AFailedTransferRemovesItsRecordAndCoverUnlessAListedItemHasTheId) {
    // A 503 answer still completes as an HTTP exchange, so the status code has to be judged for
    // this to count as a failure.
    server.answer("/download/F1.mp3", Answer::withStatus(503));
    startProgramme(programme("F1"), cover());
    ASSERT_TRUE(runUntil([&] { return !manager()->isDownloadingItemWithId("F1"); }, 10));
    EXPECT_FALSE(exists("F1.json") || exists("F1.jpg"));
    EXPECT_TRUE(manager()->downloadedObjects().empty());
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId("F1"), DownloadStatus::NotDownloaded);

    writeRecord("F2", true);
    // Listing F2 makes its files belong to a finished download. A late failure for the same id
    // must then leave record, cover and audio in place.
    manager()->setDownloadedObjects({item("F2")});
    std::thread worker([&] { manager()->transferDidFail("F2", nullptr, 500); });
    worker.join();
    base::RunLoop::main().runPending();
    EXPECT_TRUE(exists("F2.json") && exists("F2.jpg") && exists("F2.mp3")) << "they are the listed item's";
}

TEST_F(DownloadManagerTest, AStartOfAnIdThatDownloadsOrIsDownloadedIsRefused) {
    server.answer("/download/T1.mp3", heldAudio());
    auto first = startProgramme(programme("T1"));
    const auto written = base::FileSystem::readFile(file("T1.json"));
    // The record carries the time of its download, so after five seconds a second writing would
    // differ from the first. Without this step both could be the same bytes and the comparison
    // would prove nothing.
    advance(5);
    auto second = startProgramme(programme("T1"));
    EXPECT_EQ(base::FileSystem::readFile(file("T1.json")), written) << "the record is not written again";
    EXPECT_EQ(second->progress, 1) << "the second tap follows the running download";
    // Same object, not just equal numbers: the second start joins the running transfer, and logs
    // no second event.
    EXPECT_EQ(second->lastProgress, first->lastProgress);
    EXPECT_EQ(events(), std::vector<std::string>{"Series/Downloaded"});
    server.releaseHeldAnswers();
    ASSERT_TRUE(waitUntilListed("T1"));
    // The third start is meant to meet an item that is downloaded and no longer running, so the
    // transfer has to be over as well as listed.
    ASSERT_TRUE(runUntil([&] { return !manager()->isDownloadingItemWithId("T1"); }));
    auto third = startProgramme(programme("T1"));
    // For an item already downloaded neither callback comes, so a caller cannot count on hearing
    // back from each start.
    EXPECT_EQ(third->progress + third->cancels, 0);
    EXPECT_EQ(server.requestsFor("/download/T1.mp3").size(), 1u);
    EXPECT_EQ(ids(manager()->downloadedObjects()), std::vector<std::string>{"T1"});
}

TEST_F(DownloadManagerTest, AnUnknownLengthDownloadEndsAsDownloadedWithoutReachingOne) {
    Answer unsized = Answer::text(std::string(40'000, 'u'), "audio/mpeg");
    // A chunked answer states no length beforehand, so the total is unknown and the fraction
    // cannot be worked out from it.
    unsized.chunked = true;
    server.answer("/download/U1.mp3", unsized);
    auto heard = observeList();
    auto calls = startProgramme(programme("U1"));
    ASSERT_TRUE(calls->lastProgress);
    ASSERT_TRUE(waitUntilListed("U1"));
    // The item is listed although the fraction is still below 1.0. Anything that waits for a full
    // fraction to notice the end would miss this download; the list tells it.
    EXPECT_LT(calls->lastProgress->nativeProgress()->fractionCompleted(), 1.0);
    EXPECT_EQ(*heard, std::vector<std::vector<std::string>>{{"U1"}}) << "rows follow the list as well";
}

TEST_F(DownloadManagerTest, DeletingOneItemAsksAndThenRemovesItsFilesAndEveryEntryOfIt) {
    writeRecord("D1", true);
    // Deleting has to cope with a file that is not there and still remove the others and call the
    // completion.
    base::FileSystem::removeItem(file("D1.jpg"));  // never had a cover
    writeRecord("D2", true);
    auto unnamed = std::make_shared<OfflineMediaObject>();
    // Two entries for D1 surround an item without an id and another item. A deletion must take
    // both D1 entries and touch neither of the rest.
    manager()->setDownloadedObjects({item("D1"), unnamed, item("D2"), item("D1")});
    int completions = 0;
    manager()->deleteItemWithId("D1", "Eventyrtimen - 01.12.2026", [&] { ++completions; });
    settle();
    auto question = alertOnScreen();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    EXPECT_EQ(question->alertTitle(), std::nullopt);
    EXPECT_EQ(question->message(), std::optional<std::string>("Vil du slette Eventyrtimen - 01.12.2026?"));
    EXPECT_EQ(buttons(*question), (std::vector<std::string>{"Avbryt:cancel", "Slett:destructive"}));
    EXPECT_TRUE(question->popoverPresentationController().hasAnchor());
    press("Avbryt");
    // Declining does not call the completion, so a caller hears only of a deletion that was
    // carried out.
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(exists("D1.mp3") && exists("D1.json"));
    EXPECT_EQ(manager()->downloadedObjects().size(), 4u);

    auto heard = observeList();
    manager()->deleteItemWithId("D1", "Eventyrtimen - 01.12.2026", [&] { ++completions; });
    settle();
    press("Slett");
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(exists("D1.mp3") || exists("D1.json"));
    EXPECT_TRUE(exists("D2.mp3") && exists("D2.json") && exists("D2.jpg"));
    // The observers hear a single change in which both entries are gone, not one change for each.
    EXPECT_EQ(*heard, (std::vector<std::vector<std::string>>{{"<none>", "D2"}}));
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId("D1"), DownloadStatus::NotDownloaded);
}

TEST_F(DownloadManagerTest, DeletingEverythingEmptiesTheFolderAndTheListWhileDownloadsGoOn) {
    // 2.6 million bytes appear as 3 MB in the question, where cutting off the fraction would give
    // 2. The record, the cover and the files of RUN1 are too small to matter.
    write("A.mp3", std::string(2'600'000, 'a'));
    // Passing true here would overwrite the large audio file just written with a few bytes, as the
    // helper uses the same name A.mp3.
    writeRecord("A", false);
    manager()->setDownloadedObjects({item("A")});
    server.answer("/download/RUN1.mp3", heldAudio("late audio"));
    startProgramme(programme("RUN1"));
    int completions = 0;
    manager()->deleteAllDownloadedContentOnComplete([&] { ++completions; });
    settle();
    auto question = alertOnScreen();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message(), std::optional<std::string>("Vil du slette alt nedlastet innhold? (3 MB)"));
    EXPECT_EQ(buttons(*question), (std::vector<std::string>{"Avbryt:cancel", "Slett:destructive"}));
    EXPECT_TRUE(question->popoverPresentationController().hasAnchor());
    press("Slett");
    EXPECT_EQ(completions, 1);
    // The record of the running RUN1 goes with the rest, and that is what decides its fate below:
    // without a record there is nothing to make a listed item from.
    EXPECT_TRUE(base::FileSystem::contentsOfDirectory(folder()).empty());
    EXPECT_TRUE(manager()->downloadedObjects().empty());
    EXPECT_EQ(events(), (std::vector<std::string>{"Series/Downloaded", "Settings/Delete-all-downloaded-episodes"}));
    EXPECT_TRUE(manager()->isDownloadingItemWithId("RUN1")) << "running downloads are not cancelled";

    // It ends with its audio in the folder and, its record gone, unlisted.
    server.releaseHeldAnswers();
    ASSERT_TRUE(runUntil([&] { return !manager()->isDownloadingItemWithId("RUN1"); }, 10));
    EXPECT_EQ(base::FileSystem::readFile(file("RUN1.mp3")), "late audio");
    EXPECT_TRUE(manager()->downloadedObjects().empty());

    manager()->deleteAllDownloadedContentOnComplete([] {});
    settle();
    // The first round removes the audio that RUN1 left without a record. The second question is
    // then asked about an empty folder, so the size falls to 0 MB.
    press("Slett");
    manager()->deleteAllDownloadedContentOnComplete([] {});
    settle();
    EXPECT_EQ(alertOnScreen()->message(), std::optional<std::string>("Vil du slette alt nedlastet innhold? (0 MB)"));
}

TEST_F(DownloadManagerTest, CancellingHoldsTheDownloadAndAsksWhetherToCancelOrResume) {
    Answer slow = Answer::text(std::string(400'000, 's'), "audio/mpeg");
    // 400,000 bytes in pieces of 8,192 make 49 pieces with a pause of 0.02 for each. The transfer
    // is thus still under way, with data coming in, when the test holds and resumes it.
    slow.chunkSize = 8 * 1024;
    slow.chunkDelay = 0.02;
    server.answerOthers([slow](const TestHttpServer::Request&) { return slow; });
    auto program = ProgramDO::createFromDictionary(
        base::Dictionary{{"id", "C1"}, {"title", "Eventyrtimen"}, {"episodeNumberOrDate", "01.12.2026"}});
    ASSERT_EQ(program->programId(), std::optional<std::string>("C1"));
    const auto ep = episode(server.url("/podcast/bikuben_4.mp3"), "Sverming");
    struct Case {
        std::string name;
        std::string id;
        // Programme and episode are cancelled through different methods. Wrapping each call in a
        // function that takes just the completion lets both go through the same steps.
        std::function<void(std::function<void()>)> cancel;
        std::string message;
    };
    test::forEachRow(
        std::vector<Case>{
            {"programme", "C1",
             [&](std::function<void()> done) { manager()->cancelDownloadWithProgram(program, std::move(done)); },
             "Vil du avbryte nedlastingen av Eventyrtimen Tirsdag 01.12?"},
            {"podcast episode", "bikuben_4",
             [&](std::function<void()> done) { manager()->cancelDownloadWithPodcastEpisode(ep, std::move(done)); },
             "Vil du avbryte nedlastingen av Sverming Tirsdag 01.12?"},
        },
        [&](const Case& c) {
            // Both starts are given a cover, so that the check at the end covers the removal of
            // record and image alike.
            if (c.id == "C1") startProgramme(programme("C1", "/C1.mp3"), cover());
            else startEpisode(ep, cover());
            ASSERT_EQ(manager()->downloader()->state(c.id), State::Running);
            int callbacks = 0;
            c.cancel([&] { ++callbacks; });
            settle();
            // The transfer is suspended as soon as the question is put, before any button is
            // pressed, so it cannot finish behind the open sheet.
            EXPECT_EQ(manager()->downloader()->state(c.id), State::Suspended) << "held while the question stands";
            auto question = alertOnScreen();
            ASSERT_TRUE(question);
            EXPECT_EQ(question->message(), std::optional<std::string>(c.message));
            EXPECT_EQ(buttons(*question), (std::vector<std::string>{"Avbryt nedlastingen:destructive",
                                                                    "Fortsett nedlastingen:cancel"}));
            EXPECT_TRUE(question->popoverPresentationController().hasAnchor());
            press("Fortsett nedlastingen");
            // The callback reports a real cancellation only. After resuming, the same transfer
            // runs on, and the question can be asked again.
            EXPECT_EQ(callbacks, 0) << "the button keeps its downloading state";
            EXPECT_EQ(manager()->downloader()->state(c.id), State::Running);

            c.cancel([&] { ++callbacks; });
            settle();
            press("Avbryt nedlastingen");
            // One call after two questions: the first was answered with resume and added none.
            EXPECT_EQ(callbacks, 1);
            EXPECT_FALSE(manager()->isDownloadingItemWithId(c.id));
            EXPECT_FALSE(exists(c.id + ".json") || exists(c.id + ".jpg"));
            EXPECT_EQ(manager()->downloadStatusEnumWithProgramId(c.id), DownloadStatus::NotDownloaded);
        });
    // A programme without an id: no question.
    manager()->cancelDownloadWithProgram(ProgramDO::createFromDictionary(base::Dictionary{}), [] {});
    settle();
    EXPECT_FALSE(alertOnScreen());
}

}  // namespace
}  // namespace radio
