// JSON texts: parsed to a value; what parses writes back and parses to the same value.
#include "FuzzTarget.h"

#include "base/Value.h"

#include <string_view>

RADIO_FUZZ_TARGET(json) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = base::Value::parseJSON(text);
    RADIO_FUZZ_REQUIRE(parsed.ok() || parsed.error, "a failed parse carries an error");
    if (!parsed.ok() || parsed.value.isAbsent()) return 0;
    auto written = parsed.value.toJSON();
    if (!written) return 0;
    auto again = base::Value::parseJSON(*written);
    RADIO_FUZZ_REQUIRE(again.ok(), "a written JSON text parses");
    RADIO_FUZZ_REQUIRE(again.value == parsed.value, "a JSON value reads back as written");
    return 0;
}
