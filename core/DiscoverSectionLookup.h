#pragma once

#include "core/DiscoverLookupLinks.h"
#include "core/DiscoverSection.h"

#include "base/Error.h"
#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// A Discover section that the page names only by its link, fetched when its
// row is shown. Shared between the page, its row and the fetch in flight.
class DiscoverSectionLookup {
public:
    // Fails without a decodable "_links" object; starts with no section, no
    // error and neither flag set.
    static base::Decoded<DiscoverSectionLookup> decode(base::JsonDecoder& json);

    // The row title shown before and after the fetch.
    const std::optional<std::string>& title() const { return title_; }
    const DiscoverLookupLinks& links() const { return links_; }

    // The last section received, for the lookup's own answer handling.
    const std::optional<DiscoverSection>& section() const { return section_; }
    void setSection(std::optional<DiscoverSection> section) { section_ = std::move(section); }
    // The error of the last failed fetch.
    const base::ErrorPtr& error() const { return error_; }
    void setError(base::ErrorPtr error) { error_ = std::move(error); }
    bool isFetchingData() const { return isFetchingData_; }
    void setIsFetchingData(bool fetching) { isFetchingData_ = fetching; }
    // Set when the first fetch starts and never cleared.
    bool hasFetchedData() const { return hasFetchedData_; }
    void setHasFetchedData(bool fetched) { hasFetchedData_ = fetched; }

    // Equal "self" links; nothing else is compared.
    bool operator==(const DiscoverSectionLookup& other) const;

private:
    std::optional<std::string> title_;
    DiscoverLookupLinks links_;
    std::optional<DiscoverSection> section_;
    base::ErrorPtr error_;
    bool isFetchingData_ = false;
    bool hasFetchedData_ = false;
};

}  // namespace radio
