#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// When an item may be downloaded.
class DownloadRightsDO : public OvPropertyMappedObject {
    OV_RECORD(DownloadRightsDO, OvPropertyMappedObject)

public:
    std::optional<std::string> availableFrom() const;
    std::optional<std::string> availableTo() const;
    std::optional<bool> hasRightsNow() const;

    // The JSON date texts as dates, read at each call (1970 when absent).
    base::Date availableFromNSDate() const;
    base::Date availableToNSDate() const;
};

}  // namespace radio
