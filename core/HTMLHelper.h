#pragma once

#include <string>
#include <vector>

namespace radio {

// Markup in service texts: tags removed, or turned into the highlight
// marker "%b%" that search results split on.
struct HTMLHelper {
    static std::string stringByRemovingTags(const std::string& text);
    static std::string stringByReplacingTagsWithBoldTag(const std::string& text);
    // Alternating plain and highlighted parts, the first plain (maybe empty).
    static std::vector<std::string> stringPartsBySeparatingOnTags(const std::string& text);
};

}  // namespace radio
