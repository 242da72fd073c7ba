#include "core/HTMLHelper.h"

#include "core/OvUtilLib.h"

#include <regex>

namespace radio {

namespace {

// A tag is "<", at least one character other than ">", and ">". Replacing
// every match at once removes the same tags as replacing the first match
// over and over: no replacement can join a new tag, so nested and adjacent
// tags all go.
const std::regex& tagPattern() {
    static const std::regex pattern("<[^>]+>");
    return pattern;
}

}  // namespace

std::string HTMLHelper::stringByRemovingTags(const std::string& text) {
    return std::regex_replace(text, tagPattern(), "");
}

std::string HTMLHelper::stringByReplacingTagsWithBoldTag(const std::string& text) {
    return std::regex_replace(text, tagPattern(), "%b%");
}

std::vector<std::string> HTMLHelper::stringPartsBySeparatingOnTags(const std::string& text) {
    return OvUtilLib::split(stringByReplacingTagsWithBoldTag(text), "%b%");
}

}  // namespace radio
