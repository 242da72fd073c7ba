/*
 * Holds one nested record. The property is declared with the asset's own record class instead of a
 * type name, and the getter hands it out as that type.
 */
#include "core/AudioDownloadableDO.h"

#include "core/AudioDownloadableAssetDO.h"

namespace radio {

const RecordClass& AudioDownloadableDO::recordClass() {
    static const RecordClass cls("AudioDownloadableDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("asset", AudioDownloadableAssetDO::recordClass())},
                                 makeRecord<AudioDownloadableDO>);
    return cls;
}

std::shared_ptr<AudioDownloadableAssetDO> AudioDownloadableDO::asset() const {
    return recordProperty<AudioDownloadableAssetDO>("asset");
}

}  // namespace radio
