#pragma once

#include "shell/RadioURLObject.h"

#include <memory>
#include <string>

namespace radio {

// Reads the addresses the tablet shell sees: page addresses of the radio
// site (which item a page plays, and from when) and the seek event
// addresses that the scripts injected into a page write.
class RadioURLHelper {
public:
    // A page address, read as a whole: a text containing "direkte" is a live
    // page whose last "/" piece is the channel; any other page's item is its
    // second-to-last piece, and a "#" part is its time stamp ("#t=1h2m3s").
    static std::shared_ptr<RadioURLObject> radioURLObjectForURLStringWithUrlstring(const std::string& urlString);
    // The seconds of a stamp such as 1h2m3s, read from its start in the order
    // hours, minutes, seconds; 0 when nothing is recognised or it is too large.
    static long long secondsFromTimeStampWithTimeStamp(const std::string& timeStamp);
    // The seconds of one group such as 2m (units h, m and s); 0 for any other
    // unit, a missing or unreadable number, or one too large.
    static long long secondsFromTimeUnitWithTimeUnit(const std::string& timeUnit);
    // The number after the last "=" of a seek event address, in C notation
    // and nothing else; 0 when it is not a finite number.
    static double progressFromURLWithParameterWithUrl(const std::string& url);
};

}  // namespace radio
