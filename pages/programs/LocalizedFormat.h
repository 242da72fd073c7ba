#pragma once

#include <string>
#include <vector>

namespace radio {

// Texts of the localisation table used as formats: each "%@" place is
// filled, in order, with the next text; places beyond the texts stay as
// they are and texts beyond the places are left out.
struct LocalizedFormat {
    static std::string filled(const std::string& format, const std::vector<std::string>& texts);
    // The localised text of the key, filled the same way.
    static std::string text(const std::string& key, const std::vector<std::string>& texts = {});
};

}  // namespace radio
