// XML property lists: parsed to a value; what parses writes back and reads
// back exactly, texts and keys with line breaks included.
#include "FuzzTarget.h"

#include "base/Value.h"

#include <string_view>

RADIO_FUZZ_TARGET(propertyList) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = base::Value::parsePropertyList(text);
    RADIO_FUZZ_REQUIRE(parsed.ok() || parsed.error, "a failed parse carries an error");
    if (!parsed.ok()) return 0;
    auto written = parsed.value.toPropertyList();
    if (!written) return 0;  // a value no property list can hold (a NUL byte, say)
    auto again = base::Value::parsePropertyList(*written);
    RADIO_FUZZ_REQUIRE(again.ok(), "a written property list parses");
    RADIO_FUZZ_REQUIRE(again.value == parsed.value, "a property list reads back as written");
    return 0;
}
