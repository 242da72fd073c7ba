#pragma once

#include "base/Value.h"

#include <string>
#include <vector>

namespace search {

// One entry of the on-device search index.
struct SearchableItem {
    static constexpr const char* kContentTypeAudio = "public.audio";

    std::string uniqueIdentifier;  // what the application gets back when the entry is opened
    std::string domainIdentifier;
    std::string contentType;
    std::string title;
    std::vector<std::string> keywords;
    base::Data thumbnailData;  // PNG bytes; empty for none

    bool operator==(const SearchableItem&) const = default;
};

}  // namespace search
