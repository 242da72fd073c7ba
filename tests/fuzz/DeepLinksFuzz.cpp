// Links from outside: the phone's links of its own scheme (taken apart,
// their id checked, their time fragment read) and the tablet's page and
// event addresses of the radio site.
#include "FuzzTarget.h"

#include "shell/AppDelegatePhone.h"
#include "shell/DeepLink.h"
#include "shell/RadioURLHelper.h"

#include <cmath>
#include <string>

RADIO_FUZZ_TARGET(deepLinks) {
    // The length is passed along because fuzzer input has no terminating NUL and may hold NUL
    // bytes inside.
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto link = radio::DeepLink::parse(text);
    RADIO_FUZZ_REQUIRE(link.scheme.find(':') == std::string::npos, "a scheme ends at the first colon");
    for (char c : {'/', '?', '#'}) RADIO_FUZZ_REQUIRE(link.host.find(c) == std::string::npos, "a host is one piece");
    for (const auto& part : link.pathComponents)
        RADIO_FUZZ_REQUIRE(!part.empty() && part.find('/') == std::string::npos, "a path component is one piece");
    // front() on an empty vector is undefined, and a link without a path is a normal result of
    // parse.
    if (!link.pathComponents.empty()) (void)radio::AppDelegatePhone::isValidLinkId(link.pathComponents.front());
    const float offset = radio::AppDelegatePhone::parseDuration(link.fragment);
    // isfinite turns away NaN as well as infinity, so a fragment that is no time, or a huge one,
    // must still give a usable number.
    RADIO_FUZZ_REQUIRE(std::isfinite(offset) && offset >= 0, "a time fragment is a finite number of seconds");

    // Text that is no page address gives no object, and that is not a failure.
    if (auto page = radio::RadioURLHelper::radioURLObjectForURLStringWithUrlstring(text)) {
        if (page->position()) RADIO_FUZZ_REQUIRE(*page->position() >= 0, "a page's start time is not negative");
        if (page->isLive()) RADIO_FUZZ_REQUIRE(!page->position(), "a live page has no start time");
    }
    // These helpers get the whole raw text, not a piece cut out by a parser, so they must cope
    // with input that is no time at all.
    RADIO_FUZZ_REQUIRE(radio::RadioURLHelper::secondsFromTimeStampWithTimeStamp(text) >= 0, "a stamp is not negative");
    RADIO_FUZZ_REQUIRE(radio::RadioURLHelper::secondsFromTimeUnitWithTimeUnit(text) >= 0, "a unit is not negative");
    RADIO_FUZZ_REQUIRE(std::isfinite(radio::RadioURLHelper::progressFromURLWithParameterWithUrl(text)),
                       "a seek position is finite");
    return 0;
}
