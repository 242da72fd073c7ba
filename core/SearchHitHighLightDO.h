/*
 * Exposes two arrays of highlight data as base::Value, so the signatures say nothing about the
 * type of the elements.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The highlighted snippets of a search hit.
class SearchHitHighLightDO : public OvPropertyMappedObject {
    OV_RECORD(SearchHitHighLightDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    base::Value highLightDescriptions() const;
    base::Value indexPointTitles() const;
};

}  // namespace radio
