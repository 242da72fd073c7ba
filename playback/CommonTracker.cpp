/*
 * Passes usage records on to the measurement back ends and adds no content of its own. Screens,
 * events and dimensions go unchanged to AnalyticsManager, life-cycle moments to the audience
 * logger the tracker was built with, and stream measurement to the shared streaming logger. The
 * set-up methods are meant for launch. For streams, the element is handed over before logging is
 * started, as PlayerContainer does.
 */
#include "playback/CommonTracker.h"

#include "playback/AnalyticsManager.h"
#include "playback/MeasurementIdentifiers.h"
#include "playback/TNSLogger.h"
#include "playback/TNSStreamingLogger.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"

#include "analytics/CrashUsageKit.h"
#include "analytics/MediaAnalyticsClient.h"
#include "base/Shared.h"

namespace radio {

// The slot is a function-local static: it is made on the first call, and the language guards that
// first construction against concurrent callers.
const std::shared_ptr<CommonTracker>& CommonTracker::shared() {
    static base::SharedSlot<CommonTracker> slot;
    return slot.get();
}

// Delegates to the other constructor, so the streaming logger is taken in one place whichever way
// the tracker is built.
CommonTracker::CommonTracker()
    : CommonTracker(TNSLogger::initWithSiteId(MeasurementIdentifiers::kAudienceSiteID,
                                              MeasurementIdentifiers::kAudienceApplicationID)) {}

// A null logger is accepted: the life-cycle methods test it before use, and events and screens do
// not need it.
CommonTracker::CommonTracker(std::shared_ptr<TNSLogger> tnsLogger)
    : tnsLogger_(std::move(tnsLogger)), tnsStreamingLogger_(TNSStreamingLogger::sharedTNSStreamingLogger()) {}

void CommonTracker::setupTrackers() {
    setupAnalytics();
    setupCrashAndUsageReporting();
}

void CommonTracker::setupAnalytics() { AnalyticsManager::setupAnalytics(); }

void CommonTracker::setupCrashAndUsageReporting() {
    analytics::CrashUsageKit::shared()->start(
        {analytics::CrashUsageKit::Component::CrashReports, analytics::CrashUsageKit::Component::UsageEvents});
}

void CommonTracker::trackDidFinishLaunching() {
    if (tnsLogger_) tnsLogger_->logAppStarted();
}

// Sends an analytics event only; the audience logger hears of the change when the background is
// reached.
void CommonTracker::trackWillResignActive() {
    trackEventWithCategory(TrackerCategories::APP(), TrackerActions::MINIMIZED());
}

void CommonTracker::trackDidEnterBackground() {
    if (tnsLogger_) tnsLogger_->logAppBackground();
}

void CommonTracker::trackWillEnterForeground() {
    trackEventWithCategory(TrackerCategories::APP(), TrackerActions::MAXIMIZED());
    if (tnsLogger_) tnsLogger_->logAppForeground();
}

void CommonTracker::trackWillTerminate() { analytics::MediaAnalyticsClient::shared()->shutdown(); }

void CommonTracker::trackScreen(const std::string& screenName) { AnalyticsManager::trackScreen(screenName); }

void CommonTracker::trackEventWithCategory(const std::string& category, const std::string& action) {
    AnalyticsManager::trackEventWithCategory(category, action);
}

void CommonTracker::trackEventWithCategory(const std::string& category, const std::string& action,
                                           const std::optional<std::string>& label) {
    AnalyticsManager::trackEventWithCategory(category, action, label);
}

void CommonTracker::trackEventWithCategory(const std::string& category, const std::string& action,
                                           const std::optional<std::string>& label, std::optional<double> value) {
    AnalyticsManager::trackEventWithCategory(category, action, label, value);
}

void CommonTracker::setEventDimension(long long index, const std::optional<std::string>& text) {
    AnalyticsManager::setEventDimension(index, text);
}

// The index is the dimension's number, and an absent text is how callers clear a dimension left by
// the item before.
void CommonTracker::setupStreamingLoggerWithMediaElement(const std::shared_ptr<MediaElementDO>& element,
                                                         const std::optional<std::string>& programID) {
    // Asks for the shared logger at the call instead of using the stored pointer.
    TNSStreamingLogger::sharedTNSStreamingLogger()->setupStreamingLogger(element, programID);
}

void CommonTracker::startLoggingTNS() { TNSStreamingLogger::sharedTNSStreamingLogger()->startLogging(); }

}  // namespace radio
