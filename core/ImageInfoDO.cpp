/*
 * Maps an image's identity and its nested crop record, with the identity stored under a shorter
 * key than its property name.
 */
#include "core/ImageInfoDO.h"

#include "core/CropInfoDO.h"

namespace radio {

const RecordClass& ImageInfoDO::recordClass() {
    static const RecordClass cls("ImageInfoDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("imageId", "NSString"), ovProperty("cropInfo", CropInfoDO::recordClass())},
                                 makeRecord<ImageInfoDO>);
    return cls;
}

std::string ImageInfoDO::aliasForProperty(const std::string& name) const {
    // The source key is "id"; getters still ask for "imageId", and the alias bridges the two.
    if (name == "imageId") return "id";
    return name;
}

std::optional<std::string> ImageInfoDO::imageId() const { return stringProperty("imageId"); }
std::shared_ptr<CropInfoDO> ImageInfoDO::cropInfo() const { return recordProperty<CropInfoDO>("cropInfo"); }

}  // namespace radio
