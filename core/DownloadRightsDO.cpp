/*
 * Describes the record's properties in a table and reads them back by name; the date methods
 * convert the stored text anew at each call.
 */
#include "core/DownloadRightsDO.h"

#include "core/YoxFormat.h"

namespace radio {

const RecordClass& DownloadRightsDO::recordClass() {
    // Built once, at the first call, and then reused; the names listed here must match those the
    // accessors pass, since only the text links them.
    static const RecordClass cls("DownloadRightsDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("availableFrom", "NSString"), ovProperty("availableTo", "NSString"),
                                  ovProperty("hasRightsNow", "NSNumber")},
                                 makeRecord<DownloadRightsDO>);
    return cls;
}

std::optional<std::string> DownloadRightsDO::availableFrom() const { return stringProperty("availableFrom"); }
std::optional<std::string> DownloadRightsDO::availableTo() const { return stringProperty("availableTo"); }
std::optional<bool> DownloadRightsDO::hasRightsNow() const { return boolProperty("hasRightsNow"); }

base::Date DownloadRightsDO::availableFromNSDate() const { return YoxFormat::dateWithJsonDate(availableFrom()); }
base::Date DownloadRightsDO::availableToNSDate() const { return YoxFormat::dateWithJsonDate(availableTo()); }

}  // namespace radio
