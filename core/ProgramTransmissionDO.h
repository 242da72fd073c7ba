#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// One transmission of a programme.
class ProgramTransmissionDO : public OvPropertyMappedObject {
    OV_RECORD(ProgramTransmissionDO, OvPropertyMappedObject)

public:
    std::optional<bool> isRerun() const;
    std::optional<std::string> publicationDate() const;
    std::optional<std::string> actualTransmissionDate() const;
    std::optional<std::string> channelId() const;

    // The JSON date texts as dates, read at each call (1970 when absent).
    base::Date publicationNSDate() const;
    base::Date actualTransmissionNSDate() const;
};

}  // namespace radio
