/*
 * Models a pair of index numbers as a record, declared in one table and read back by name as
 * optional doubles, so callers convert them before indexing.
 */
#include "core/BitrateInfoDO.h"

namespace radio {

const RecordClass& BitrateInfoDO::recordClass() {
    static const RecordClass cls("BitrateInfoDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("startIndex", "NSNumber"), ovProperty("maxIndex", "NSNumber")},
                                 makeRecord<BitrateInfoDO>);
    return cls;
}

std::optional<double> BitrateInfoDO::startIndex() const { return numberProperty("startIndex"); }
std::optional<double> BitrateInfoDO::maxIndex() const { return numberProperty("maxIndex"); }

}  // namespace radio
