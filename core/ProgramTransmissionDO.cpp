/*
 * Maps one transmission of a programme onto a record with four properties. The dates are kept as
 * the texts that were sent, and the two date methods convert them through YoxFormat on demand.
 */
#include "core/ProgramTransmissionDO.h"

#include "core/YoxFormat.h"

namespace radio {

const RecordClass& ProgramTransmissionDO::recordClass() {
    // No creation function is passed here, unlike in ProgramDO, since nothing in the input has to
    // be filled in before the mapping.
    static const RecordClass cls("ProgramTransmissionDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("isRerun", "NSNumber"),
                                     ovProperty("publicationDate", "NSString"),
                                     ovProperty("actualTransmissionDate", "NSString"),
                                     ovProperty("channelId", "NSString"),
                                 },
                                 makeRecord<ProgramTransmissionDO>);
    return cls;
}

std::optional<bool> ProgramTransmissionDO::isRerun() const { return boolProperty("isRerun"); }
std::optional<std::string> ProgramTransmissionDO::publicationDate() const { return stringProperty("publicationDate"); }
std::optional<std::string> ProgramTransmissionDO::actualTransmissionDate() const {
    return stringProperty("actualTransmissionDate");
}
std::optional<std::string> ProgramTransmissionDO::channelId() const { return stringProperty("channelId"); }

// Passes the optional text on as it is, so the handling of a missing date rests with
// dateWithJsonDate(). Nothing is cached, so keep the result when using it repeatedly.
base::Date ProgramTransmissionDO::publicationNSDate() const { return YoxFormat::dateWithJsonDate(publicationDate()); }
base::Date ProgramTransmissionDO::actualTransmissionNSDate() const {
    return YoxFormat::dateWithJsonDate(actualTransmissionDate());
}

}  // namespace radio
