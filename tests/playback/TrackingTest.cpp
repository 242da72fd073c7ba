/*
 * Drives the playback trackers through their public calls and checks what reached the measurement
 * clients behind them. journal() flattens the shared measurement log into one text line per entry,
 * in order and across clients, while hits() reads what the default web tracker has sent. Journal
 * comparisons are exact, so an extra, missing or reordered entry fails them. A tracker's set-up
 * call has to come before the calls whose hits are to be counted.
 */
#include "playback/AnalyticsManager.h"
#include "playback/CommonTracker.h"
#include "playback/CrashReportManager.h"
#include "playback/MeasurementIdentifiers.h"
#include "playback/TNSLogger.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"

#include "analytics/AudienceApplicationSensor.h"
#include "analytics/CrashReporter.h"
#include "analytics/CrashUsageKit.h"
#include "analytics/MeasurementLog.h"
#include "analytics/MediaAnalyticsClient.h"
#include "analytics/WebAnalytics.h"
#include "base/FileSystem.h"
#include "base/SystemConsole.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

// What the measurement clients were told, one line per entry, across kits.
std::vector<std::string> journal() {
    std::vector<std::string> out;
    for (const auto& e : analytics::MeasurementLog::entries()) {
        std::string line = e.kit + " " + e.event;
        // A detail is appended when its key is present, so one routine serves entries of unlike
        // shape. Kit "web-analytics", event "event", category "App" and action "Minimized" become
        // "web-analytics event App/Minimized"; the action is read on the strength of the category
        // alone.
        const auto& d = e.details;
        if (d["value"]) line += " " + d["value"].stringValue();
        if (d["ac"]) line += " " + d["ac"].stringValue();
        if (d["category"]) line += " " + d["category"].stringValue() + "/" + d["action"].stringValue();
        if (d["label"]) line += "/" + d["label"].stringValue();
        out.push_back(line);
    }
    return out;
}

std::vector<analytics::Hit> hits() {
    auto tracker = analytics::WebAnalytics::shared()->defaultTracker();
    // Before set-up there is no default tracker; that reads as no hits, so callers need no null
    // check.
    return tracker ? tracker->sentHits() : std::vector<analytics::Hit>{};
}

class TrackingTest : public test::RadioTest {};

TEST_F(TrackingTest, TheLifeCycleReachesEveryClientInOrder) {
    auto tracker = CommonTracker::shared();
    EXPECT_EQ(tracker, CommonTracker::shared());
    tracker->setupTrackers();
    tracker->trackDidFinishLaunching();
    tracker->trackWillResignActive();
    tracker->trackDidEnterBackground();
    tracker->trackWillEnterForeground();
    tracker->trackWillTerminate();
    // setupTrackers accounts for the lines up to "crash-usage start". App/Minimized comes from
    // resigning active and the background commit from entering the background, two separate calls,
    // whereas returning to the foreground writes two lines by itself.
    EXPECT_EQ(journal(), (std::vector<std::string>{
                             "web-analytics optOut 0",
                             "web-analytics reportsUncaughtExceptions 1",
                             "web-analytics advertisingIdentifierCollection 1",
                             "crash-usage start",
                             "audience-application commit start",
                             "web-analytics event App/Minimized",
                             "audience-application commit background",
                             "web-analytics event App/Front",
                             "audience-application commit foreground",
                             "media-analytics shutdown",
                         }));
    auto web = analytics::WebAnalytics::shared();
    EXPECT_FALSE(web->optOut());
    EXPECT_TRUE(web->reportsUncaughtExceptions());
    ASSERT_NE(web->defaultTracker(), nullptr);
    EXPECT_EQ(web->defaultTracker()->name(), "yoxRadioTracker");
    EXPECT_EQ(web->defaultTracker()->propertyId(), MeasurementIdentifiers::kAnalyticsPropertyID);
    EXPECT_TRUE(web->defaultTracker()->allowsAdvertisingIdentifierCollection());
    EXPECT_EQ(analytics::CrashUsageKit::shared()->components(),
              (std::vector<analytics::CrashUsageKit::Component>{analytics::CrashUsageKit::Component::CrashReports,
                                                                analytics::CrashUsageKit::Component::UsageEvents}));
    ASSERT_NE(tracker->tnsLogger()->tnsLogger(), nullptr);
    EXPECT_EQ(tracker->tnsLogger()->tnsLogger()->site(), "yox");
    EXPECT_EQ(tracker->tnsLogger()->tnsLogger()->application(), "yox-radio/ios");
    EXPECT_TRUE(analytics::MediaAnalyticsClient::shared()->isShutDown());
}

TEST_F(TrackingTest, ScreenNamesAndDimensionsStayForTheHitsThatFollow) {
    // Before the set-up there is no tracker: nothing is sent, nothing breaks.
    AnalyticsManager::trackScreen("Frontpage");
    AnalyticsManager::setEventDimension(3, std::string("abc"));
    EXPECT_EQ(AnalyticsManager::getTracker(), nullptr);

    auto tracker = CommonTracker::shared();
    tracker->setupAnalytics();
    tracker->trackScreen("Frontpage");
    tracker->trackEventWithCategory(TrackerCategories::LIVE(), TrackerActions::PLAY_CLICK());
    // Setting a dimension sends nothing by itself; the tracker keeps it and adds it to later hits.
    tracker->setEventDimension(3, std::string("abc"));
    tracker->trackEventWithCategory("Live", "Play-click", std::string("yox1"));
    tracker->setEventDimension(3, std::nullopt);
    tracker->trackEventWithCategory("Odm-player", "Play-downloaded-episode-without-internet", std::string("ep-7"), 3);

    auto sent = hits();
    // One screen view and three events: neither the calls made before setupAnalytics nor the two
    // dimension changes add a hit.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].type, analytics::Hit::Type::ScreenView);
    EXPECT_EQ(sent[0].screenName, "Frontpage");
    EXPECT_EQ(sent[1].category, "Live");
    EXPECT_EQ(sent[1].label, std::nullopt);
    EXPECT_EQ(sent[1].value, std::nullopt);
    EXPECT_EQ(sent[1].screenName, "Frontpage");
    EXPECT_EQ(sent[2].customDimensions.at(3), "prf:abc");
    EXPECT_EQ(sent[2].label, "yox1");
    // Clearing with nullopt sends an empty text under the same index, without the "prf:" prefix;
    // at(3) would throw if the key were gone.
    EXPECT_EQ(sent[3].customDimensions.at(3), "");
    EXPECT_EQ(sent[3].value, 3);
}

TEST_F(TrackingTest, WithoutAnAudienceLoggerOnlyTheAnalyticsEventIsSent) {
    CommonTracker tracker(nullptr);
    tracker.setupAnalytics();
    tracker.trackDidFinishLaunching();
    tracker.trackDidEnterBackground();
    tracker.trackWillEnterForeground();
    auto lines = journal();
    // The first three lines are those setupAnalytics writes and are skipped, so the journal must
    // hold at least that many. With a null logger, launch and background leave no line, and the
    // return to the foreground leaves its web event alone.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
              (std::vector<std::string>{"web-analytics event App/Front"}));
    // A component's own tracker has a logger of its own.
    CommonTracker own;
    ASSERT_NE(own.tnsLogger(), nullptr);
    EXPECT_NE(own.tnsLogger(), CommonTracker::shared()->tnsLogger());
}

TEST_F(TrackingTest, AudienceClientFailuresAreLoggedAndGoNoFurther) {
    // The client refuses these arguments, yet the factory still returns a wrapper, one whose inner
    // client is null. Callers can go on logging without checking whether the set-up worked.
    auto refused = TNSLogger::initWithSiteId("", "yox-radio/ios");
    EXPECT_EQ(refused->tnsLogger(), nullptr);
    EXPECT_TRUE(base::SystemConsole::contains("catching: InvalidArgument, reason: the site id is empty"));
    refused->logAppStarted();  // ignored
    EXPECT_TRUE(analytics::MeasurementLog::entries().empty());

    auto logger = TNSLogger::initWithSiteId("yox", "yox-radio/ios");
    // The event name sits under "event" while the client looks for "ac", so the commit is refused
    // inside the client and the call still returns normally.
    logger->commitWithExceptionSuppression(base::Dictionary{{"event", "start"}});
    EXPECT_TRUE(base::SystemConsole::contains("catching: InvalidArgument, reason: no event under \"ac\""));
    logger->logAppClosed();
    // The refused commit has left no line, and the same logger delivers the next one: a failure
    // does not disable it.
    EXPECT_EQ(journal(), (std::vector<std::string>{"audience-application commit close"}));
}

TEST_F(TrackingTest, CrashReportingIsSetUpWithoutEverWritingItsIdentifier) {
    CrashReportManager::shared()->setupCrashReporting();
    auto client = analytics::CrashReporter::shared();
    EXPECT_EQ(client->appIdentifier(), MeasurementIdentifiers::kCrashReportApplicationID);
    EXPECT_TRUE(client->isStarted());
    EXPECT_EQ(client->updateManager().updateSetting(), analytics::CrashReporter::UpdateSetting::CheckManually);
    EXPECT_EQ(client->updateManager().checkCount(), 0);
    EXPECT_EQ(client->crashManager().crashManagerStatus(), analytics::CrashReporter::CrashManagerStatus::AutoSend);
    // Order is part of the check: configuring and the update setting come before the start, the
    // crash manager's status after it.
    EXPECT_EQ(journal(), (std::vector<std::string>{"crash-reporter configure", "crash-reporter updateSetting checkManually",
                                                   "crash-reporter start", "crash-reporter crashManagerStatus autoSend"}));
    const std::string id = MeasurementIdentifiers::kCrashReportApplicationID;
    EXPECT_FALSE(base::SystemConsole::contains(id));
    // The log is also kept in a file, so the identifier is looked for there as well as on the
    // console. The file has to be readable first, or its absence would pass for a missing
    // identifier.
    auto file = base::FileSystem::readFile(analytics::MeasurementLog::filePath());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->find(id), std::string::npos);
}

}  // namespace
}  // namespace radio
