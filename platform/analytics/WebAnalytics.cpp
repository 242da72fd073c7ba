/*
 * Hands out trackers by name and turns each sent Hit into a log record. A tracker keeps a screen
 * name and custom dimensions between hits; send copies them into the hit, logs its fields and
 * keeps it in sent_. The opt-out lives in the shared WebAnalytics object and is read on each send,
 * so it also holds for trackers handed out earlier.
 */
#include "analytics/WebAnalytics.h"

#include "analytics/MeasurementLog.h"

#include "base/Shared.h"

#include <cmath>

namespace analytics {

namespace {
constexpr const char* kKit = "web-analytics";
}

const std::shared_ptr<WebAnalytics>& WebAnalytics::shared() {
    static base::SharedSlot<WebAnalytics> slot;
    return slot.get();
}

void WebAnalytics::setOptOut(bool optOut) {
    optOut_ = optOut;
    MeasurementLog::record(kKit, "optOut", base::Dictionary{{"value", optOut}});
}

void WebAnalytics::setReportsUncaughtExceptions(bool reports) {
    reportsExceptions_ = reports;
    MeasurementLog::record(kKit, "reportsUncaughtExceptions", base::Dictionary{{"value", reports}});
}

std::shared_ptr<WebTracker> WebAnalytics::trackerWithName(const std::string& name, const std::string& propertyId) {
    // An unknown name gets an empty slot here, filled below. For a known name the existing tracker
    // is returned and propertyId is ignored.
    auto& tracker = trackers_[name];
    if (!tracker) {
        tracker = std::make_shared<WebTracker>(name, propertyId);
        // The first tracker created becomes the default, and later ones do not replace it.
        if (!defaultTracker_) defaultTracker_ = tracker;
    }
    return tracker;
}

WebTracker::WebTracker(std::string name, std::string propertyId)
    : name_(std::move(name)), propertyId_(std::move(propertyId)) {}

std::optional<std::string> WebTracker::customDimension(long long index) const {
    auto it = dimensions_.find(index);
    if (it == dimensions_.end()) return std::nullopt;
    return it->second;
}

void WebTracker::setAllowsAdvertisingIdentifierCollection(bool allows) {
    allowsAdvertisingId_ = allows;
    MeasurementLog::record(kKit, "advertisingIdentifierCollection", base::Dictionary{{"value", allows}});
}

void WebTracker::send(Hit hit) {
    // The hit is dropped before it is stamped, so it reaches neither the log nor sent_.
    if (WebAnalytics::shared()->optOut()) return;
    // Replaces whatever the caller put into these two fields.
    hit.screenName = screenName_;
    hit.customDimensions = dimensions_;

    base::Value details = base::Value::dictionary();
    if (hit.type == Hit::Type::Event) {
        details.set("category", hit.category);
        details.set("action", hit.action);
        if (hit.label) details.set("label", *hit.label);
        if (hit.value) {
            // A whole number is written as one.
            const double v = *hit.value;
            // 3.0 is logged as 3, while 2.5 stays 2.5. The bound lies just below 2^53, about
            // 9.007e15, up to which a double holds each whole number exactly, and well within long
            // long. NaN fails the first test and infinity the second, so neither reaches the cast.
            if (std::trunc(v) == v && std::abs(v) < 9e15)
                details.set("value", static_cast<long long>(v));
            else
                details.set("value", v);
        }
    }
    if (hit.screenName) details.set("screenName", *hit.screenName);
    if (!hit.customDimensions.empty()) {
        base::Value dims = base::Value::dictionary();
        // Dictionary keys are texts, so the dimension with index 4 is logged under "4".
        for (const auto& [index, value] : hit.customDimensions) dims.set(std::to_string(index), value);
        details.set("customDimensions", dims);
    }
    MeasurementLog::record(kKit, hit.type == Hit::Type::Event ? "event" : "screenview", details);
    sent_.push_back(std::move(hit));
}

}  // namespace analytics
