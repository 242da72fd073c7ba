#pragma once

#include <optional>
#include <string>

namespace radio {

// The language of every localised text of the main bundle, whatever the
// device's language.
struct Language {
    // "nb" or "da": texts come from that language folder from now on. nil,
    // or a language without a folder: texts follow the device again.
    static void setLanguage(const std::optional<std::string>& languageCode);
};

}  // namespace radio
