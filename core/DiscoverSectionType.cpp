/*
 * Converts section types to their texts and back; fromText(text()) returns the case it started
 * from.
 */
#include "core/DiscoverSectionType.h"

namespace radio {

std::optional<DiscoverSectionType> DiscoverSectionType::fromText(std::string_view text) {
    if (text == "included") return included;
    if (text == "lookup") return lookup;
    if (text == "unknown") return unknown;
    return std::nullopt;
}

std::string_view DiscoverSectionType::text() const {
    switch (case_) {
    case included: return "included";
    case lookup: return "lookup";
    // Leaves the switch for the shared return, which also serves a value outside the enum.
    case unknown: break;
    }
    return "unknown";
}

}  // namespace radio
