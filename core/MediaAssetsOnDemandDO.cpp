/*
 * Maps one part of an on-demand stream from its source dictionary to typed accessors. The declared
 * types steer the mapping but convert nothing: a value under a platform type name is kept as it
 * came, and the accessor decides at reading time whether it fits.
 */
#include "core/MediaAssetsOnDemandDO.h"

namespace radio {

const RecordClass& MediaAssetsOnDemandDO::recordClass() {
    static const RecordClass cls("MediaAssetsOnDemandDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("part", "NSNumber"), ovProperty("urlPattern", "NSString"),
                                  ovProperty("duration", "NSString"), ovProperty("bitrates", "NSArray"),
                                  ovProperty("webVttSubtitles", ""), ovProperty("timedTextSubtitlesUrl", "NSString"),
                                  ovProperty("hdsUrl", "NSString"), ovProperty("hlsUrl", "NSString")},
                                 makeRecord<MediaAssetsOnDemandDO>);
    return cls;
}

std::optional<double> MediaAssetsOnDemandDO::part() const { return numberProperty("part"); }
std::optional<std::string> MediaAssetsOnDemandDO::urlPattern() const { return stringProperty("urlPattern"); }
std::optional<std::string> MediaAssetsOnDemandDO::duration() const { return stringProperty("duration"); }
// A missing key gives an empty array, but an explicit null leaves the field empty and gives an
// absent value.
base::Value MediaAssetsOnDemandDO::bitrates() const { return arrayProperty("bitrates"); }
// Declared without a type, so the value is returned unchecked, whatever its kind.
base::Value MediaAssetsOnDemandDO::webVttSubtitles() const { return valueForProperty("webVttSubtitles"); }
std::optional<std::string> MediaAssetsOnDemandDO::timedTextSubtitlesUrl() const {
    return stringProperty("timedTextSubtitlesUrl");
}
std::optional<std::string> MediaAssetsOnDemandDO::hdsUrl() const { return stringProperty("hdsUrl"); }
std::optional<std::string> MediaAssetsOnDemandDO::hlsUrl() const { return stringProperty("hlsUrl"); }

}  // namespace radio
