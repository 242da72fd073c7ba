/*
 * Models a programme category as a record: three flags, an identifier and a display text, declared
 * in one table and read by property name. The flags are declared as numbers, and it is their
 * getters that turn them into booleans.
 */
#include "core/CategoryDO.h"

namespace radio {

const RecordClass& CategoryDO::recordClass() {
    static const RecordClass cls("CategoryDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("isTvCategory", "NSNumber"), ovProperty("isRadioCategory", "NSNumber"),
                                  ovProperty("categoryId", "NSString"), ovProperty("displayValue", "NSString"),
                                  ovProperty("isChannelCategory", "NSNumber")},
                                 makeRecord<CategoryDO>);
    return cls;
}

std::string CategoryDO::aliasForProperty(const std::string& name) const {
    // The identifier's key is id, while the getter and the table both call it categoryId.
    if (name == "categoryId") return "id";
    return name;
}

std::optional<bool> CategoryDO::isTvCategory() const { return boolProperty("isTvCategory"); }
std::optional<bool> CategoryDO::isRadioCategory() const { return boolProperty("isRadioCategory"); }
std::optional<std::string> CategoryDO::categoryId() const { return stringProperty("categoryId"); }
std::optional<std::string> CategoryDO::displayValue() const { return stringProperty("displayValue"); }
std::optional<bool> CategoryDO::isChannelCategory() const { return boolProperty("isChannelCategory"); }

}  // namespace radio
