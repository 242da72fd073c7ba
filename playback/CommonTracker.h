#pragma once

#include <memory>
#include <optional>
#include <string>

namespace radio {

class MediaElementDO;
class TNSLogger;
class TNSStreamingLogger;

// The one road by which screens and components record how the application
// is used: screen views, events and dimensions go to the web-analytics
// tracker, the life-cycle moments to the audience-measurement logger, the
// stream measurement to the shared streaming logger; it starts the crash
// and usage kit and shuts the media-analytics client down at termination.
class CommonTracker {
public:
    static const std::shared_ptr<CommonTracker>& shared();
    // A tracker with its own audience-measurement logger.
    CommonTracker();
    // A tracker with the given logger, or none.
    explicit CommonTracker(std::shared_ptr<TNSLogger> tnsLogger);

    const std::shared_ptr<TNSLogger>& tnsLogger() const { return tnsLogger_; }
    const std::shared_ptr<TNSStreamingLogger>& tnsStreamingLogger() const { return tnsStreamingLogger_; }

    void setupTrackers();
    void setupAnalytics();
    void setupCrashAndUsageReporting();

    void trackDidFinishLaunching();
    void trackWillResignActive();
    void trackDidEnterBackground();
    void trackWillEnterForeground();
    void trackWillTerminate();

    void trackScreen(const std::string& screenName);
    void trackEventWithCategory(const std::string& category, const std::string& action);
    void trackEventWithCategory(const std::string& category, const std::string& action,
                                const std::optional<std::string>& label);
    void trackEventWithCategory(const std::string& category, const std::string& action,
                                const std::optional<std::string>& label, std::optional<double> value);
    void setEventDimension(long long index, const std::optional<std::string>& text);

    void setupStreamingLoggerWithMediaElement(const std::shared_ptr<MediaElementDO>& element,
                                              const std::optional<std::string>& programID);
    void startLoggingTNS();

private:
    std::shared_ptr<TNSLogger> tnsLogger_;
    std::shared_ptr<TNSStreamingLogger> tnsStreamingLogger_;
};

}  // namespace radio
