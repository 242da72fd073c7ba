// The silent renderer against the content service, in real time: what is
// really fetched and decoded moves the play head. Each case plays for a few
// seconds of wall time (the longest for ten).
#include "media/MediaSimulation.h"
#include "media/Player.h"

#include "fixtures/CatalogueTime.h"
#include "fixtures/SampleCatalogue.h"
#include "fixtures/Schedule.h"
#include "fixtures/StreamVoices.h"
#include "fixtures/ToneMp3.h"

#include "base/Date.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"

#include "support/LocalContentService.h"
#include "support/TableRows.h"
#include "support/TestHttpServer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {

using media::Player;
using media::PlayerItem;
using media::Time;
using radio::fixtures::ToneMp3;
using TestHttpServerAnswer = radio::test::TestHttpServer::Answer;

// These tests run the main loop on the real clock: the renderer is measured
// against the time that passes.
double wallClock() { return base::Date::now().timeIntervalSince1970(); }

// The strength of one frequency in the samples (Goertzel).
double strength(const std::vector<float>& samples, int rate, double frequency) {
    // Each step folds one sample into two running values, a the newest and b the one before, and c
    // is the fixed factor 2·cos(w) for a frequency that turns by w radians a sample. The whole
    // signal is read once and nothing else is stored.
    double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w), a = 0, b = 0;
    for (float x : samples) {
        double next = x + c * a - b;
        b = a;
        a = next;
    }
    // The sum under the root is the squared magnitude at that frequency. Rounding can push it a
    // little below zero, hence the clamp before the root. Multiplying by 2/N makes a steady sine
    // of amplitude A come out as about A, so results compare directly with sample values. The
    // vector must not be empty, since its size is the divisor.
    return std::sqrt(std::max(0.0, a * a + b * b - c * a * b)) * 2 / static_cast<double>(samples.size());
}

// Plays items through the silent renderer on the real clock. Tests build an item with item(), hand
// it to player(), and register record() before the event they wait for. Since the head can move
// without waking the loop, conditions on the play head go through watch(), while those set by a
// callback can use runUntil().
class SoundRendererRealTimeTest : public radio::test::LocalContentServiceTest {
protected:
    // The base class goes first, so the silent output and the real clock are set on top of
    // whatever it prepares.
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        base::LaunchSettings::set("audio", "silent");
        base::RunLoop::main().useRealClock();
    }

    void TearDown() override {
        // Observers made by record() are registered under this fixture, so one call takes them all
        // off before the players go.
        base::NotificationCenter::defaultCenter()->removeObserver(this);
        players.clear();
        LocalContentServiceTest::TearDown();
    }

    // Turns a path or URL into an item that is ready to play. "/live/yox1/master.m3u8" begins with
    // a slash and names no local file, so it is asked of the service; a file written under home()
    // also begins with a slash but exists, so it stays as it is. Failures are reported with
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<PlayerItem> item(const std::string& pathOrURL) {
        // A path of the service, or a URL or a local file as it stands.
        bool servicePath = pathOrURL.rfind('/', 0) == 0 && !base::FileSystem::exists(pathOrURL);
        auto asset = media::URLAsset::make(servicePath ? service->url(pathOrURL) : pathOrURL);
        bool loaded = false;
        asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
        EXPECT_TRUE(runUntil([&] { return loaded; }, 10)) << pathOrURL;
        auto made = PlayerItem::make(asset);
        EXPECT_EQ(made->status(), PlayerItem::Status::ReadyToPlay) << pathOrURL;
        return made;
    }

    // The fixture keeps a reference of its own, so a player lives until TearDown even when the
    // test's pointer goes out of scope, as it does in loops and table rows.
    std::shared_ptr<Player> player(std::shared_ptr<PlayerItem> item) {
        auto p = Player::make(std::move(item));
        players.push_back(p);
        return p;
    }

    // Runs the main loop for the wall seconds.
    void play(double seconds) { runUntil([] { return false; }, seconds); }

    // Runs the main loop until the predicate holds, looking at it every 20 ms
    // as well: the play head moves without anything posted to the loop.
    bool watch(const std::function<bool()>& predicate, double seconds) {
        // A fixed deadline, worked out once, keeps the slices below from adding up to more than
        // the seconds asked for.
        double until = wallClock() + seconds;
        // The predicate is asked before the clock is looked at, so a condition that already holds
        // succeeds at once, and one that comes true during the last slice still counts.
        while (!predicate()) {
            double left = until - wallClock();
            if (left <= 0) return false;
            // The result is ignored because the loop asks the predicate again. With 0.005 s left
            // the slice is 0.005 s, not 0.02 s, so the deadline is kept.
            runUntil(predicate, std::min(left, 0.02));
        }
        return true;
    }

    // Waits (at most the seconds) until the head has moved on from where it stood.
    bool untilMoving(const std::shared_ptr<Player>& p, double seconds = 5) {
        // Movement is measured from the head's place at this call, so after a seek or a change of
        // item this must be called afterwards. A head at 100.00 s counts as moving once it is past
        // 100.05 s.
        double from = p->currentTime().seconds();
        return watch([&] { return p->currentTime().seconds() > from + 0.05; }, seconds);
    }

    // Notes the wall time of each notification of this name from the sender. The list is shared
    // between the caller and the observer, so it stays valid for whichever of them lasts longer.
    // What was posted before the call is not in it.
    std::shared_ptr<std::vector<double>> record(const char* name, const std::shared_ptr<PlayerItem>& sender) {
        auto times = std::make_shared<std::vector<double>>();
        base::NotificationCenter::defaultCenter()->addObserver(
            this, name, [times](const base::Notification&) { times->push_back(wallClock()); }, sender.get());
        return times;
    }

    // The path of the variant a player chooses (the first the master lists)
    // for one of the item's segments, counted from the first of the
    // playlist it read; and that segment's start on the item's timeline.
    static std::pair<std::string, double> segment(const std::shared_ptr<PlayerItem>& item, std::size_t index) {
        // The start is the sum of the durations before the index: 0 for index 0, the first
        // duration for index 1. The index must be below the number of segments.
        const auto& segments = item->asset()->mediaPlaylist()->segments();
        double start = 0;
        for (std::size_t i = 0; i < index; ++i) start += segments[i].duration;
        const std::string& uri = segments.at(index).uri;
        // The search for the slash begins just after "://", so it finds the one that ends the host
        // and port, and the path is returned from that slash on. This needs an absolute URI.
        return {uri.substr(uri.find('/', uri.find("://") + 3)), start};
    }

    // Posts the fault to the service and waits for the answer, so the fault is in place before the
    // test asks for the segment. An ASSERT that fails here leaves this helper but not the test
    // that called it.
    void layFault(const std::string& json) {
        net::HttpRequest request(service->url("/control/faults"));
        request.method = "POST";
        request.body = json;
        bool done = false;
        net::HttpClient::shared()->send(request, [&](const net::HttpResult& r) {
            EXPECT_TRUE(r.ok()) << json;
            done = true;
        });
        ASSERT_TRUE(runUntil([&] { return done; }, 5));
    }

    std::vector<std::shared_ptr<Player>> players;
};

TEST_F(SoundRendererRealTimeTest, ALiveChannelPlaysInStepWithTheWallClockWithoutAStall) {
    auto live = item("/live/yox1/master.m3u8");
    auto stalls = record(PlayerItem::PlaybackStalledNotification, live);
    auto p = player(live);
    // The end of the seekable window is the live edge; it is read before play() so that it can be
    // compared with a head that has not moved yet.
    double edge = live->seekableTimeRanges().at(0).end().seconds();
    EXPECT_NEAR(p->currentTime().seconds(), edge, 0.05) << "playing starts at the live edge";
    p->play();
    // The baseline is taken after the head has begun to move, which keeps the time spent on
    // starting out of the half second of tolerance below.
    ASSERT_TRUE(untilMoving(p));
    EXPECT_FALSE(live->isPlaybackBufferEmpty());
    double head0 = p->currentTime().seconds(), wall0 = wallClock();
    double windowEnd0 = live->seekableTimeRanges().at(0).end().seconds();
    play(10);
    double head1 = p->currentTime().seconds(), wall1 = wallClock();
    EXPECT_NEAR(head1 - head0, wall1 - wall0, 0.5);
    EXPECT_TRUE(stalls->empty());
    EXPECT_FALSE(live->isPlaybackBufferEmpty());
    // The playlist was read again as it moved: the window follows the clock
    // by whole segments.
    double moved = live->seekableTimeRanges().at(0).end().seconds() - windowEnd0;
    // Segments here last about ten seconds, so ten seconds of playing moves the window by one
    // segment or two, depending on where in a segment the measurement began; hence the bounds of
    // 9.9 and 20.1.
    EXPECT_GE(moved, 10 - 0.1);
    EXPECT_LE(moved, 20 + 0.1);
    auto loaded = live->loadedTimeRanges();
    // A single range means that no hole was left between the segments fetched.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_LE(loaded[0].start.seconds(), head1);
    EXPECT_GT(loaded[0].end().seconds(), head1 + 10) << "the media up to the newest segment is fetched";
}

TEST_F(SoundRendererRealTimeTest, TheDecodedSamplesCarryTheChannelsPitch) {
    const auto& catalogue = radio::fixtures::SampleCatalogue::forEdition(radio::fixtures::Edition::yox);
    std::vector<double> pitches;
    for (const auto& channel : catalogue.channels())
        pitches.push_back(radio::fixtures::StreamVoices::lineOfChannel(catalogue, channel.id) /
                          radio::fixtures::ToneMp3::kFrameSeconds);
    auto samples = std::make_shared<std::vector<float>>();
    auto rate = std::make_shared<int>(0);
    // The observer holds the buffer and the rate by shared pointer, so they live as long as it
    // does. It serves both channels of the loop below.
    media::MediaSimulation::observeRenderedAudio([samples, rate](const std::vector<float>& s, int r) {
        samples->insert(samples->end(), s.begin(), s.end());
        *rate = r;
    });
    for (const char* id : {"yox1", "yox2"}) {
        // The first channel's samples must go before the second plays, or its tone would be
        // counted with the other's.
        samples->clear();
        auto p = player(item(std::string("/live/") + id + "/master.m3u8"));
        p->play();
        ASSERT_TRUE(untilMoving(p)) << id;
        play(1.5);
        // Pausing ends this channel's share of the samples; the fixture still holds the player
        // while the next one plays.
        p->pause();
        ASSERT_GT(*rate, 0);
        // More than a second of samples must have arrived, because the copy below reaches back a
        // full second's count from the end of the buffer.
        ASSERT_GT(samples->size(), static_cast<std::size_t>(*rate)) << id;
        // One second from the middle, away from the decoder's start.
        std::vector<float> second(samples->end() - *rate, samples->end());
        double own = radio::fixtures::StreamVoices::lineOfChannel(catalogue, id) / radio::fixtures::ToneMp3::kFrameSeconds;
        double ownStrength = strength(second, *rate, own);
        // An amplitude of 1/32 is 20·log10(1/32), about -30.1 dB.
        EXPECT_NEAR(ownStrength, 1.0 / 32, 0.01) << id << ": a quiet tone, about -30 dB";
        for (double other : pitches) {
            // Exact comparison of doubles works here because both values come from the same
            // expression on the same inputs.
            if (other == own) continue;
            // A twentieth is 26 dB down: with the own tone at 0.031, another channel's pitch must
            // stay below about 0.0016.
            EXPECT_LT(strength(second, *rate, other), ownStrength / 20) << id << " at " << other;
        }
    }
}

TEST_F(SoundRendererRealTimeTest, ASeekTenMinutesBackInTheLiveBufferLandsWithinASegmentAndPlays) {
    auto live = item("/live/yox1/master.m3u8");
    auto stalls = record(PlayerItem::PlaybackStalledNotification, live);
    auto p = player(live);
    p->play();
    ASSERT_TRUE(untilMoving(p));
    double target = p->currentTime().seconds() - 600;
    bool finished = false;
    // No tolerances are given, so the seek may settle on a segment's start rather than on the
    // exact time. The flag takes the callback's own value, so a seek reported as not finished
    // would fail the wait below.
    p->seekToTime(Time::withSeconds(target, 1000), [&](bool f) { finished = f; });
    // Read straight after the call, before the loop has run: the head takes its new place at once,
    // and the callback follows later.
    double landed = p->currentTime().seconds();
    EXPECT_LE(std::abs(landed - target), 10.008) << "a seek with tolerance lands on a segment start";
    ASSERT_TRUE(runUntil([&] { return finished; }, 2));
    ASSERT_TRUE(untilMoving(p));
    double head0 = p->currentTime().seconds(), wall0 = wallClock();
    play(2);
    EXPECT_NEAR(p->currentTime().seconds() - head0, wallClock() - wall0, 0.3);
    // The head has played for little more than two seconds since landing. Staying under five rules
    // out a jump back towards the live edge, which is ten minutes away.
    EXPECT_LT(p->currentTime().seconds(), landed + 5);
    EXPECT_TRUE(stalls->empty());
    // The loaded media begins at the landing place, so nothing from before the seek, or from the
    // live edge, is still counted as the first range.
    EXPECT_GE(live->loadedTimeRanges().at(0).start.seconds(), landed - 0.05);
}

TEST_F(SoundRendererRealTimeTest, AConnectionDroppedMidSegmentStallsAndPlaysOnWhenTheSegmentComes) {
    auto live = item("/live/yox1/master.m3u8");
    auto stalls = record(PlayerItem::PlaybackStalledNotification, live);
    auto failures = record(PlayerItem::FailedToPlayToEndTimeNotification, live);
    // Collects the flag's value at each change, so the order of emptying and filling can be
    // checked at the end.
    std::vector<bool> empty;
    live->addObserver("playbackBufferEmpty", [&] { empty.push_back(live->isPlaybackBufferEmpty()); });
    // Two seconds before the end of a segment ten minutes back; the next
    // one is cut off mid-transfer three times, then comes.
    const auto [path, start] = segment(live, live->asset()->mediaPlaylist()->segments().size() - 60);
    // A structured binding cannot be captured by a lambda before C++20, so the value is copied to
    // an ordinary variable.
    const double nextStart = start;  // the lambdas below take it
    // Laid before the player exists, so that the first request for this segment already meets the
    // fault.
    layFault("{\"path\": \"" + path + "\", \"truncateAfter\": 2000, \"times\": 3}");
    auto p = player(live);
    // Zero tolerance on both sides puts the head exactly two seconds before the spoilt segment.
    // With the default it could land on the segment start instead, and the stall would come too
    // late for the wait below.
    p->seekToTime(Time::withSeconds(nextStart - 2, 1000), Time::zero(), Time::zero());
    p->play();
    ASSERT_TRUE(untilMoving(p));
    ASSERT_TRUE(runUntil([&] { return !stalls->empty(); }, 5)) << "the head ran out of media";
    // The head must stop where the good media ends, neither short of it nor beyond it.
    EXPECT_NEAR(p->currentTime().seconds(), nextStart, 0.1);
    EXPECT_TRUE(live->isPlaybackBufferEmpty());
    EXPECT_EQ(p->rate(), 1) << "a stall leaves the rate";
    // One second past the start shows that media from the once broken segment is really being
    // played.
    ASSERT_TRUE(watch([&] { return p->currentTime().seconds() > nextStart + 1; }, 8)) << "it plays on";
    EXPECT_EQ(stalls->size(), 1u);
    EXPECT_TRUE(failures->empty());
    EXPECT_EQ(live->status(), PlayerItem::Status::ReadyToPlay);
    EXPECT_FALSE(live->isPlaybackBufferEmpty());
    // Only the last two changes are compared, since the flag may also change while playing starts:
    // empty at the stall, then filled again. With fewer than two, the whole list is compared, so a
    // failure prints what was seen.
    EXPECT_EQ(empty.size() >= 2 ? std::vector<bool>(empty.end() - 2, empty.end()) : empty,
              (std::vector<bool>{true, false}));
}

TEST_F(SoundRendererRealTimeTest, PauseResumeAndReplacingTheItem) {
    auto first = item("/live/yox2/master.m3u8");
    auto p = player(first);
    p->play();
    ASSERT_TRUE(untilMoving(p));
    p->pause();
    double paused = p->currentTime().seconds();
    play(1);
    EXPECT_NEAR(p->currentTime().seconds(), paused, 0.05) << "paused, the head stands";
    p->play();
    ASSERT_TRUE(untilMoving(p, 2));
    play(1);
    // The target counts from the paused place, so it also shows that the second of pause was not
    // added. The tolerance leaves room for the time the head needs to get going again.
    EXPECT_NEAR(p->currentTime().seconds(), paused + 1, 0.35);

    auto other = item("/live/yox3/master.m3u8");
    p->replaceCurrentItem(other);
    // The place is read after the item has been replaced, so it is the one the item must keep
    // while the other plays.
    double left = first->currentTime().seconds();
    ASSERT_TRUE(untilMoving(p));
    play(1);
    EXPECT_NEAR(first->currentTime().seconds(), left, 0.05) << "the item left keeps its place";
    p->replaceCurrentItem(first);
    ASSERT_TRUE(untilMoving(p, 3));
    // The item has been moving for a moment by now, hence a tolerance of a second. A start from
    // the live edge or from zero would lie outside it only if far enough from the place left.
    EXPECT_NEAR(p->currentTime().seconds(), left, 1) << "and plays on from there";
}

TEST_F(SoundRendererRealTimeTest, EpisodeFilesAndOnDemandProgrammesPlayToTheirEndAndSaySo) {
    using namespace radio::fixtures;
    const auto& catalogue = SampleCatalogue::forEdition(Edition::yox);
    const auto& podcast = catalogue.podcasts().front();
    std::string path = "/podcast/audio/" + podcast.id + "/" + podcast.id + "_1.mp3";
    auto download = get(path);
    ASSERT_EQ(download.status, 200);
    std::string local = base::FileSystem::join(home(), "episode.mp3");
    // The downloaded bytes are saved unchanged, so the local row plays the same episode as the
    // service row.
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(local, download.body));
    // A programme of yesterday (by the service's clock) that may be heard on demand.
    CatalogueTime time("Europe/Oslo");
    Schedule schedule(catalogue, time);
    // The service's clock decides what is available, so the day is counted from it and not from
    // the machine's clock.
    base::Date today = service->now();
    std::string programme;
    // Looks from 24 hours ago to one hour ago and keeps the first broadcast that is available; the
    // later ones are passed over once a programme is set.
    for (const auto& b : schedule.between(catalogue.channels().front(), today.addingTimeInterval(-86400),
                                          today.addingTimeInterval(-3600)))
        if (programme.empty() && b.isAvailable(today)) programme = "/ondemand/" + b.programmeId + "/master.m3u8";
    ASSERT_FALSE(programme.empty());
    // And its playlist as a local file beside its last segment.
    std::string media = programme.substr(0, programme.rfind('/')) + "/32/index.m3u8";
    auto playlist = get(media);
    ASSERT_EQ(playlist.status, 200);
    auto parsed = media::HLSPlaylist::parse(playlist.body, service->url(media));
    ASSERT_TRUE(parsed.ok());
    // Only the last segment is stored. Playing starts 1.5 s before the end, so the local
    // playlist's earlier segments are not needed.
    const std::string& last = parsed.playlist->segments().back().uri;
    auto segment = get(last);
    ASSERT_EQ(segment.status, 200);
    std::string localPlaylist = base::FileSystem::join(home(), "programme.m3u8");
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(localPlaylist, playlist.body));
    // The segment keeps the file name its URI ends in and goes into the same folder as the
    // playlist.
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(
        base::FileSystem::join(home(), base::FileSystem::lastPathComponent(last)), segment.body));

    // Four sources, an MP3 file and a playlist, each from the service and from disk, must meet the
    // same expectations.
    radio::test::forEachRow({service->url(path), local, service->url(programme), localPlaylist},
                            [&](const std::string& source) {
        auto episode = item(source);
        auto ends = record(PlayerItem::DidPlayToEndTimeNotification, episode);
        auto p = player(episode);
        std::vector<float> rates;
        p->addObserver("rate", [&] { rates.push_back(p->rate()); });
        // A live item has no fixed length to seek from, so the duration must be a real number
        // before it is used. Time(3, 2) is three halves, which puts the seek 1.5 s before the end.
        Time duration = episode->duration();
        ASSERT_TRUE(duration.isNumeric());
        // From near the end: fetched from there (by byte range from a file).
        p->seekToTime(duration - Time(3, 2), Time::zero(), Time::zero());
        p->play();
        ASSERT_TRUE(runUntil([&] { return !ends->empty(); }, 6));
        EXPECT_EQ(ends->size(), 1u);
        // Compared exactly, without tolerance: the head rests on the duration itself.
        EXPECT_EQ(p->currentTime(), duration);
        // The rate changes twice, to 1 by play() and to 0 at the end, with no other change
        // between.
        EXPECT_EQ(rates, (std::vector<float>{1, 0}));
        // Loading must begin around the seek point. For an episode of 1800 s the seek goes to
        // 1798.5 s, and the loaded range must start between 1798 and 1799 s.
        EXPECT_LT(episode->loadedTimeRanges().at(0).start.seconds(), duration.seconds() - 1);
        EXPECT_GT(episode->loadedTimeRanges().at(0).start.seconds(), duration.seconds() - 2);
    });
}

// ---- Segments that cannot be played

// What a server may send where a segment should be: bytes without a frame
// in them (no 0xFF, so no frame sync by chance), an error page served with
// 200, a playlist.
TestHttpServerAnswer noise(std::size_t bytes = 4000) {
    std::string out(bytes, '\0');
    std::uint32_t x = 12345;
    for (auto& c : out) {
        // A linear congruential generator with a fixed seed, so the bytes are the same in every
        // run. Unsigned arithmetic wraps without harm.
        x = x * 1103515245u + 12345u;
        // The upper bits are used because the low ones of such a generator repeat quickly. The
        // remainder by 255 is 0 to 254, which is what keeps 0xFF out.
        c = static_cast<char>((x >> 16) % 255);
    }
    // Labelled as audio, so the content type gives nothing away and only decoding can show that no
    // frame is there.
    return TestHttpServerAnswer::text(out, "audio/mpeg");
}
TestHttpServerAnswer errorPage() {
    return TestHttpServerAnswer::text("<html><body><h1>Service Unavailable</h1><p>Try again later.</p></body></html>",
                                      "text/html");
}
// Its one entry names s3.mp3, the very segment it stands in for in the case that uses it, so
// following it would show up as a second request.
TestHttpServerAnswer playlistInstead() {
    return TestHttpServerAnswer::text("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.008,\ns3.mp3\n",
                                      "application/vnd.apple.mpegurl");
}

// Counts lines, not occurrences: a line that holds the fragment twice adds one.
std::size_t consoleLines(const std::string& fragment) {
    std::size_t n = 0;
    for (const auto& line : base::SystemConsole::tail()) n += line.find(fragment) != std::string::npos;
    return n;
}

// An on-demand programme of twelve one-second segments "/s<n>.mp3", some of
// which the case spoils.
class UnplayableSegmentsTest : public radio::test::RadioTest {
protected:
    static constexpr int kFrames = 28;  // 1.008 s
    static constexpr int kSegments = 12;
    // 28 frames of 0.036 s. Tests multiply by this to find where a segment begins: number 3 starts
    // at 3.024 s.
    static constexpr double kSegmentSeconds = kFrames * ToneMp3::kFrameSeconds;

    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("audio", "silent");
        base::RunLoop::main().useRealClock();
        // The playlist is the same for all cases and closed by an end tag, which makes it on
        // demand. The segments themselves are laid by serve().
        std::string p = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:0\n";
        for (int n = 0; n < kSegments; ++n) p += "#EXTINF:1.008,\ns" + std::to_string(n) + ".mp3\n";
        server.answer("/vod.m3u8", TestHttpServerAnswer::text(p + "#EXT-X-ENDLIST\n", "application/vnd.apple.mpegurl"));
    }
    void TearDown() override {
        base::NotificationCenter::defaultCenter()->removeObserver(this);
        player.reset();
        RadioTest::TearDown();
    }

    // Every segment good but the spoilt ones, and nothing asked yet.
    void serve(const std::set<int>& spoilt, const TestHttpServerAnswer& instead) {
        ToneMp3::Voice voice{9, {}};
        // All twelve answers are laid anew at each call, so no spoilt segment is left over from
        // the row before. Segment n starts at frame n·28, number 3 at frame 84, so the good ones
        // follow on from each other.
        for (int n = 0; n < kSegments; ++n)
            server.answer("/s" + std::to_string(n) + ".mp3",
                          spoilt.count(n) ? instead
                                          : TestHttpServerAnswer::text(ToneMp3::segment(32, voice, n * kFrames, kFrames),
                                                                       "audio/mpeg"));
        server.clearRequests();
    }
    std::size_t asked(int segment) const { return server.requestsFor("/s" + std::to_string(segment) + ".mp3").size(); }
    // Gives the highest segment number asked for, not the latest request, and -1 if there was
    // none. Requests for 0, 1, 5 and 2 would give 5.
    int lastAsked() const {
        int last = -1;
        for (int n = 0; n < kSegments; ++n)
            if (asked(n) > 0) last = n;
        return last;
    }

    // The programme in a player of its own, paused; its failures counted.
    std::shared_ptr<PlayerItem> load() {
        auto asset = media::URLAsset::make(server.url("/vod.m3u8"));
        bool loaded = false;
        asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
        EXPECT_TRUE(runUntil([&] { return loaded; }, 5));
        auto item = PlayerItem::make(asset);
        // Table rows share one fixture, so the count and the observer of the previous row are
        // cleared first. The new observer is in place before the player exists, because a player
        // fetches even while paused and could fail early.
        failures = 0;
        base::NotificationCenter::defaultCenter()->removeObserver(this);
        base::NotificationCenter::defaultCenter()->addObserver(
            this, PlayerItem::FailedToPlayToEndTimeNotification, [this](const base::Notification&) { ++failures; },
            item.get());
        player = Player::make(item);
        return item;
    }
    // Runs the loop in slices of 20 ms at most, since a moving head alone does not wake it.
    bool watch(const std::function<bool()>& predicate, double seconds) {
        double until = wallClock() + seconds;
        while (!predicate()) {
            double left = until - wallClock();
            if (left <= 0) return false;
            runUntil(predicate, std::min(left, 0.02));
        }
        return true;
    }

    radio::test::TestHttpServer server;
    std::shared_ptr<Player> player;
    int failures = 0;
};

TEST_F(UnplayableSegmentsTest, ASegmentThatCannotBePlayedIsSkippedAndPlayingGoesOnWithTheNext) {
    struct Case {
        const char* what;
        std::set<int> spoilt;
        TestHttpServerAnswer instead;
    };
    radio::test::forEachRow(
        {
            Case{"random bytes", {3}, noise()},
            Case{"an error page served with 200", {3}, errorPage()},
            Case{"a playlist", {3}, playlistInstead()},
            Case{"two in a row", {3, 4}, noise()},
        },
        [&](const Case& c) {
            serve(c.spoilt, c.instead);
            // The console is cleared for each row, because the skip messages are counted below.
            base::SystemConsole::clear();
            auto item = load();
            // Starts at 2.016 s, the beginning of segment 2, the good one just before the first
            // spoilt.
            player->seekToTime(Time::withSeconds(2 * kSegmentSeconds, 1000), Time::zero(), Time::zero());
            player->play();
            // The end of the good segment that follows the last spoilt one. With {3} that is 5 ×
            // 1.008 = 5.04 s, with {3, 4} it is 6.048 s, so the head must have played through a
            // segment after the gap.
            const double past = (*c.spoilt.rbegin() + 2) * kSegmentSeconds;
            ASSERT_TRUE(watch([&] { return player->currentTime().seconds() > past; }, 8))
                << c.what << ": the head stands at " << player->currentTime().seconds();
            EXPECT_EQ(failures, 0) << c.what;
            EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay) << c.what;
            EXPECT_EQ(player->rate(), 1) << c.what;
            for (int n : c.spoilt) EXPECT_EQ(asked(n), 1u) << c.what << ": segment " << n << " is not asked again";
            EXPECT_GE(asked(*c.spoilt.rbegin() + 1), 1u) << c.what;
            EXPECT_EQ(consoleLines("Media: skipped a segment that cannot be played"), c.spoilt.size()) << c.what;

            // A seek back over them does not fetch them again either.
            player->seekToTime(Time::withSeconds(2 * kSegmentSeconds, 1000), Time::zero(), Time::zero());
            // The seek has already put the head back before this point, so the wait begins with a
            // condition that is false.
            ASSERT_TRUE(watch([&] { return player->currentTime().seconds() > past; }, 8)) << c.what;
            for (int n : c.spoilt) EXPECT_EQ(asked(n), 1u) << c.what;
            EXPECT_EQ(failures, 0) << c.what;
        });
}

TEST_F(UnplayableSegmentsTest, TheFirstSegmentOrThreeInARowThatCannotBePlayedFailTheItem) {
    struct Case {
        const char* what;
        std::set<int> spoilt;
    };
    // Two in a row are skipped in the test above; the third is what fails the item. A spoilt first
    // segment fails it alone.
    radio::test::forEachRow({Case{"the first", {0}}, Case{"three in a row", {3, 4, 5}}}, [&](const Case& c) {
        serve(c.spoilt, noise());
        auto item = load();  // paused, it fetches ahead
        ASSERT_TRUE(runUntil([&] { return failures > 0; }, 8)) << c.what;
        EXPECT_EQ(failures, 1) << c.what;
        EXPECT_EQ(item->status(), PlayerItem::Status::Failed) << c.what;
        ASSERT_TRUE(item->error()) << c.what;
        EXPECT_EQ(item->error()->localizedDescription(), "A segment holds no MPEG audio to decode.") << c.what;
        // Fetching stopped at the segment that brought the failure: 0 in the first row, 5 in the
        // second, though good segments follow.
        EXPECT_EQ(lastAsked(), *c.spoilt.rbegin()) << c.what;
        player->play();
        EXPECT_EQ(player->rate(), 0) << c.what << ": a failed item plays no more";
        // A second of running the loop gives a stray request time to reach the server before the
        // count is checked again.
        runUntil([] { return false; }, 1);
        EXPECT_EQ(lastAsked(), *c.spoilt.rbegin()) << c.what << ": nothing is fetched after the failure";
    });
}

TEST_F(UnplayableSegmentsTest, ASegmentTooLargeToFetchIsAskedForOnceAndSkipped) {
    // 40 MB without a declared length: more than a segment may be.
    auto huge = noise(40 * 1024 * 1024);
    // Sent in chunks, the answer declares no length, so the size shows only as the bytes arrive.
    huge.chunked = true;
    serve({3}, huge);
    auto item = load();
    // A request for the last segment, number 11, proves that fetching went past the huge one. The
    // player is never started; paused, it fetches ahead.
    ASSERT_TRUE(runUntil([&] { return asked(kSegments - 1) > 0; }, 20)) << "the segments after it are fetched";
    runUntil([] { return false; }, 1);
    EXPECT_EQ(asked(3), 1u);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
}

// A live stream of one-second segments whose window moves with the wall
// clock, on a server that records what it is asked for.
class LivePlaylistFollowingTest : public radio::test::RadioTest {
protected:
    static constexpr int kFrames = 28;  // 1.008 s

    void SetUp() override {
        RadioTest::SetUp();
        base::LaunchSettings::set("audio", "silent");
        base::RunLoop::main().useRealClock();
        // Built afresh for each request from the wall clock: six segments and no end tag, which
        // makes it live. With 105 as the newest it lists s100 to s105 under media sequence 100, so
        // a segment keeps its number as the window moves.
        server.answer("/live.m3u8", [this](const radio::test::TestHttpServer::Request&) {
            long long last = newest();
            std::string p = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-MEDIA-SEQUENCE:" +
                            std::to_string(last - 5) + "\n";
            for (long long n = last - 5; n <= last; ++n) p += "#EXTINF:1.008,\ns" + std::to_string(n) + ".mp3\n";
            return radio::test::TestHttpServer::Answer::text(p, "application/vnd.apple.mpegurl");
        });
        // Serves any segment number on demand, since the numbers depend on when the test runs.
        // Other paths get a 404.
        server.answerOthers([](const radio::test::TestHttpServer::Request& r) {
            long long n = 0;
            if (std::sscanf(r.path.c_str(), "/s%lld.mp3", &n) != 1)
                return radio::test::TestHttpServer::Answer::withStatus(404);
            ToneMp3::Voice voice{9, {}};
            // Segment numbers count from the epoch, so the frame number is far beyond 32 bits; n
            // being long long makes the product long long too.
            return radio::test::TestHttpServer::Answer::text(ToneMp3::segment(32, voice, n * kFrames, kFrames),
                                                            "audio/mpeg");
        });
    }
    void TearDown() override {
        player.reset();
        RadioTest::TearDown();
    }

    // The number of the last segment that is complete. At 1008.5 s on the clock the division gives
    // 1000, the segment still in progress, so the newest is 999.
    long long newest() const {
        return static_cast<long long>(std::floor(wallClock() / (kFrames * ToneMp3::kFrameSeconds))) - 1;
    }
    // Segment numbers in the order the requests are listed; readings of the playlist do not match
    // the pattern and drop out.
    std::vector<long long> segmentsAsked() const {
        std::vector<long long> out;
        for (const auto& r : server.requests()) {
            long long n = 0;
            if (std::sscanf(r.path.c_str(), "/s%lld.mp3", &n) == 1) out.push_back(n);
        }
        return out;
    }

    radio::test::TestHttpServer server;
    std::shared_ptr<Player> player;
};

TEST_F(LivePlaylistFollowingTest, EachSegmentIsFetchedOnceInOrderAndThePlaylistReadAgainEachTargetDuration) {
    auto asset = media::URLAsset::make(server.url("/live.m3u8"));
    bool loaded = false;
    asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }, 5));
    auto item = PlayerItem::make(asset);
    auto stalls = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter()->addObserver(
        this, PlayerItem::PlaybackStalledNotification, [stalls](const base::Notification&) { ++*stalls; }, item.get());
    player = Player::make(item);
    player->play();
    double start = wallClock();
    runUntil([] { return false; }, 5);
    double seconds = wallClock() - start;
    // Taken off here because this fixture's own TearDown only lets the player go.
    base::NotificationCenter::defaultCenter()->removeObserver(this);

    auto asked = segmentsAsked();
    ASSERT_GE(asked.size(), 6u);
    for (std::size_t i = 1; i < asked.size(); ++i) EXPECT_EQ(asked[i], asked[i - 1] + 1) << "no gaps, no repeats";
    // One behind is allowed, as a segment may have been completed since the playlist was last
    // read.
    EXPECT_GE(asked.back(), newest() - 1) << "up to the newest segment";
    // One reading a second, and half a second after one that had not changed yet.
    auto readings = static_cast<double>(server.requestsFor("/live.m3u8").size());
    // Five seconds hold 4.96 target durations, so at least five readings are due. The upper bound,
    // 12 for five seconds, is one reading each half second with two to spare.
    EXPECT_GE(readings, seconds / 1.008);
    EXPECT_LE(readings, 2 * seconds + 2);
    EXPECT_EQ(*stalls, 0);
    // The head must stay within 1.5 s of the window's end, so playing has kept up with the live
    // edge.
    EXPECT_GT(player->currentTime().seconds(), item->seekableTimeRanges().at(0).end().seconds() - 1.5);
}

TEST_F(LivePlaylistFollowingTest, ALiveStreamPlaysOnPastASegmentThatCannotBePlayed) {
    // Two segments after the newest: it comes while the channel plays.
    const long long spoilt = newest() + 2;
    // This path gets an answer of its own, laid before the playlist is first read; the other
    // segments still come from the general handler.
    server.answer("/s" + std::to_string(spoilt) + ".mp3", errorPage());
    auto asset = media::URLAsset::make(server.url("/live.m3u8"));
    bool loaded = false;
    asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }, 5));
    auto item = PlayerItem::make(asset);
    auto failures = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter()->addObserver(
        this, PlayerItem::FailedToPlayToEndTimeNotification, [failures](const base::Notification&) { ++*failures; },
        item.get());
    player = Player::make(item);
    player->play();
    auto askedFor = [&](long long n) {
        auto all = segmentsAsked();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), n));
    };
    // A request two segments later shows that fetching went on past the spoilt one.
    ASSERT_TRUE(runUntil([&] { return askedFor(spoilt + 2) > 0; }, 10));
    double head = player->currentTime().seconds();
    runUntil([] { return false; }, 1.5);
    base::NotificationCenter::defaultCenter()->removeObserver(this);
    EXPECT_EQ(askedFor(spoilt), 1u);
    EXPECT_EQ(*failures, 0);
    EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
    // One second gained in 1.5 s of wall time leaves half a second of slack.
    EXPECT_GT(player->currentTime().seconds(), head + 1) << "it plays on";
}

TEST_F(LivePlaylistFollowingTest, AStreamOfOnlySegmentsThatCannotBePlayedFailsAtTheFirstAndAsksForNothingMore) {
    // Replaces the general handler, so whichever segment is asked for holds noise; the playlist
    // has its own answer and stays good.
    server.answerOthers([](const radio::test::TestHttpServer::Request&) { return noise(); });
    auto asset = media::URLAsset::make(server.url("/live.m3u8"));
    bool loaded = false;
    asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
    ASSERT_TRUE(runUntil([&] { return loaded; }, 5));
    auto item = PlayerItem::make(asset);
    auto failures = std::make_shared<int>(0);
    base::NotificationCenter::defaultCenter()->addObserver(
        this, PlayerItem::FailedToPlayToEndTimeNotification, [failures](const base::Notification&) { ++*failures; },
        item.get());
    player = Player::make(item);
    player->play();
    ASSERT_TRUE(runUntil([&] { return *failures > 0; }, 5));
    EXPECT_EQ(player->rate(), 0);
    EXPECT_EQ(item->status(), PlayerItem::Status::Failed);
    // The count covers playlists as well as segments, so the check after the wait catches either
    // kind.
    const std::size_t requests = server.requestCount();
    EXPECT_EQ(segmentsAsked().size(), 1u);
    // Three seconds span nearly three target durations, in which a stream still being followed
    // would have its playlist read again.
    runUntil([] { return false; }, 3);
    base::NotificationCenter::defaultCenter()->removeObserver(this);
    EXPECT_EQ(server.requestCount(), requests) << "no more segments, no more playlists";
    EXPECT_EQ(*failures, 1);
}

}  // namespace
