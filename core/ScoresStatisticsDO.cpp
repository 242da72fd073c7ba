/*
 * Describes an audience-measurement record as four text properties and reads each one back through
 * the inherited stringProperty. The name in an accessor has to match the name in the property
 * table, and the compiler cannot check this because both are plain strings.
 */
#include "core/ScoresStatisticsDO.h"

namespace radio {

const RecordClass& ScoresStatisticsDO::recordClass() {
    // Built once, on the first call, and kept until the program ends, so the returned reference
    // can be held.
    static const RecordClass cls("ScoresStatisticsDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("measurementSite", "NSString"),
                                     ovProperty("measurementStream", "NSString"),
                                     ovProperty("measurementContentType", "NSString"),
                                     ovProperty("measurementProgramId", "NSString"),
                                 },
                                 makeRecord<ScoresStatisticsDO>);
    return cls;
}

std::optional<std::string> ScoresStatisticsDO::measurementSite() const { return stringProperty("measurementSite"); }
std::optional<std::string> ScoresStatisticsDO::measurementStream() const { return stringProperty("measurementStream"); }
std::optional<std::string> ScoresStatisticsDO::measurementContentType() const {
    return stringProperty("measurementContentType");
}
std::optional<std::string> ScoresStatisticsDO::measurementProgramId() const {
    return stringProperty("measurementProgramId");
}

}  // namespace radio
