/*
 * Maps the links of a guide entry to a record with one text property, whose source key is its own
 * name.
 */
#include "core/LinksDO.h"

namespace radio {

const RecordClass& LinksDO::recordClass() {
    static const RecordClass cls("LinksDO", &OvPropertyMappedObject::recordClass(), {ovProperty("program", "NSString")},
                                 makeRecord<LinksDO>);
    return cls;
}

std::optional<std::string> LinksDO::program() const { return stringProperty("program"); }

}  // namespace radio
