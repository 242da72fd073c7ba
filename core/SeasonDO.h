/*
 * Gives typed read access to a season's mapped properties; the getters return optionals, so a
 * missing value can be told from an empty text or false.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// A season of a series.
class SeasonDO : public OvPropertyMappedObject {
    OV_RECORD(SeasonDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> seasonId() const;
    std::optional<std::string> name() const;
    std::optional<bool> hasOnDemandRightsEpisodes() const;
};

}  // namespace radio
