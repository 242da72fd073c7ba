/*
 * Describes a record of eleven properties, nine texts and two numbers, and reads them back by name
 * through the base class's typed helpers. The record class and the getters share nothing but the
 * property names, so a new value needs an entry in the list and a getter that uses the same
 * spelling.
 */
#include "core/ConvivaStatisticsDO.h"

namespace radio {

const RecordClass& ConvivaStatisticsDO::recordClass() {
    // Initialised once, on the first call, with the base record class as its parent; later calls
    // return the same object.
    static const RecordClass cls("ConvivaStatisticsDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("assetName", "NSString"),
                                     ovProperty("cdnName", "NSString"),
                                     ovProperty("deviceType", "NSString"),
                                     ovProperty("playerName", "NSString"),
                                     ovProperty("isLive", "NSNumber"),
                                     ovProperty("playerVersion", "NSString"),
                                     ovProperty("contentType", "NSString"),
                                     ovProperty("contentID", "NSString"),
                                     ovProperty("episodeName", "NSString"),
                                     ovProperty("seriesName", "NSString"),
                                     ovProperty("contentLength", "NSNumber"),
                                 },
                                 makeRecord<ConvivaStatisticsDO>);
    return cls;
}

std::optional<std::string> ConvivaStatisticsDO::assetName() const { return stringProperty("assetName"); }
std::optional<std::string> ConvivaStatisticsDO::cdnName() const { return stringProperty("cdnName"); }
std::optional<std::string> ConvivaStatisticsDO::deviceType() const { return stringProperty("deviceType"); }
std::optional<std::string> ConvivaStatisticsDO::playerName() const { return stringProperty("playerName"); }
// Listed as NSNumber like contentLength, because Foundation boxes booleans as numbers. The reading
// as true or false is chosen here by boolProperty, not by the listed type.
std::optional<bool> ConvivaStatisticsDO::isLive() const { return boolProperty("isLive"); }
std::optional<std::string> ConvivaStatisticsDO::playerVersion() const { return stringProperty("playerVersion"); }
std::optional<std::string> ConvivaStatisticsDO::contentType() const { return stringProperty("contentType"); }
std::optional<std::string> ConvivaStatisticsDO::contentID() const { return stringProperty("contentID"); }
std::optional<std::string> ConvivaStatisticsDO::episodeName() const { return stringProperty("episodeName"); }
std::optional<std::string> ConvivaStatisticsDO::seriesName() const { return stringProperty("seriesName"); }
// Returned as a double, so a fractional length can be expressed; the record names no unit.
std::optional<double> ConvivaStatisticsDO::contentLength() const { return numberProperty("contentLength"); }

}  // namespace radio
