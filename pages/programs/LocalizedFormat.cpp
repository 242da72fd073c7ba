/*
 * Fills the "%@" places from left to right, searching only the format, so a "%@" inside an
 * inserted text stays as it is.
 */
#include "pages/programs/LocalizedFormat.h"

#include "base/Bundle.h"

namespace radio {

std::string LocalizedFormat::filled(const std::string& format, const std::vector<std::string>& texts) {
    std::string out;
    std::size_t from = 0;
    for (const auto& text : texts) {
        const auto at = format.find("%@", from);
        if (at == std::string::npos) break;
        out.append(format, from, at - from);
        out += text;
        from = at + 2;
    }
    // Copies what follows the last filled place: "a %@ b" with "x" gives "a x b".
    out.append(format, from, std::string::npos);
    return out;
}

std::string LocalizedFormat::text(const std::string& key, const std::vector<std::string>& texts) {
    return filled(base::Bundle::main()->localizedString(key), texts);
}

}  // namespace radio
