/*
 * Checks how the streaming logger turns a media element into measurement attributes and runs a
 * measured stream with them. Setting up fills the attributes, starting hands them to the sensor
 * and yields a stream handle, and stopping clears the attributes, so a set-up has to come before
 * each start. Some tests go through CommonTracker and others call the logger directly; both reach
 * the same shared logger. The later tests cover what the sensor asks back, such as player position
 * and duration, and where the application name comes from.
 */
#include "playback/TNSStreamingLogger.h"

#include "core/ChannelDO.h"
#include "core/MediaElementDO.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/RadioPlayerController.h"

#include "analytics/AudienceStreamingSensor.h"
#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "media/Player.h"
#include "net/URL.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

namespace radio {
namespace {

// An element as the media-element service describes it: ids and the
// audience-measurement stream name as given (none leaves the key out).
std::shared_ptr<MediaElementDO> element(std::optional<std::string> id, std::optional<std::string> stream) {
    // A key left out and the text "<null>" are different inputs. Without the stream key the set-up
    // fails, while with "<null>" it succeeds but sets no stream attribute, and the refusal comes
    // only when the stream is started.
    base::Value d = base::Value::dictionary();
    if (id) d.set("id", *id);
    if (stream) d.set("scoresStatistics", base::Dictionary{{"measurementStream", *stream}});
    return MediaElementDO::createFromDictionary(d);
}

class TNSStreamingLoggerTest : public test::RadioTest {
protected:
    std::shared_ptr<TNSStreamingLogger> logger() { return TNSStreamingLogger::sharedTNSStreamingLogger(); }

    // The local player with an on-demand stream of the given length.
    std::shared_ptr<media::Player> loadPlayer(double seconds) {
        // The length is written with three decimals, and the target duration is the whole seconds
        // plus one, so it is never below the segment: 1799.6 gives a segment of 1799.600 and a
        // target of 1800. The end tag makes the playlist finite, which gives the player a duration
        // to report.
        char extinf[64];
        std::snprintf(extinf, sizeof extinf, "#EXTINF:%.3f,\n", seconds);
        server.answer("/odm.m3u8", test::TestHttpServer::Answer::text(std::string("#EXTM3U\n#EXT-X-TARGETDURATION:") +
                                                                      std::to_string(int(seconds) + 1) + "\n" + extinf +
                                                                      "seg0.aac\n#EXT-X-ENDLIST\n"));
        auto controller = PlayerContainer::shared()->playerController();
        controller->setURL(*net::URL::parse(server.url("/odm.m3u8")), 0, false, {}, false, [] {});
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A caller may thus get a null player after a failure here.
        EXPECT_TRUE(runUntil([&] { return controller->AVPlayer() && controller->currentPlayerItem(); }));
        return controller->AVPlayer();
    }

    test::TestHttpServer server;
};

TEST_F(TNSStreamingLoggerTest, TheAttributesOfAStream) {
    struct Case {
        std::optional<std::string> stream, id, programId;
        const char* idiom;
        std::optional<std::string> streamAttribute, cq, currentProgId;
    } cases[] = {
        {"live/yox1", "yox1", std::nullopt, "phone", "live/yox1", "YOX1", "YOX1"},
        {"odm/x1", "x1", "abc", "phone", "odm/x1", "ABC", "X1"},       // the programme id first
        {"odm/x1", "x1", "", "phone", "odm/x1", "X1", "X1"},           // an empty one does not count
        {"odm/x1", "x1", "<null>", "pad", "odm/x1", "X1", "X1"},
        {"<null>", "x1", std::nullopt, "phone", std::nullopt, "X1", "X1"},  // no stream name, still set up
        {"odm/x1", "<null>", std::nullopt, "phone", "odm/x1", std::nullopt, "<NULL>"},
        {"odm/x1", std::nullopt, std::nullopt, "pad", "odm/x1", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        base::LaunchSettings::set("idiom", c.idiom);
        SCOPED_TRACE(c.stream.value_or("-") + " " + c.id.value_or("-") + " " + c.programId.value_or("-"));
        // The cases reuse one shared logger, so each set-up must also clear what the one before
        // left. The last case shows it: its missing id gives no currentProgId although the case
        // before had one.
        EXPECT_TRUE(logger()->setupStreamingLogger(element(c.id, c.stream), c.programId));
        const base::Value& a = logger()->attributes();
        EXPECT_EQ(a["stream"].string(), c.streamAttribute);
        EXPECT_EQ(a["ct"].string(), std::string(c.idiom) == "pad" ? "tablet/app" : "mobile/app");
        EXPECT_EQ(a["cq"].string(), c.cq);
        EXPECT_EQ(logger()->currentProgId(), c.currentProgId);
    }
}

TEST_F(TNSStreamingLoggerTest, AnElementWithoutAStreamNameIsNotMeasuredAndTheOldStreamStaysStopped) {
    auto tracker = CommonTracker::shared();
    tracker->setupStreamingLoggerWithMediaElement(element("yox1", "live/yox1"), std::nullopt);
    tracker->startLoggingTNS();
    // A copy of the handle keeps the old stream alive after the logger has dropped it, so that it
    // can still be asked whether it was stopped.
    auto running = logger()->stream();
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(logger()->setupStreamingLogger(element("x2", std::nullopt), std::string("abc")));
    EXPECT_TRUE(base::SystemConsole::contains("CAN'T LOG!"));
    EXPECT_TRUE(running->isStopped());
    EXPECT_EQ(logger()->stream(), nullptr);
    EXPECT_TRUE(logger()->attributes().isAbsent());
    EXPECT_FALSE(logger()->isLogging());
    // The failed set-up returns before it takes over the new id, so the value is still that of the
    // first element and not "X2".
    EXPECT_EQ(logger()->currentProgId(), "YOX1");
    EXPECT_FALSE(logger()->setupStreamingLogger(nullptr, std::nullopt));
}

TEST_F(TNSStreamingLoggerTest, AStartTheSensorRefusesIsNotTakenForLogging) {
    auto tracker = CommonTracker::shared();
    // Set up without a stream name: the sensor refuses to measure it.
    tracker->setupStreamingLoggerWithMediaElement(element("x1", "<null>"), std::nullopt);
    // The sensor's exception is caught inside the start and written to the console. It must not
    // leave isLogging() true, or the next attempt would be taken for one already running.
    tracker->startLoggingTNS();
    EXPECT_FALSE(logger()->isLogging());
    EXPECT_EQ(logger()->stream(), nullptr);
    EXPECT_TRUE(base::SystemConsole::contains("catching: InvalidArgument"));
    // So the next start helper sets up and starts again, and that one counts.
    tracker->setupStreamingLoggerWithMediaElement(element("x1", "odm/x1"), std::string("prog-1"));
    tracker->startLoggingTNS();
    EXPECT_TRUE(logger()->isLogging());
    ASSERT_NE(logger()->stream(), nullptr);
    EXPECT_EQ(logger()->stream()->attributes()["cq"].string(), "PROG-1");
    // Only the second start has left a stream with the sensor; the refused one added none.
    ASSERT_EQ(logger()->logger()->streams().size(), 1u);

    auto stream = logger()->stream();
    logger()->stopLogger();
    EXPECT_TRUE(stream->isStopped());
    EXPECT_EQ(logger()->stream(), stream);  // the handle stays
    EXPECT_TRUE(logger()->attributes().isAbsent());
    EXPECT_FALSE(logger()->isLogging());
    // Stopping cleared the attributes, so they are set up again before the next start. Finishing
    // the session then stops the new stream and also empties the sensor's list, leaving no entry
    // from the earlier start either.
    logger()->setupStreamingLogger(element("x1", "odm/x1"), std::nullopt);
    logger()->startLogging();
    logger()->playingSessionFinished();
    EXPECT_FALSE(logger()->isLogging());
    EXPECT_TRUE(logger()->stream()->isStopped());
    EXPECT_TRUE(logger()->logger()->streams().empty());
}

TEST_F(TNSStreamingLoggerTest, TheSensorIsToldAboutThePlayerAndItsPosition) {
    // The sizes are given as fractions to show that they are cut to whole numbers and not rounded:
    // 414.7 becomes 414.
    base::LaunchSettings::set("screenWidth", "414.7");
    base::LaunchSettings::set("screenHeight", "896.2");
    auto meta = logger()->getMeta();
    EXPECT_EQ(meta.playerName(), "iOS Player");
    EXPECT_EQ(meta.playerVersion(), "17.4");
    EXPECT_EQ(meta.screenWidth(), 414);
    EXPECT_EQ(meta.screenHeight(), 896);
    EXPECT_EQ(logger()->getWidth(), 414);
    EXPECT_EQ(logger()->logger()->site(), "yoxradio");
    EXPECT_EQ(logger()->appName(), "yox-radio/ios");
    EXPECT_TRUE(base::SystemConsole::contains("TNSStreamingLogger::init"));

    EXPECT_EQ(logger()->getPosition(), 0);  // no player yet
    auto player = loadPlayer(1799.6);
    PlayerContainer::shared()->setCurrentProgramId("prog-1");
    EXPECT_EQ(logger()->getDuration(), 1799);
    // Zero tolerance on both sides makes the player land exactly on 12.5 and not at some nearby
    // point. The position is then reported as 13, while the duration of 1799.6 above was cut to
    // 1799. advance(0) adds no playing time.
    player->seekToTime(media::Time::withSeconds(12.5, 1000), media::Time::zero(), media::Time::zero());
    advance(0);
    EXPECT_EQ(logger()->getPosition(), 13);
    // While a channel is loaded the sensor hears of no duration, connected or not.
    PlayerContainer::shared()->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}}));
    EXPECT_EQ(logger()->getDuration(), 0);
    ChromecastPlayer::shared()->setPlaybackMode(2);
    EXPECT_EQ(logger()->getDuration(), 0);
}

TEST_F(TNSStreamingLoggerTest, TheInformationListMayNameTheApplication) {
    const std::string bundle = base::FileSystem::join(home(), "bundle");
    base::FileSystem::createDirectories(bundle);
    base::FileSystem::writeFileAtomically(
        base::FileSystem::join(bundle, "Info.plist"),
        "<plist><dict><key>TNSSTREAMING_APP_NAME</key><string>podcast</string></dict></plist>");
    base::LaunchSettings::set("bundle", bundle);
    // The logger is shared and settles its name when it is created, so the old instance has to go
    // after the bundle is set and before logger() is called again. The listed name replaces
    // "radio" between "yox-" and "/ios".
    base::Shared::resetAll();
    EXPECT_EQ(logger()->appName(), "yox-podcast/ios");
    EXPECT_EQ(logger()->logger()->application(), "yox-podcast/ios");
}

}  // namespace
}  // namespace radio
