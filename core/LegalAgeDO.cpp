/*
 * Maps an age rating to a record whose values, the age included, are texts. The property table and
 * the alias hook together define how the source is read, and the getters pass the results on
 * unchanged.
 */
#include "core/LegalAgeDO.h"

namespace radio {

const RecordClass& LegalAgeDO::recordClass() {
    static const RecordClass cls("LegalAgeDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("legalAgeId", "NSString"), ovProperty("displayValue", "NSString"),
                                  ovProperty("displayValueSuper", "NSString"), ovProperty("displayAge", "NSString")},
                                 makeRecord<LegalAgeDO>);
    return cls;
}

std::string LegalAgeDO::aliasForProperty(const std::string& name) const {
    // Only the identifier has a source key of its own; the display texts use their property names.
    if (name == "legalAgeId") return "id";
    return name;
}

std::optional<std::string> LegalAgeDO::legalAgeId() const { return stringProperty("legalAgeId"); }
std::optional<std::string> LegalAgeDO::displayValue() const { return stringProperty("displayValue"); }
std::optional<std::string> LegalAgeDO::displayValueSuper() const { return stringProperty("displayValueSuper"); }
std::optional<std::string> LegalAgeDO::displayAge() const { return stringProperty("displayAge"); }

}  // namespace radio
