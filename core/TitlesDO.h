#pragma once

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// A title and a subtitle, as the newer answers carry them under "titles".
class TitlesDO {
public:
    // Never fails.
    static base::Decoded<TitlesDO> decode(base::JsonDecoder& json);

    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& subtitle() const { return subtitle_; }

    // An absent text equals only an absent text ("" is not absent).
    bool operator==(const TitlesDO&) const = default;

private:
    std::optional<std::string> title_;
    std::optional<std::string> subtitle_;
};

}  // namespace radio
