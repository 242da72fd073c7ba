/*
 * Answers questions about the device from launch settings, with defaults that hang together. The
 * idiom is read first, and the model, machine name, screen size and scale take their fallbacks
 * from it, so setting the idiom alone gives a consistent tablet or phone. Only the host's time
 * zone is cached, behind a mutex.
 */
#include "base/Device.h"

#include "base/LaunchSettings.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace base {

namespace {
// Falls back when the setting is absent, does not start with a number, or is zero or negative:
// "abc" leaves `end` at the start, and "0" fails the `d <= 0` test.
double numberSetting(const std::string& name, double fallback) {
    auto v = LaunchSettings::get(name);
    if (!v) return fallback;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    return (end == v->c_str() || d <= 0) ? fallback : d;
}
}  // namespace

// The match is exact, so "Pad" gives Phone, as does other unknown text.
Device::Idiom Device::userInterfaceIdiom() {
    auto v = LaunchSettings::get("idiom", "phone");
    return (v == "pad" || v == "tablet") ? Idiom::Pad : Idiom::Phone;
}

std::string Device::systemName() { return "iOS"; }
std::string Device::systemVersion() { return LaunchSettings::get("systemVersion", "17.4"); }
std::string Device::model() { return isPad() ? "iPad" : "iPhone"; }
std::string Device::machineName() { return LaunchSettings::get("machine", isPad() ? "iPad13,18" : "iPhone15,2"); }

Device::ScreenSize Device::mainScreenBounds() {
    bool pad = isPad();
    return {numberSetting("screenWidth", pad ? 820 : 390), numberSetting("screenHeight", pad ? 1180 : 844)};
}

double Device::mainScreenScale() { return numberSetting("screenScale", isPad() ? 2 : 3); }

std::string Device::localeIdentifier() {
    auto v = LaunchSettings::get("locale");
    return v && !v->empty() ? *v : "nb_NO";
}

std::string Device::timeZoneName() {
    if (auto v = LaunchSettings::get("timeZone"); v && !v->empty()) return *v;
    // The host's zone is read from the environment's TZ, else the system's
    // setting, which takes a while: it is read again only when TZ changes.
    static std::mutex mu;
    static std::optional<std::string> readFor;  // the TZ it was read for ("\0" when unset)
    static std::string hostZone;
    const char* tz = std::getenv("TZ");
    const std::string environment = tz ? tz : std::string(1, '\0');
    std::lock_guard lock(mu);
    if (readFor != environment) {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        std::string id;
        if (host) {
            icu::UnicodeString name;
            host->getID(name);
            name.toUTF8String(id);
        }
        hostZone = id.empty() ? "UTC" : id;
        // Set last, so that an exception while reading the zone leaves the old key and the next
        // call tries again.
        readFor = environment;
    }
    // The copy is made while the lock is still held.
    return hostZone;
}

}  // namespace base
