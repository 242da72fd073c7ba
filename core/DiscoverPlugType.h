#pragma once

#include <optional>
#include <string_view>

namespace radio {

// The kind of a Discover plug, from its "type" text.
class DiscoverPlugType {
public:
    enum Case { episode, series, podcastEpisode, podcast, unknown };

    constexpr DiscoverPlugType(Case c) : case_(c) {}

    // The case whose text equals the given one byte for byte; none for any
    // other text (decoding then takes `unknown`).
    static std::optional<DiscoverPlugType> fromText(std::string_view text);

    Case value() const { return case_; }
    bool operator==(const DiscoverPlugType&) const = default;

private:
    Case case_;
};

}  // namespace radio
