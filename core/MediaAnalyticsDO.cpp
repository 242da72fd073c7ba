/*
 * Maps a media element's analytics values to a record of optional texts. There is no alias hook,
 * so the property names are the source keys as they stand. The getters look up the same names that
 * the table declares and do no conversion of their own.
 */
#include "core/MediaAnalyticsDO.h"

namespace radio {

const RecordClass& MediaAnalyticsDO::recordClass() {
    // To add a value, declare it in this table and give it a getter that uses the identical name;
    // the strings are not checked against each other at compile time.
    static const RecordClass cls("MediaAnalyticsDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("show", "NSString"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("category", "NSString"),
                                     ovProperty("contentLength", "NSString"),
                                     ovProperty("cdnName", "NSString"),
                                     ovProperty("device", "NSString"),
                                     ovProperty("playerId", "NSString"),
                                     ovProperty("deliveryType", "NSString"),
                                 },
                                 makeRecord<MediaAnalyticsDO>);
    return cls;
}

std::optional<std::string> MediaAnalyticsDO::show() const { return stringProperty("show"); }
std::optional<std::string> MediaAnalyticsDO::title() const { return stringProperty("title"); }
std::optional<std::string> MediaAnalyticsDO::category() const { return stringProperty("category"); }
// Declared and returned as text, so a caller that needs to calculate with the length must parse it
// first.
std::optional<std::string> MediaAnalyticsDO::contentLength() const { return stringProperty("contentLength"); }
std::optional<std::string> MediaAnalyticsDO::cdnName() const { return stringProperty("cdnName"); }
std::optional<std::string> MediaAnalyticsDO::device() const { return stringProperty("device"); }
std::optional<std::string> MediaAnalyticsDO::playerId() const { return stringProperty("playerId"); }
std::optional<std::string> MediaAnalyticsDO::deliveryType() const { return stringProperty("deliveryType"); }

}  // namespace radio
