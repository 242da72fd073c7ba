/*
 * Loads assets from a local HTTP server and from files, and checks what can be read from them
 * afterwards: kind, duration, variants and errors. An asset is made from an address, asked for
 * keys, and answers for each key with a status once its completion has run on the loop. The server
 * also records its requests, which shows how much was fetched and what was never asked for.
 * Failures from the transfer, the parser and the file system all come out as the error of the key.
 * The last test steers loading itself, with forced errors, a delay and cancelling.
 */
#include "media/MediaError.h"
#include "media/MediaSimulation.h"
#include "media/URLAsset.h"

#include "net/HttpError.h"
#include "net/URL.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include "MediaSamples.h"
#include "support/TableRows.h"

namespace {

using media::URLAsset;
using radio::test::TestHttpServer;
using Answer = TestHttpServer::Answer;

class URLAssetTest : public radio::test::RadioTest {
protected:
    // Loads "playable" and waits for the completion, which must run once.
    std::shared_ptr<URLAsset> load(const std::string& url) {
        // The counter is shared with the completion, so a call that comes after this method has
        // returned still writes to live memory. The check for exactly one call covers those made
        // up to the end of the wait.
        auto asset = URLAsset::make(url);
        auto calls = std::make_shared<int>(0);
        asset->loadValuesAsynchronously({URLAsset::kPlayableKey, URLAsset::kDurationKey}, [calls] { ++*calls; });
        EXPECT_TRUE(runUntil([&] { return *calls > 0; })) << url;
        EXPECT_EQ(*calls, 1) << url;
        return asset;
    }

    // Expects the load to have failed and hands back the error, which may be null if the asset
    // gave none; callers that go on to read it check it first or rely on there being one.
    static base::ErrorPtr keyError(const std::shared_ptr<URLAsset>& asset) {
        base::ErrorPtr error;
        EXPECT_EQ(asset->statusOfValueForKey(URLAsset::kPlayableKey, &error), URLAsset::KeyStatus::Failed);
        EXPECT_FALSE(asset->isPlayable());
        return error;
    }

    TestHttpServer server;
};

TEST_F(URLAssetTest, PlaylistsAndAudioFilesGiveTheirKindAndDuration) {
    server.answer("/live.m3u8", Answer::text(media_samples::mediaPlaylist(60, 10, false, 1000,
                                                                          "2026-12-02T10:50:00Z"),
                                             "application/vnd.apple.mpegurl"));
    server.answer("/vod.m3u8", Answer::text(media_samples::mediaPlaylist(359, 10.0, true) +
                                            std::string()));  // 3590 s
    // A sample frame lasts 24 ms, so 2500 frames give 60 s, 500 give 12 s and 1250 give 30 s. The
    // 300 KiB tag in the third file must not be counted as sound.
    server.answer("/cbr.mp3", Answer::text(media_samples::mp3(2500), "audio/mpeg"));             // 60 s
    server.answer("/vbr.mp3", Answer::text(media_samples::mp3(500, true), "audio/mpeg"));        // 12 s
    server.answer("/tagged.mp3", Answer::text(media_samples::mp3(1250, false, 300 * 1024), "audio/mpeg"));  // 30 s
    server.answer("/tone.wav", Answer::text(media_samples::wav(44100 * 3, 44100), "audio/wav"));

    struct Case {
        std::string path;
        URLAsset::Kind kind;
        media::Time duration;
    } cases[] = {
        {"/live.m3u8", URLAsset::Kind::LiveStream, media::Time::indefinite()},
        {"/vod.m3u8", URLAsset::Kind::OnDemandStream, media::Time(3590, 1)},
        {"/cbr.mp3", URLAsset::Kind::AudioFile, media::Time(60, 1)},
        {"/vbr.mp3", URLAsset::Kind::AudioFile, media::Time(12, 1)},
        {"/tagged.mp3", URLAsset::Kind::AudioFile, media::Time(30, 1)},
        {"/tone.wav", URLAsset::Kind::AudioFile, media::Time(3, 1)},
    };
    for (const auto& c : cases) {
        auto asset = load(server.url(c.path));
        base::ErrorPtr error;
        EXPECT_EQ(asset->statusOfValueForKey(URLAsset::kDurationKey, &error), URLAsset::KeyStatus::Loaded) << c.path;
        // The message is built only if the expectation fails, so a null error is not read here.
        EXPECT_FALSE(error) << c.path << ": " << error->description();
        EXPECT_TRUE(asset->isPlayable()) << c.path;
        EXPECT_EQ(asset->kind(), c.kind) << c.path;
        EXPECT_EQ(asset->duration(), c.duration) << c.path << " " << asset->duration().seconds();
    }
    // Audio files are read by their head, with the file's length from the range answer.
    auto head = server.requestsFor("/cbr.mp3");
    // One request is enough even for this file of 2500 frames, which is longer than the 262144
    // bytes asked for. Its duration therefore depends on the full length, not on the bytes
    // received.
    ASSERT_EQ(head.size(), 1u);
    EXPECT_EQ(head[0].header("Range"), "bytes=0-262143");
    EXPECT_EQ(server.requestsFor("/tagged.mp3").size(), 2u);  // its tag is larger than the first head

    auto live = load(server.url("/live.m3u8"));
    const auto& playlist = *live->mediaPlaylist();
    EXPECT_EQ(playlist.mediaSequence(), 1000);
    // The playlist dates its first segment 10:50:00, which is 1796208600. The last of 60 segments
    // starts 59 times 10 s later, hence the 590.
    EXPECT_EQ(playlist.segments().back().programDate->timeIntervalSince1970(), 1796208600.0 + 590);
    EXPECT_EQ(live->loadedDate(), now());
}

TEST_F(URLAssetTest, AMasterPlaylistIsReadWithItsFirstVariant) {
    server.answer("/master.m3u8", Answer::text(media_samples::masterPlaylist(
                                      {{128000, "mid/index.m3u8"}, {64000, "low/index.m3u8"}, {256000, "high/index.m3u8"}})));
    server.answer("/mid/index.m3u8", Answer::text(media_samples::mediaPlaylist(30, 10, false)));

    // The query belongs to the master's address only: the variants' relative addresses are
    // resolved against its path, as the address of the high variant shows below.
    auto asset = load(server.url("/master.m3u8?b=0-100"));
    ASSERT_TRUE(asset->isPlayable());
    EXPECT_EQ(asset->kind(), URLAsset::Kind::LiveStream);
    auto variants = asset->variants();
    ASSERT_EQ(variants.size(), 3u);
    // The variants come out sorted by bandwidth, while the playlist lists 128000 first. The one
    // that is read is still the first as listed, so position 0 here is not the variant that was
    // loaded.
    EXPECT_EQ(variants[0].bandwidth, 64000);
    EXPECT_EQ(variants[1].bandwidth, 128000);
    EXPECT_EQ(variants[2].bandwidth, 256000);
    EXPECT_EQ(variants[2].uri, server.url("/high/index.m3u8"));
    EXPECT_EQ(asset->mediaPlaylist()->segments().size(), 30u);
    EXPECT_EQ(server.requestsFor("/mid/index.m3u8").size(), 1u);
    EXPECT_TRUE(server.requestsFor("/low/index.m3u8").empty());
}

TEST_F(URLAssetTest, LocalFilesAreReadByPathAndByFileURL) {
    // The name has a space in it, so the plain path and the file URL spell it differently and must
    // still reach the same file.
    auto mp3 = base::FileSystem::join(home(), "Documents/download/episode 1.mp3");
    ASSERT_TRUE(base::FileSystem::createDirectories(base::FileSystem::deletingLastPathComponent(mp3)));
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(mp3, media_samples::mp3(1000)));
    auto byPath = load(mp3);
    EXPECT_EQ(byPath->duration(), media::Time(24, 1));
    // The length is in bytes: 1000 frames of 384 bytes, which at 24 ms each are the 24 s above.
    EXPECT_EQ(byPath->audioFile()->length, 384000);
    auto byURL = load(net::URL::fileURLWithPath(mp3)->absoluteString());
    EXPECT_EQ(byURL->duration(), media::Time(24, 1));
}

TEST_F(URLAssetTest, WhatCannotBeFetchedOrReadIsAKeyError) {
    server.answer("/missing.m3u8", Answer::withStatus(404));
    Answer cut = Answer::text(media_samples::mediaPlaylist(100, 10, true));
    // The answer breaks off after 300 bytes. That must be reported as a lost connection, not as a
    // short playlist that happens to parse.
    cut.truncateAfter = 300;
    server.answer("/cut-transfer.m3u8", cut);
    // This one arrives whole, but its text ends after the line that announces a segment, with no
    // address following, so here the parser is the one to fail.
    server.answer("/cut-text.m3u8", Answer::text("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n"));
    server.answer("/page.m3u8", Answer::text("<html><body>Maintenance</body></html>", "text/html"));
    // The master itself is fine, and its one variant has no answer on the server. The asset fails
    // with the 404 of the variant, since without that playlist there is nothing to play.
    server.answer("/master-of-nothing.m3u8", Answer::text(media_samples::masterPlaylist({{1000, "gone.m3u8"}})));

    struct Case {
        std::string url;
        std::string domain;
        long code;
    } cases[] = {
        {server.url("/missing.m3u8"), net::HttpError::kStatusErrorDomain, 404},
        {server.url("/cut-transfer.m3u8"), net::HttpError::kErrorDomain, net::HttpError::NetworkConnectionLost},
        {server.url("/cut-text.m3u8"), media::MediaError::kErrorDomain, media::MediaError::MalformedPlaylist},
        {server.url("/page.m3u8"), media::MediaError::kErrorDomain, media::MediaError::NotMedia},
        {server.url("/master-of-nothing.m3u8"), net::HttpError::kStatusErrorDomain, 404},
        {base::FileSystem::join(home(), "none.mp3"), media::MediaError::kErrorDomain, media::MediaError::FileNotFound},
        {"ftp://127.0.0.1/a.mp3", media::MediaError::kErrorDomain, media::MediaError::UnsupportedURL},
        {"", media::MediaError::kErrorDomain, media::MediaError::UnsupportedURL},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        auto asset = load(c.url);
        auto error = keyError(asset);
        ASSERT_TRUE(error) << c.url;
        EXPECT_EQ(error->domain(), c.domain) << c.url << ": " << error->description();
        EXPECT_EQ(error->code(), c.code) << c.url << ": " << error->description();
        EXPECT_FALSE(asset->duration().isValid()) << c.url;
    });

    // An unknown key has its status and error as soon as the call returns, although the completion
    // still comes later through the loop. The missing playlist plays no part in that error.
    auto asset = URLAsset::make(server.url("/missing.m3u8"));
    bool done = false;
    asset->loadValuesAsynchronously({"tracks"}, [&] { done = true; });
    base::ErrorPtr error;
    EXPECT_EQ(asset->statusOfValueForKey("tracks", &error), URLAsset::KeyStatus::Failed);
    EXPECT_EQ(error->code(), media::MediaError::UnknownKey);
    EXPECT_FALSE(done);  // never inside the call
    ASSERT_TRUE(runUntil([&] { return done; }));
}

TEST_F(URLAssetTest, TestsCanFailOrSlowALoadAndCancelOne) {
    server.answer("/a.m3u8", Answer::text(media_samples::mediaPlaylist(3, 10, true)));
    server.answer("/b.m3u8", Answer::text(media_samples::mediaPlaylist(3, 10, true)));

    // The forced error applies to addresses that match the second argument, and takes the place of
    // the request: the server sees none for a.m3u8, while b.m3u8 loads as usual. Passing null
    // below ends it.
    media::MediaSimulation::failAssetLoads(base::Error::make("Test", 7, "no stream today"), "/a.m3u8");
    EXPECT_EQ(keyError(load(server.url("/a.m3u8")))->code(), 7);
    EXPECT_TRUE(server.requestsFor("/a.m3u8").empty());
    EXPECT_TRUE(load(server.url("/b.m3u8"))->isPlayable());
    media::MediaSimulation::failAssetLoads(nullptr);

    media::MediaSimulation::setAssetLoadDelay(2.5);
    auto slow = URLAsset::make(server.url("/a.m3u8"));
    bool done = false;
    slow->loadValuesAsynchronously({URLAsset::kPlayableKey}, [&] { done = true; });
    // The clock may be moved only once the answer has been asked for and a timer is waiting.
    // Advancing earlier would spend the 2.4 s before the delay had started, and the load would
    // then end later than expected.
    ASSERT_TRUE(runUntil([&] { return !server.requestsFor("/a.m3u8").empty() && base::RunLoop::main().scheduledTimerCount() > 0; }));
    advance(2.4);
    EXPECT_FALSE(done);
    // Together with the 2.4 s this makes exactly the 2.5 s of delay, and the loaded date is the
    // moment the delay ends, not the moment of the request.
    advance(0.1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(slow->isPlayable());
    EXPECT_EQ(slow->loadedDate(), now());

    auto cancelled = URLAsset::make(server.url("/b.m3u8"));
    int calls = 0;
    cancelled->loadValuesAsynchronously({URLAsset::kPlayableKey}, [&] { ++calls; });
    // Cancelling settles the status at once, yet the completion is still owed, unlike a cancelled
    // transfer of the HTTP client, which delivers nothing.
    cancelled->cancelLoading();
    EXPECT_EQ(cancelled->statusOfValueForKey(URLAsset::kPlayableKey), URLAsset::KeyStatus::Cancelled);
    ASSERT_TRUE(runUntil([&] { return calls > 0; }));
    // The delay of 2.5 s is still set, so 5 s carry the clock past the point where the load would
    // have ended. It must neither call back again nor make the asset playable.
    advance(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(cancelled->isPlayable());
}

}  // namespace
