#pragma once

namespace radio {

// The identifiers under which the application reports to its measurement
// and crash-report services. They are fixed when the application is built,
// kept here and nowhere else, and never written to a log: the crash-report
// identifier above all, which lets anyone file reports as this application.
struct MeasurementIdentifiers {
    // Web analytics: the tracker's name and the property it reports to.
    static constexpr const char* kAnalyticsTrackerName = "yoxRadioTracker";
    static constexpr const char* kAnalyticsPropertyID = "UA-31415926-5";
    // Audience measurement: the application sensor's site and application.
    static constexpr const char* kAudienceSiteID = "yox";
    static constexpr const char* kAudienceApplicationID = "yox-radio/ios";
    // Audience measurement of streams: the site, and the application name
    // the information property list may replace.
    static constexpr const char* kStreamingSiteID = "yoxradio";
    static constexpr const char* kStreamingApplicationName = "yox-radio/ios";
    // The crash-report and beta-update service's application (32 hexadecimal digits).
    static constexpr const char* kCrashReportApplicationID = "7d3f5a91c2e84b06a1f9d2c43e8b7a15";
};

}  // namespace radio
