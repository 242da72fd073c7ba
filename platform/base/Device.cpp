#include "base/Device.h"

#include "base/LaunchSettings.h"

#include <cstdlib>

namespace base {

namespace {
double numberSetting(const std::string& name, double fallback) {
    auto v = LaunchSettings::get(name);
    if (!v) return fallback;
    char* end = nullptr;
    double d = std::strtod(v->c_str(), &end);
    return (end == v->c_str() || d <= 0) ? fallback : d;
}
}  // namespace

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

}  // namespace base
