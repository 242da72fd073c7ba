#include "core/HTMLHelper.h"

#include "core/OvUtilLib.h"

namespace radio {

namespace {

// Replaces every tag: "<", at least one character other than ">", then ">"
// (the pattern "<[^>]+>"). Replacing every match in one pass removes the
// same tags as replacing the first match over and over, since no
// replacement can join a new tag; so nested and adjacent tags all go.
std::string replaceTags(const std::string& text, const std::string& with) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t open = text.find('<', i);
        if (open == std::string::npos || open + 1 >= text.size()) break;
        if (text[open + 1] == '>') {  // "<>" holds nothing: not a tag
            out.append(text, i, open + 2 - i);
            i = open + 2;
            continue;
        }
        std::size_t close = text.find('>', open + 1);
        if (close == std::string::npos) break;
        out.append(text, i, open - i);
        out += with;
        i = close + 1;
    }
    out.append(text, i, std::string::npos);
    return out;
}

}  // namespace

std::string HTMLHelper::stringByRemovingTags(const std::string& text) { return replaceTags(text, ""); }

std::string HTMLHelper::stringByReplacingTagsWithBoldTag(const std::string& text) { return replaceTags(text, "%b%"); }

std::vector<std::string> HTMLHelper::stringPartsBySeparatingOnTags(const std::string& text) {
    return OvUtilLib::split(stringByReplacingTagsWithBoldTag(text), "%b%");
}

}  // namespace radio
