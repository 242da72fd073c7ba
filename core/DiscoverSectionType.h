#pragma once

#include <optional>
#include <string_view>

namespace radio {

// The kind of a Discover section wrapper, each with its text.
class DiscoverSectionType {
public:
    enum Case { included, lookup, unknown };

    constexpr DiscoverSectionType(Case c) : case_(c) {}

    // The case whose text equals the given one byte for byte, "unknown"
    // included; none for any other text (decoding then takes `unknown`).
    static std::optional<DiscoverSectionType> fromText(std::string_view text);
    // "included", "lookup" or "unknown".
    std::string_view text() const;

    Case value() const { return case_; }
    bool operator==(const DiscoverSectionType&) const = default;

private:
    Case case_;
};

}  // namespace radio
