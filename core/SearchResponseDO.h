/*
 * Gives typed access to the parts of a search answer; the nested record classes are only declared
 * here, so callers that use their members include those headers themselves.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ExceptionDO;
class SearchMetaDataDO;
class SearchResponseHitsDO;

// The answer of the search service.
class SearchResponseDO : public OvPropertyMappedObject {
    OV_RECORD(SearchResponseDO, OvPropertyMappedObject)

public:
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::shared_ptr<SearchMetaDataDO> metadata() const;
    std::vector<std::shared_ptr<SearchResponseHitsDO>> hits() const;
    base::Value suggests() const;
    // Has three states: absent, false and true. Testing the optional alone shows only that a value
    // is present.
    std::optional<bool> success() const;
    std::optional<std::string> errorMessage() const;
    std::shared_ptr<ExceptionDO> exception() const;
};

}  // namespace radio
