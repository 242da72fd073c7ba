/*
 * Describes a record of four text properties and reads each back by name. The getters hold no data
 * of their own but ask the base class, so the name in a getter must match the one listed in the
 * record class.
 */
#include "core/ContributorDO.h"

namespace radio {

const RecordClass& ContributorDO::recordClass() {
    static const RecordClass cls("ContributorDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("name", "NSString"), ovProperty("role", "NSString"),
                                  ovProperty("givenName", "NSString"), ovProperty("familyName", "NSString")},
                                 makeRecord<ContributorDO>);
    return cls;
}

std::optional<std::string> ContributorDO::name() const { return stringProperty("name"); }
std::optional<std::string> ContributorDO::role() const { return stringProperty("role"); }
std::optional<std::string> ContributorDO::givenName() const { return stringProperty("givenName"); }
std::optional<std::string> ContributorDO::familyName() const { return stringProperty("familyName"); }

}  // namespace radio
