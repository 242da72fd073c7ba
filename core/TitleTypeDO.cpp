/*
 * Describes the type part of a title as two texts, a reference and a type, listed in a record
 * class built once and read back by name.
 */
#include "core/TitleTypeDO.h"

namespace radio {

const RecordClass& TitleTypeDO::recordClass() {
    static const RecordClass cls("TitleTypeDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("reference", "NSString"), ovProperty("type", "NSString")},
                                 makeRecord<TitleTypeDO>);
    return cls;
}

std::optional<std::string> TitleTypeDO::reference() const { return stringProperty("reference"); }
std::optional<std::string> TitleTypeDO::type() const { return stringProperty("type"); }

}  // namespace radio
