/*
 * Describes a title record as a text plus a nested type record; the type's class is passed in the
 * property list, so its dictionary maps to a TitleTypeDO.
 */
#include "core/TitleDO.h"

#include "core/TitleTypeDO.h"

namespace radio {

const RecordClass& TitleDO::recordClass() {
    static const RecordClass cls("TitleDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("type", TitleTypeDO::recordClass()), ovProperty("value", "NSString")},
                                 makeRecord<TitleDO>);
    return cls;
}

std::shared_ptr<TitleTypeDO> TitleDO::type() const { return recordProperty<TitleTypeDO>("type"); }
std::optional<std::string> TitleDO::value() const { return stringProperty("value"); }

}  // namespace radio
