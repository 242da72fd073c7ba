/*
 * Exercises the measurement clients for web hits, crash reports, audience figures and media
 * sessions without any real service behind them. Each test drives a client through its public
 * calls and then reads back what it kept: its own list of hits, samples or beacons, and in most
 * tests the shared MeasurementLog, held in memory and written to a file as one JSON object per
 * line. Time moves only when a test advances it or waits, so sample counts and positions come out
 * exact. The clients are shared or made per site, and base::Shared::resetAll() gives a test a
 * fresh shared one.
 */
#include "analytics/AudienceApplicationSensor.h"
#include "analytics/AudienceStreamingSensor.h"
#include "analytics/CrashReporter.h"
#include "analytics/MeasurementException.h"
#include "analytics/MeasurementLog.h"
#include "analytics/MediaAnalyticsClient.h"
#include "analytics/WebAnalytics.h"

#include "base/FileSystem.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "media/Player.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include <sstream>

namespace {

using namespace analytics;

class MeasurementKitsTest : public radio::test::RadioTest {
protected:
    static std::vector<std::string> lines() {
        std::vector<std::string> out;
        // A missing log file reads as empty text and gives no lines. The newline that ends the
        // last entry adds no empty line either, so the size of the result is the number of
        // entries.
        std::istringstream in(base::FileSystem::readFile(MeasurementLog::filePath()).value_or(""));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

// Answers the sensor from fields a test sets.
class Adapter : public StreamAdapter {
public:
    PlayerDescription meta;
    std::int64_t position = 0;
    std::int64_t duration = 0;
    mutable int asked = 0;
    const PlayerDescription& getMeta() const override { return meta; }
    // Counts the call, then returns the position; the counter is mutable because the method is
    // const. A test can thus tell that a stopped stream no longer asks.
    std::int64_t getPosition() const override { return ++asked, position; }
    std::int64_t getDuration() const override { return duration; }
    std::int64_t getWidth() const override { return 375; }
    std::int64_t getHeight() const override { return 667; }
};

TEST_F(MeasurementKitsTest, WhatTheKitsAreToldStaysInMemoryAndInTheHomesLogWithoutIdentifiers) {
    auto tracker = WebAnalytics::shared()->trackerWithName("radioTracker", "UA-1234-5");
    tracker->send(Hit::event("App", "Front"));
    auto crash = CrashReporter::shared();
    crash->configure("0123456789abcdef0123456789abcdef");
    crash->start();
    auto entries = MeasurementLog::entries();
    // One hit, one configure, and two entries from start(), which also checks for updates by
    // default. Making the tracker adds none, so the hit comes first.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kit, "web-analytics");
    EXPECT_EQ(entries[0].details["action"].string(), "Front");
    EXPECT_EQ(entries[1].event, "configure");
    EXPECT_EQ(entries[2].event, "start");
    EXPECT_EQ(entries[3].event, "updateCheck");
    auto file = lines();
    ASSERT_EQ(file.size(), 4u);
    auto first = base::Value::parseJSON(file[0]).value;
    EXPECT_EQ(first["kit"].string(), "web-analytics");
    EXPECT_EQ(first["category"].string(), "App");
    EXPECT_EQ(first["time"].doubleValue(), kStartTime);
    for (const auto& line : file) {
        EXPECT_EQ(line.find("UA-1234-5"), std::string::npos) << line;
        EXPECT_EQ(line.find("radioTracker"), std::string::npos) << line;
        // Looks for the first 16 of the identifier's 32 digits, so a shortened form in the log
        // would be found too.
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << line;
    }
    // The client keeps the identifier for itself.
    EXPECT_EQ(crash->appIdentifier(), "0123456789abcdef0123456789abcdef");
}

TEST_F(MeasurementKitsTest, ATrackerStampsEveryHitWithTheFieldsItKeeps) {
    auto client = WebAnalytics::shared();
    auto tracker = client->trackerWithName("radioTracker", "UA-1234-5");
    EXPECT_EQ(client->defaultTracker(), tracker);  // the first one made
    // The name alone decides which tracker is returned; the different id given here is ignored for
    // a name that already exists.
    EXPECT_EQ(client->trackerWithName("radioTracker", "UA-9"), tracker);
    tracker->setScreenName("Frontpage");
    tracker->send(Hit::screenView());
    // Set after the first hit, whose dimensions must stay empty: a hit keeps the tracker's fields
    // as they were when it was sent. Later hits carry the dimension without its being set again.
    tracker->setCustomDimension(3, "prf:abc");
    tracker->send(Hit::event("Live", "Play-click", std::string("yox1"), 4));
    tracker->setScreenName("Player");
    tracker->send(Hit::event("Live", "Back"));
    tracker->send(Hit::event("ODM-start-time", "From-time", std::string("p1"), 125.4));
    client->setOptOut(true);
    tracker->send(Hit::event("Live", "Forward"));  // dropped

    const auto& hits = tracker->sentHits();
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[3].value, 125.4) << "a value keeps its fraction";
    std::vector<base::Value> logged;
    for (const auto& e : MeasurementLog::entries("web-analytics"))
        if (e.event == "event") logged.push_back(e.details);
    // The screen view is filtered out here, so logged[0] belongs to hits[1] and logged[2] to
    // hits[3].
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0]["value"], base::Value(4)) << "a whole number stays whole";
    EXPECT_EQ(logged[2]["value"].number(), 125.4);
    EXPECT_EQ(hits[0].type, Hit::Type::ScreenView);
    EXPECT_EQ(hits[0].screenName, "Frontpage");
    EXPECT_TRUE(hits[0].customDimensions.empty());
    EXPECT_EQ(hits[1].screenName, "Frontpage");
    EXPECT_EQ(hits[1].label, "yox1");
    EXPECT_EQ(hits[1].value, 4);
    EXPECT_EQ(hits[2].screenName, "Player");
    EXPECT_EQ(hits[2].customDimensions.at(3), "prf:abc");
    EXPECT_EQ(hits[2].label, std::nullopt);
    EXPECT_EQ(hits[2].value, std::nullopt);
}

TEST_F(MeasurementKitsTest, TheCrashReporterStartsOnlyWithAValidIdentifierAndChecksUpdatesAsSet) {
    auto crash = CrashReporter::shared();
    crash->start();
    EXPECT_FALSE(crash->isStarted());
    // This text is exactly 32 characters long, so it is turned down for its characters and not for
    // its length. The identifier used further down mixes upper and lower case, and both are
    // accepted.
    crash->configure("not hexadecimal at all, not 32 d");
    crash->start();
    EXPECT_FALSE(crash->isStarted());
    EXPECT_TRUE(base::SystemConsole::contains("the application identifier is missing or invalid"));
    crash->configure("0123456789ABCDEF0123456789abcdef");
    // Has to come before start(), which makes the check itself unless the setting says otherwise.
    crash->updateManager().setUpdateSetting(CrashReporter::UpdateSetting::CheckManually);
    crash->start();
    EXPECT_TRUE(crash->isStarted());
    EXPECT_EQ(crash->updateManager().checkCount(), 0);

    base::Shared::resetAll();
    auto fresh = CrashReporter::shared();
    fresh->configure("0123456789ABCDEF0123456789abcdef");
    fresh->start();  // checks at start unless told otherwise
    EXPECT_EQ(fresh->updateManager().checkCount(), 1);
}

TEST_F(MeasurementKitsTest, TheAudienceClientRaisesOnWrongUse) {
    EXPECT_THROW(AudienceApplicationSensor::sensorWithSite("", "app"), MeasurementException);
    EXPECT_THROW(AudienceStreamingSensor::sensorWithSite("site", ""), MeasurementException);
    auto sensor = AudienceApplicationSensor::sensorWithSite("site", "app");
    // The dictionary isn't empty, but it lacks the action key. The refused commit must leave
    // nothing behind, which is why exactly one is counted after the valid one.
    EXPECT_THROW(sensor->commit(base::Dictionary{{"event", "start"}}), MeasurementException);
    sensor->commit(base::Dictionary{{AudienceApplicationSensor::kActionKey, AudienceApplicationSensor::kEventStarted}});
    ASSERT_EQ(sensor->committed().size(), 1u);
    EXPECT_EQ(MeasurementLog::entries("audience-application").at(0).details["ac"].string(), "start");

    auto streaming = AudienceStreamingSensor::sensorWithSite("site", "app");
    auto adapter = std::make_shared<Adapter>();
    EXPECT_THROW(streaming->track(nullptr, base::Dictionary{{"stream", "live/yox1"}}), MeasurementException);
    EXPECT_THROW(streaming->track(adapter, base::Value()), MeasurementException);
    EXPECT_THROW(streaming->track(adapter, base::Dictionary{{"stream", ""}}), MeasurementException);
    // None of the three refused calls, with no adapter, no labels or an empty stream name, may
    // leave a half-made stream in the list.
    EXPECT_TRUE(streaming->streams().empty());
}

TEST_F(MeasurementKitsTest, AStreamAsksThePlayerAtTheStartAndEveryTenSecondsUntilItStops) {
    auto streaming = AudienceStreamingSensor::sensorWithSite("site", "app");
    auto adapter = std::make_shared<Adapter>();
    adapter->meta.setPlayerName("Test Player");
    adapter->duration = 1799;
    auto stream = streaming->track(adapter, base::Dictionary{{"stream", "odm/prog-1"}, {"ct", "mobile/app"}});
    // Set after track() has taken its first sample at 0 s. The samples at 10 and 20 s read this
    // field, so the last one holds 25 and not the 20 s that have passed. The 30 s after stop()
    // would add three more samples if the timer still ran.
    adapter->position = 25;
    advance(25);
    stream->stop();
    advance(30);
    ASSERT_EQ(stream->samples().size(), 3u);  // at 0, 10 and 20 s
    EXPECT_EQ(stream->samples()[2].position, 25);
    EXPECT_EQ(stream->samples()[2].duration, 1799);
    EXPECT_EQ(MeasurementLog::entries("audience-streaming").at(0).details["player"]["name"].string(), "Test Player");

    // Unloading ends the session: every stream stops.
    auto second = streaming->track(adapter, base::Dictionary{{"stream", "live/yox1"}});
    streaming->unload();
    EXPECT_TRUE(second->isStopped());
    const int asked = adapter->asked;
    advance(20);
    EXPECT_EQ(adapter->asked, asked);
    // A stream whose adapter is gone asks nothing.
    auto third = streaming->track(adapter, base::Dictionary{{"stream", "live/yox1"}});
    // Drops the test's reference, so the adapter goes away only if no stream holds on to it. The
    // one sample was taken inside track(); a living adapter would have given two more in these 20
    // s.
    adapter.reset();
    advance(20);
    EXPECT_EQ(third->samples().size(), 1u);
}

TEST_F(MeasurementKitsTest, AMediaAnalyticsSessionFollowsItsPlayerUntilItCompletes) {
    radio::test::TestHttpServer server;
    server.answer("/vod.m3u8", radio::test::TestHttpServer::Answer::text(
                                   "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10.0,\nseg0.aac\n#EXTINF:10.0,\nseg1.aac\n"
                                   "#EXT-X-ENDLIST\n"));
    auto asset = media::URLAsset::make(server.url("/vod.m3u8"));
    bool loaded = false;
    asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
    // The player is made only after the playable key has loaded. The playlist describes two
    // segments of 10 s, long enough for the 4 s played below.
    ASSERT_TRUE(runUntil([&] { return loaded; }));
    auto player = media::Player::make(media::PlayerItem::make(asset));

    auto client = MediaAnalyticsClient::shared();
    client->setMetadata("show", base::Value("ignored"));  // no session yet
    client->initialize("http://127.0.0.1/beacon/prog-1");
    client->setMetadata("show", base::Value("Morgen"));
    client->setMetadata("os", base::Value("iOS 17.4"));
    client->processPlayer(player);
    // A second passes before play, so that wall time and playing time differ: the pause comes 5 s
    // after the player was handed over, yet its beacon must say 4.
    advance(1);
    player->play();
    advance(4);
    player->pause();
    client->reportCompletion();
    player->play();  // no longer followed
    // Three values were set but two are kept, as the first came before initialize(). Metadata and
    // beacons can still be read after completion has ended the session.
    ASSERT_EQ(client->metadata().size(), 2u);
    EXPECT_EQ(client->metadata()[0].first, "show");
    ASSERT_EQ(client->beacons().size(), 3u);
    EXPECT_EQ(client->beacons()[0].event, "play");
    EXPECT_EQ(client->beacons()[1].event, "pause");
    EXPECT_DOUBLE_EQ(client->beacons()[1].position, 4);
    EXPECT_EQ(client->beacons()[2].event, "complete");
    EXPECT_FALSE(client->hasSession());
    client->shutdown();
    EXPECT_TRUE(client->isShutDown());
}

}  // namespace
