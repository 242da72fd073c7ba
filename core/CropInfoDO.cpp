/*
 * Describes a record of four numbers and reads each back by name as a double. The values are
 * handed on as the base class gives them, with no range check and no default for a missing side.
 */
#include "core/CropInfoDO.h"

namespace radio {

const RecordClass& CropInfoDO::recordClass() {
    static const RecordClass cls("CropInfoDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("x", "NSNumber"), ovProperty("y", "NSNumber"),
                                  ovProperty("width", "NSNumber"), ovProperty("height", "NSNumber")},
                                 makeRecord<CropInfoDO>);
    return cls;
}

std::optional<double> CropInfoDO::x() const { return numberProperty("x"); }
std::optional<double> CropInfoDO::y() const { return numberProperty("y"); }
std::optional<double> CropInfoDO::width() const { return numberProperty("width"); }
std::optional<double> CropInfoDO::height() const { return numberProperty("height"); }

}  // namespace radio
