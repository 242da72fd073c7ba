/*
 * Maps a channel's live stream addresses from a source dictionary to four optional texts. Each
 * accessor looks its value up by the property name declared in the class record, so the two
 * spellings must match.
 */
#include "core/MediaAssetsLiveDO.h"

namespace radio {

const RecordClass& MediaAssetsLiveDO::recordClass() {
    static const RecordClass cls("MediaAssetsLiveDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("flashUrl", "NSString"), ovProperty("hlsUrl", "NSString"),
                                  ovProperty("hlsMobileUrl", "NSString"), ovProperty("mp3Url", "NSString")},
                                 makeRecord<MediaAssetsLiveDO>);
    return cls;
}

// A missing key and a null marker both read as no value here.
std::optional<std::string> MediaAssetsLiveDO::flashUrl() const { return stringProperty("flashUrl"); }
std::optional<std::string> MediaAssetsLiveDO::hlsUrl() const { return stringProperty("hlsUrl"); }
std::optional<std::string> MediaAssetsLiveDO::hlsMobileUrl() const { return stringProperty("hlsMobileUrl"); }
std::optional<std::string> MediaAssetsLiveDO::mp3Url() const { return stringProperty("mp3Url"); }

}  // namespace radio
