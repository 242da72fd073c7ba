/*
 * Maps the one-property record behind each entry of a media element's mediaAssets; a missing or
 * null address reads as no value.
 */
#include "core/MediaAssetDO.h"

namespace radio {

const RecordClass& MediaAssetDO::recordClass() {
    static const RecordClass cls("MediaAssetDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("url", "NSString")}, makeRecord<MediaAssetDO>);
    return cls;
}

std::optional<std::string> MediaAssetDO::url() const { return stringProperty("url"); }

}  // namespace radio
