/*
 * Sends screen views and events as hits through the default tracker of the shared analytics
 * client. The shorter event overloads pass their arguments on to the four-argument one, which does
 * the sending. The tracker is looked up afresh for each call, and a call that finds none drops its
 * work silently.
 */
#include "playback/AnalyticsManager.h"

#include "playback/MeasurementIdentifiers.h"

#include "analytics/WebAnalytics.h"

namespace radio {

void AnalyticsManager::setupAnalytics() {
    auto client = analytics::WebAnalytics::shared();
    client->setOptOut(false);
    client->setReportsUncaughtExceptions(true);
    auto tracker = client->trackerWithName(MeasurementIdentifiers::kAnalyticsTrackerName,
                                           MeasurementIdentifiers::kAnalyticsPropertyID);
    // getTracker hands out whatever tracker is the default, so this ties the sending methods to
    // the one made above.
    client->setDefaultTracker(tracker);
    tracker->setAllowsAdvertisingIdentifierCollection(true);
}

std::shared_ptr<analytics::WebTracker> AnalyticsManager::getTracker() {
    return analytics::WebAnalytics::shared()->defaultTracker();
}

void AnalyticsManager::trackScreen(const std::string& screenName) {
    auto tracker = getTracker();
    if (!tracker) return;
    // Set before the send, because the screen-view hit is built without a name and relies on the
    // tracker's.
    tracker->setScreenName(screenName);
    tracker->send(analytics::Hit::screenView());
}

void AnalyticsManager::trackEventWithCategory(const std::string& category, const std::string& action) {
    trackEventWithCategory(category, action, std::nullopt, std::nullopt);
}

void AnalyticsManager::trackEventWithCategory(const std::string& category, const std::string& action,
                                              const std::optional<std::string>& label) {
    trackEventWithCategory(category, action, label, std::nullopt);
}

void AnalyticsManager::trackEventWithCategory(const std::string& category, const std::string& action,
                                              const std::optional<std::string>& label,
                                              std::optional<double> value) {
    if (auto tracker = getTracker()) tracker->send(analytics::Hit::event(category, action, label, value));
}

void AnalyticsManager::setEventDimension(long long index, const std::optional<std::string>& text) {
    // "news" is stored as "prf:news"; a present but empty text still becomes "prf:", which keeps
    // it apart from an absent one.
    if (auto tracker = getTracker()) tracker->setCustomDimension(index, text ? "prf:" + *text : std::string());
}

}  // namespace radio
