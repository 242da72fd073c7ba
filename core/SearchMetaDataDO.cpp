/*
 * Describes the metadata of a search answer as a number and a value without a fixed C++ type.
 */
#include "core/SearchMetaDataDO.h"

namespace radio {

const RecordClass& SearchMetaDataDO::recordClass() {
    static const RecordClass cls("SearchMetaDataDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("totalHits", "NSNumber"), ovProperty("searchParams", "")},
                                 makeRecord<SearchMetaDataDO>);
    return cls;
}

std::optional<double> SearchMetaDataDO::totalHits() const { return numberProperty("totalHits"); }
// Returned as a plain base::Value, so the caller has to find out what it holds.
base::Value SearchMetaDataDO::searchParams() const { return valueForProperty("searchParams"); }

}  // namespace radio
