#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ImageInfoDO;
class WebImageDO;

// A programme's or channel's image in its several sizes.
class IllustrationDO : public OvPropertyMappedObject {
    OV_RECORD(IllustrationDO, OvPropertyMappedObject)

public:
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::shared_ptr<ImageInfoDO> imageInfo() const;
    std::optional<std::string> imageWidthCropInfo() const;
    std::vector<std::shared_ptr<WebImageDO>> webImages() const;
    std::optional<bool> isDefaultImage() const;

    // The web image for each use: the first of the preferred width, else
    // the first of the second choice, else the first of all; nil when the
    // illustration has none.
    std::shared_ptr<WebImageDO> largestImage() const;       // 960, else 600
    std::shared_ptr<WebImageDO> iconImage() const;          // 300, else 600
    std::shared_ptr<WebImageDO> defaultSizedImage() const;  // 600, else 960
};

}  // namespace radio
