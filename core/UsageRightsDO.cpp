/*
 * Describes an item's play rights as two flags and two time limits, listed in a record class built
 * once.
 */
#include "core/UsageRightsDO.h"

#include "core/YoxFormat.h"

namespace radio {

const RecordClass& UsageRightsDO::recordClass() {
    static const RecordClass cls("UsageRightsDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("hasRightsNow", "NSNumber"), ovProperty("isGeoBlocked", "NSNumber"),
                                  ovProperty("availableFrom", "NSString"), ovProperty("availableTo", "NSString")},
                                 makeRecord<UsageRightsDO>);
    return cls;
}

// Reads the stored flag; it is not worked out from availableFrom and availableTo, so the flag and
// the limits can disagree.
std::optional<bool> UsageRightsDO::hasRightsNow() const { return boolProperty("hasRightsNow"); }
std::optional<bool> UsageRightsDO::isGeoBlocked() const { return boolProperty("isGeoBlocked"); }
// The limits stay in their source text form in the record.
std::optional<std::string> UsageRightsDO::availableFrom() const { return stringProperty("availableFrom"); }
std::optional<std::string> UsageRightsDO::availableTo() const { return stringProperty("availableTo"); }

base::Date UsageRightsDO::availableFromNSDate() const { return YoxFormat::dateWithJsonDate(availableFrom()); }
base::Date UsageRightsDO::availableToNSDate() const { return YoxFormat::dateWithJsonDate(availableTo()); }

}  // namespace radio
