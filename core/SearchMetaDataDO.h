#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The totals of a search answer.
class SearchMetaDataDO : public OvPropertyMappedObject {
    OV_RECORD(SearchMetaDataDO, OvPropertyMappedObject)

public:
    std::optional<double> totalHits() const;
    base::Value searchParams() const;
};

}  // namespace radio
