#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The values a media element reports to the audience-measurement service.
class ScoresStatisticsDO : public OvPropertyMappedObject {
    OV_RECORD(ScoresStatisticsDO, OvPropertyMappedObject)

public:
    std::optional<std::string> measurementSite() const;
    std::optional<std::string> measurementStream() const;
    std::optional<std::string> measurementContentType() const;
    std::optional<std::string> measurementProgramId() const;
};

}  // namespace radio
