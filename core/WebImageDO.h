#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// One size of an illustration.
class WebImageDO : public OvPropertyMappedObject {
    OV_RECORD(WebImageDO, OvPropertyMappedObject)

public:
    std::optional<double> pixelWidth() const;
    std::optional<long long> pixelWidthAsWholeNumber() const;
    // The address under "imageUrl" in the source dictionary; it is not a
    // stored property, but writing the record back keeps it.
    std::optional<std::string> imageUrl() const;
};

}  // namespace radio
