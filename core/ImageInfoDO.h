/*
 * Declares a record that pairs an image's identifier with its crop.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// A forward declaration is enough here, since the class is named just as a shared_ptr's target.
class CropInfoDO;

// The identity and crop of an image.
class ImageInfoDO : public OvPropertyMappedObject {
    OV_RECORD(ImageInfoDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> imageId() const;
    std::shared_ptr<CropInfoDO> cropInfo() const;
};

}  // namespace radio
