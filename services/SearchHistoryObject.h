/*
 * Keeps the text of a search in an archivable property; in a new object the query is absent.
 */
#pragma once

#include "core/NSCodingEnabledObject.h"

#include <optional>
#include <string>

namespace radio {

// One recent search.
class SearchHistoryObject : public NSCodingEnabledObject {
    OV_CODING_CLASS(SearchHistoryObject, NSCodingEnabledObject)

public:
    std::optional<std::string> query() const;
    void setQuery(std::string query);
};

}  // namespace radio
