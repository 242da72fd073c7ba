/*
 * Parses playlist text and checks the resulting model or the error that takes its place. A parse
 * result carries a playlist or an error, and ok() tells which, so the tests look at it before
 * using either. Master playlists are checked for address resolution and ordering by bandwidth,
 * media playlists for the numbers, dates and durations worked out for their segments. Broken input
 * runs through a table that pairs each text with its expected code.
 */
#include "media/HLSPlaylist.h"
#include "media/MediaError.h"

#include "support/RadioTest.h"

#include <limits>

#include "MediaSamples.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

namespace {

using media::HLSPlaylist;

// The three variants cover a relative, an absolute and a root-relative address. For the relative
// one, the base loses its query and its last path part, "master.m3u8?b=0-100", before
// "high/index.m3u8" is appended; the root-relative one keeps only the scheme, host and port.
TEST(HLSPlaylistTest, AMasterPlaylistListsItsVariantsWithResolvedAddresses) {
    auto text = media_samples::masterPlaylist({{192000, "high/index.m3u8"},
                                               {64000, "https://cdn.example/low.m3u8"},
                                               {128000, "/mid/index.m3u8"}});
    auto r = HLSPlaylist::parse(text, "http://127.0.0.1:9/live/yox1/master.m3u8?b=0-100");
    ASSERT_TRUE(r.ok()) << r.error->description();
    EXPECT_EQ(r.playlist->kind(), HLSPlaylist::Kind::Master);
    ASSERT_EQ(r.playlist->variants().size(), 3u);
    EXPECT_EQ(r.playlist->variants()[0].uri, "http://127.0.0.1:9/live/yox1/high/index.m3u8");
    // The quoted value contains a comma, so attributes cannot simply be split at commas.
    EXPECT_EQ(r.playlist->variants()[0].codecs, "mp4a.40.2,mp4a.40.5");
    // Sorted from the lowest bandwidth up, unlike variants(), which keeps the order of the text.
    auto byBandwidth = r.playlist->variantsByBandwidth();
    EXPECT_EQ(byBandwidth[0].bandwidth, 64000);
    EXPECT_EQ(byBandwidth[0].uri, "https://cdn.example/low.m3u8");
    EXPECT_EQ(byBandwidth[1].uri, "http://127.0.0.1:9/mid/index.m3u8");
    EXPECT_EQ(byBandwidth[2].bandwidth, 192000);
}

TEST(HLSPlaylistTest, AMediaPlaylistNumbersAndDatesItsSegments) {
    // The helper writes segments 500 to 502 of ten seconds each and no end tag, which makes the
    // playlist live; the appended lines add a fourth segment with its own date.
    auto text = media_samples::mediaPlaylist(3, 10, false, 500, "2026-12-02T12:00:00.000+01:00") +
                "#EXT-X-DISCONTINUITY\n#EXT-X-PROGRAM-DATE-TIME:2026-12-02T11:30:00Z\n#EXTINF:9.5,Title, with comma\n"
                "late.aac\n";
    auto r = HLSPlaylist::parse(text, "http://h/live/index.m3u8");
    ASSERT_TRUE(r.ok()) << r.error->description();
    const auto& p = *r.playlist;
    EXPECT_EQ(p.kind(), HLSPlaylist::Kind::Media);
    EXPECT_TRUE(p.isLive());
    EXPECT_EQ(p.targetDuration(), 10);
    EXPECT_EQ(p.mediaSequence(), 500);
    ASSERT_EQ(p.segments().size(), 4u);
    // Three times 10 plus 9.5.
    EXPECT_DOUBLE_EQ(p.totalDuration(), 39.5);
    EXPECT_EQ(p.segments()[0].uri, "http://h/live/seg500.aac");
    EXPECT_EQ(p.segments()[2].sequenceNumber, 502);
    // 12:00 at +01:00 is 11:00 UTC; later segments follow by their durations.
    EXPECT_EQ(p.segments()[0].programDate->timeIntervalSince1970(), 1796209200.0);
    // Two segments of ten seconds come before it, hence 20 seconds after the first date.
    EXPECT_EQ(p.segments()[2].programDate->timeIntervalSince1970(), 1796209220.0);
    EXPECT_TRUE(p.segments()[3].discontinuity);
    // Only the first comma ends the duration; later ones belong to the title.
    EXPECT_EQ(p.segments()[3].title, "Title, with comma");
    // Its own date tag, 11:30 UTC, replaces the running sum, which would have given 1796209230.
    EXPECT_EQ(p.segments()[3].programDate->timeIntervalSince1970(), 1796211000.0);

    auto vod = HLSPlaylist::parse("#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:6,\na.ts\n",
                                  "http://h/v.m3u8");
    ASSERT_TRUE(vod.ok());
    EXPECT_FALSE(vod.playlist->isLive());  // of type VOD, even without its end tag yet
}

TEST(HLSPlaylistTest, BrokenOrForeignTextIsAnErrorValue) {
    // The codes separate three cases: text without the #EXTM3U opening is not media, text that
    // opens properly but breaks a rule is malformed, and a well-formed playlist without segments
    // is empty. The name identifies the row when a check fails.
    struct Case {
        const char* name;
        std::string text;
        media::MediaError::Code code;
    } cases[] = {
        {"HTML", "<html><body>Not found</body></html>", media::MediaError::NotMedia},
        {"empty", "", media::MediaError::NotMedia},
        {"cut after EXTINF", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nseg0.aac\n#EXTINF:10,\n",
         media::MediaError::MalformedPlaylist},
        {"cut inside a tag", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:1", media::MediaError::MalformedPlaylist},
        {"no target duration", "#EXTM3U\n#EXTINF:10,\nseg0.aac\n", media::MediaError::MalformedPlaylist},
        {"bad duration", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:ten,\nseg0.aac\n",
         media::MediaError::MalformedPlaylist},
        {"variant without bandwidth", "#EXTM3U\n#EXT-X-STREAM-INF:CODECS=\"a\"\nx.m3u8\n",
         media::MediaError::MalformedPlaylist},
        {"master and media mixed", "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1\nx.m3u8\n#EXTINF:1,\ny.aac\n",
         media::MediaError::MalformedPlaylist},
        {"URI without EXTINF", "#EXTM3U\n#EXT-X-TARGETDURATION:10\nseg0.aac\n", media::MediaError::MalformedPlaylist},
        {"no segments", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-ENDLIST\n", media::MediaError::EmptyPlaylist},
        {"a segment numbered beyond 2^63 - 1", radio::test::corpusFile("hls/sequence-at-int64-max.m3u8"),
         media::MediaError::MalformedPlaylist},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        auto r = HLSPlaylist::parse(c.text, "http://h/p.m3u8");
        // Inside the lambda a failed ASSERT leaves only that call, before the error is
        // dereferenced below.
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_FALSE(r.playlist) << c.name;
        EXPECT_EQ(r.error->domain(), media::MediaError::kErrorDomain) << c.name;
        EXPECT_EQ(r.error->code(), c.code) << c.name;
    });
}

// The counterpart to the table's last row: 2^63 - 1 is itself a valid number. With a single
// segment no higher one is needed, so the parser must not reject the playlist for the number that
// would come next.
TEST(HLSPlaylistTest, TheLargestMediaSequenceNumbersOneSegment) {
    auto r = HLSPlaylist::parse("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXT-X-MEDIA-SEQUENCE:9223372036854775807\n"
                                "#EXTINF:10,\nlast.aac\n",
                                "http://h/p.m3u8");
    ASSERT_TRUE(r.ok()) << r.error->description();
    EXPECT_EQ(r.playlist->segments().back().sequenceNumber, std::numeric_limits<long long>::max());
}

}  // namespace
