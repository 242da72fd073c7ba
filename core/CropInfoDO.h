/*
 * Declares four independent optionals, so a rectangle may be incomplete; a caller needs all four
 * before computing with them.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The crop rectangle of an image.
class CropInfoDO : public OvPropertyMappedObject {
    OV_RECORD(CropInfoDO, OvPropertyMappedObject)

public:
    std::optional<double> x() const;
    std::optional<double> y() const;
    std::optional<double> width() const;
    std::optional<double> height() const;
};

}  // namespace radio
