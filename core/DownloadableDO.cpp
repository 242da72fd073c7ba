/*
 * Describes a record that holds one nested record, stored under a key that differs from the
 * property name.
 */
#include "core/DownloadableDO.h"

#include "core/AudioDownloadableDO.h"

namespace radio {

const RecordClass& DownloadableDO::recordClass() {
    static const RecordClass cls("DownloadableDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("audioDownloadable", AudioDownloadableDO::recordClass())},
                                 makeRecord<DownloadableDO>);
    return cls;
}

std::string DownloadableDO::aliasForProperty(const std::string& name) const {
    // Accessors go on using the property name; other names pass through unchanged and so serve as
    // their own key.
    if (name == "audioDownloadable") return "Audio";
    return name;
}

std::shared_ptr<AudioDownloadableDO> DownloadableDO::audioDownloadable() const {
    return recordProperty<AudioDownloadableDO>("audioDownloadable");
}

}  // namespace radio
