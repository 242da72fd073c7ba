#pragma once

#include <memory>
#include <optional>
#include <string>

namespace analytics {
class WebTracker;
}

namespace radio {

// The application's use of the web-analytics client: it keeps nothing of
// its own and works on the client's shared instance and default tracker.
// Before setupAnalytics there is no tracker, and hits go nowhere.
class AnalyticsManager {
public:
    // Opt-out off, uncaught exceptions reported, the application's tracker
    // made for its property and made the default, advertising identifier
    // collection allowed on it.
    static void setupAnalytics();
    static std::shared_ptr<analytics::WebTracker> getTracker();

    // The screen name stays on the tracker for every later hit.
    static void trackScreen(const std::string& screenName);
    static void trackEventWithCategory(const std::string& category, const std::string& action);
    static void trackEventWithCategory(const std::string& category, const std::string& action,
                                       const std::optional<std::string>& label);
    static void trackEventWithCategory(const std::string& category, const std::string& action,
                                       const std::optional<std::string>& label, std::optional<double> value);
    // Dimension index: "prf:" and the text, or the empty text for none. It
    // stays on the tracker until it is set again.
    static void setEventDimension(long long index, const std::optional<std::string>& text);
};

}  // namespace radio
