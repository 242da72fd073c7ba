/*
 * Declares a search hit as a programme with additional, mostly optional, search values. It
 * inherits the programme's accessors and overrides only the two methods that steer the mapping.
 */
#pragma once

#include "core/ProgramDO.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class SearchCategoryDO;

// The programme or series a search found.
class ResponseHitDO : public ProgramDO {
    OV_RECORD(ResponseHitDO, ProgramDO)

public:
    // Names not handled here go on to the programme's version, so its aliases hold for hits too.
    std::string aliasForProperty(const std::string& name) const override;
    // As the programme's, except that other titles stay as sent (texts).
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> hitDescription() const;
    // Read from the same key as the inherited programId().
    std::optional<std::string> elementId() const;
    base::Value subjects() const;
    std::optional<std::string> url() const;
    std::optional<std::string> dollarType() const;
    std::optional<bool> hideInSearchResults() const;
    std::optional<bool> hasRights() const;
    std::optional<std::string> episodeNumberWithTotal() const;
    std::optional<std::string> searchHitDisplayTitle() const;
    std::optional<std::string> aldersgrense() const;
    // A single record built from the key "category", not a list.
    std::shared_ptr<SearchCategoryDO> searchCategory() const;
    std::optional<bool> availableInSuper() const;
    std::optional<std::string> airDate() const;
    std::optional<std::string> hosts() const;
};

}  // namespace radio
