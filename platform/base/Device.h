#pragma once

#include <string>

namespace base {

// The device the application runs on. No phone exists here, so every answer
// comes from a launch setting with phone defaults: "idiom" (phone or pad),
// "systemVersion", "machine", "screenWidth", "screenHeight", "screenScale",
// "locale" and "timeZone".
class Device {
public:
    enum class Idiom { Phone, Pad };
    struct ScreenSize {
        double width;
        double height;
    };

    static Idiom userInterfaceIdiom();
    static bool isPad() { return userInterfaceIdiom() == Idiom::Pad; }
    static std::string systemName();     // "iOS"
    static std::string systemVersion();  // "17.4" unless set
    static std::string model();          // "iPhone" or "iPad"
    static std::string machineName();    // "iPhone15,2" unless set
    static ScreenSize mainScreenBounds();
    static double mainScreenScale();
    // The device's region settings: a locale identifier ("nb_NO" unless set;
    // it may name a calendar, as "th_TH" or "ja_JP@calendar=japanese" do)
    // and a time-zone name ("Europe/Oslo"; the host's zone unless set).
    static std::string localeIdentifier();
    static std::string timeZoneName();
};

}  // namespace base
