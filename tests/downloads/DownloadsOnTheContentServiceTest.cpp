/*
 * Runs DownloadManager against the content service of the test base class, both undisturbed and
 * with faults laid on chosen paths. The setup decodes one podcast and its episodes; the tests
 * start downloads from them and poll the manager until these have ended. As a download that is no
 * longer under way may have succeeded or failed, the files, the list of downloads or the progress
 * values then tell which it was.
 */
#include "downloads/DownloadManager.h"

#include "core/PodcastDO.h"
#include "core/PodcastEpisodeDO.h"
#include "downloads/OfflineMediaObject.h"

#include "base/FileSystem.h"
#include "base/JsonDecoder.h"
#include "gfx/Image.h"
#include "support/LocalContentService.h"
#include "transfer/Session.h"

namespace radio {
namespace {

using State = transfer::Session::State;

// Podcast episodes downloaded from the content service, through its faults.
class DownloadsOnTheContentServiceTest : public test::LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        auto answer = endpoint("/radio/catalog/podcast/lydlabben");
        ASSERT_EQ(answer.status, 200);
        auto decoded = base::JsonDecoder::decode<PodcastDO>(answer.json);
        ASSERT_TRUE(decoded.ok());
        podcast_ = decoded.value();
        ASSERT_TRUE(podcast_->episodes() && podcast_->episodes()->episodes());
        episodes_ = *podcast_->episodes()->episodes();
        // The tests index up to the sixth episode, and the queue test needs one more than the five
        // that run at once. A failed assertion here keeps the test body from running.
        ASSERT_GE(episodes_.size(), 6u);
    }

    static const std::shared_ptr<DownloadManager>& manager() { return DownloadManager::shared(); }
    static std::string link(const PodcastEpisodeDO& e) { return *e.downloadables()->front().audio()->urlString(); }
    static std::string pathOf(const std::string& url) { return url.substr(url.find('/', url.find("//") + 2)); }
    static std::shared_ptr<const gfx::Image> cover() { return gfx::Image::filled(4, 4, gfx::Pixel{10, 80, 200, 255}); }
    static std::vector<std::string> folder() {
        return base::FileSystem::contentsOfDirectory(DownloadManager::downloadFolderPath());
    }

    // Starts the episode's download and follows its progress.
    std::shared_ptr<std::vector<double>> download(const PodcastEpisodeDO& e) {
        // Shared with the callbacks, which can go on adding values after this function has
        // returned, even if the caller drops the result.
        auto seen = std::make_shared<std::vector<double>>();
        manager()->downloadWithPodcast(
            *podcast_, e, nullptr,
            [seen](const std::shared_ptr<transfer::TransferProgress>& p) {
                if (p) p->nativeProgress()->fractionCompletedValues().subscribe([seen](double f) { seen->push_back(f); });
            },
            [] {});
        return seen;
    }
    bool waitUntilEnded(const std::string& id, double seconds = 30) {
        return runUntil([&] { return !manager()->isDownloadingItemWithId(id); }, seconds);
    }

    std::optional<PodcastDO> podcast_;
    std::vector<PodcastEpisodeDO> episodes_;
};

TEST_F(DownloadsOnTheContentServiceTest, AnEpisodeIsDownloadedWholeAndListed) {
    const auto& e = episodes_.front();
    const auto served = get(link(e), 30);
    ASSERT_EQ(served.status, 200);
    ASSERT_GT(served.body.size(), 1'000'000u);
    auto seen = download(e);
    ASSERT_TRUE(waitUntilEnded(e.elementId()));
    auto item = manager()->getDownloadedProgramWithProgramId(e.elementId());
    ASSERT_TRUE(item);
    // Compared inside EXPECT_TRUE so that a mismatch does not print over a million bytes.
    EXPECT_TRUE(base::FileSystem::readFile(*item->fullMediaPath()) == served.body) << "the bytes the service serves";
    ASSERT_TRUE(item->podcast());
    EXPECT_EQ(item->titleString(), e.titles().title().value_or(""));
    ASSERT_FALSE(seen->empty());
    EXPECT_EQ(seen->back(), 1.0);
}

TEST_F(DownloadsOnTheContentServiceTest, ADownloadCutOffIsResumedWithARangeRequest) {
    const auto& e = episodes_[1];
    // Fetched before the fault is laid: with "times" at 1, this request would otherwise use it up
    // and the download would run uncut.
    const auto served = get(link(e), 30);
    ASSERT_EQ(served.status, 200);
    layFault(R"({"path": ")" + pathOf(link(e)) + R"(", "truncateAfter": 300000, "times": 1})");
    auto seen = download(e);
    ASSERT_TRUE(waitUntilEnded(e.elementId()));
    auto item = manager()->getDownloadedProgramWithProgramId(e.elementId());
    ASSERT_TRUE(item);
    EXPECT_TRUE(base::FileSystem::readFile(*item->fullMediaPath()) == served.body);
    EXPECT_EQ(get("/control/faults").json["faults"].size(), 0u) << "the fault cut the first request off";
    // Had it fetched everything again, the fraction would have fallen back.
    EXPECT_TRUE(std::is_sorted(seen->begin(), seen->end()));
    EXPECT_EQ(seen->back(), 1.0);
}

TEST_F(DownloadsOnTheContentServiceTest, ARefusedOrTruncatedDownloadFailsAndLeavesNoFiles) {
    for (const std::string& fault : {std::string(R"("status": 503)"), std::string(R"("truncateAfter": 200000)")}) {
        // Each fault gets an episode of its own, the third for the 503 and the fourth for the
        // truncation, so a fault laid in the first round does not match the path of the second.
        const auto& e = episodes_[fault.find("503") != std::string::npos ? 2 : 3];
        layFault(R"({"path": ")" + pathOf(link(e)) + R"(", )" + fault + "}");
        manager()->downloadWithPodcast(*podcast_, e, cover(), [](const auto&) {}, [] {});
        // Read before anything waits: the record and the cover are there as soon as the download
        // has started, and the audio is not in the folder yet.
        EXPECT_EQ(folder().size(), 2u) << fault << ": the record and cover while it runs";
        ASSERT_TRUE(waitUntilEnded(e.elementId())) << fault;
        EXPECT_EQ(folder(), std::vector<std::string>{}) << fault;
        EXPECT_FALSE(manager()->isDownloadedWithProgramId(e.elementId()));
    }
}

TEST_F(DownloadsOnTheContentServiceTest, SixDownloadsAtOnceRunFiveAndQueueOne) {
    // Each answer waits a second, so that all are under way together.
    layFault(R"({"path": "/podcast/audio/lydlabben/*", "delay": 1})");
    for (std::size_t i = 0; i < 6; ++i) download(episodes_[i]);
    const auto& downloader = manager()->downloader();
    EXPECT_EQ(downloader->count(State::Running), 5u);
    EXPECT_EQ(downloader->count(State::Waiting), 1u);
    EXPECT_EQ(downloader->state(episodes_[5].elementId()), State::Waiting);
    // A queued download counts as in progress, though its session state is still Waiting.
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId(episodes_[5].elementId()), DownloadStatus::InProgress);
    ASSERT_TRUE(runUntil([&] { return manager()->downloadedObjects().size() == 6; }, 60));
    // The sixth starts only when one of the five has ended and then meets the same delay of a
    // second, so it comes last in the list.
    EXPECT_EQ(manager()->downloadedObjects().back()->id(), std::optional<std::string>(episodes_[5].elementId()))
        << "the queued one ends last";
}

}  // namespace
}  // namespace radio
