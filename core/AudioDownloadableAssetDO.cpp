/*
 * Describes a downloadable audio file as a record of four declared properties, with getters that
 * look each one up by name. A name in a getter has to match its entry in the table.
 */
#include "core/AudioDownloadableAssetDO.h"

namespace radio {

const RecordClass& AudioDownloadableAssetDO::recordClass() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const RecordClass cls("AudioDownloadableAssetDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("url", "NSString"), ovProperty("format", "NSString"),
                                  ovProperty("mimeType", "NSString"), ovProperty("bitrate", "NSNumber")},
                                 makeRecord<AudioDownloadableAssetDO>);
    return cls;
}

std::optional<std::string> AudioDownloadableAssetDO::url() const { return stringProperty("url"); }
std::optional<std::string> AudioDownloadableAssetDO::format() const { return stringProperty("format"); }
std::optional<std::string> AudioDownloadableAssetDO::mimeType() const { return stringProperty("mimeType"); }
std::optional<double> AudioDownloadableAssetDO::bitrate() const { return numberProperty("bitrate"); }

}  // namespace radio
