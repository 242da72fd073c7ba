/*
 * Describes the top level of a search answer and ties it to the records nested in it. The metadata
 * and the exception are single records whose class stands in the property table, while the hits
 * are an array whose element class comes from requiredClassForProperty. The accessors then return
 * these as typed records and the remaining fields as plain values.
 */
#include "core/SearchResponseDO.h"

#include "core/ExceptionDO.h"
#include "core/SearchMetaDataDO.h"
#include "core/SearchResponseHitsDO.h"

namespace radio {

const RecordClass& SearchResponseDO::recordClass() {
    // Building this table first calls recordClass of the metadata and exception classes. Neither
    // of those may call back into this one while it is being built, since re-entering the
    // initialisation of a static is undefined.
    static const RecordClass cls("SearchResponseDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("metadata", SearchMetaDataDO::recordClass()),
                                     ovProperty("hits", "NSArray"),
                                     ovProperty("suggests", "NSArray"),
                                     ovProperty("success", "NSNumber"),
                                     ovProperty("errorMessage", "NSString"),
                                     ovProperty("exception", ExceptionDO::recordClass()),
                                 },
                                 makeRecord<SearchResponseDO>);
    return cls;
}

const RecordClass* SearchResponseDO::requiredClassForProperty(const std::string& name) const {
    // The table only says that "hits" is an array, so the class of its elements is named here.
    // Other names, "suggests" among them, give a null pointer.
    if (name == "hits") return &SearchResponseHitsDO::recordClass();
    return nullptr;
}

std::shared_ptr<SearchMetaDataDO> SearchResponseDO::metadata() const {
    return recordProperty<SearchMetaDataDO>("metadata");
}
std::vector<std::shared_ptr<SearchResponseHitsDO>> SearchResponseDO::hits() const {
    return recordsProperty<SearchResponseHitsDO>("hits");
}
base::Value SearchResponseDO::suggests() const { return arrayProperty("suggests"); }
std::optional<bool> SearchResponseDO::success() const { return boolProperty("success"); }
std::optional<std::string> SearchResponseDO::errorMessage() const { return stringProperty("errorMessage"); }
std::shared_ptr<ExceptionDO> SearchResponseDO::exception() const { return recordProperty<ExceptionDO>("exception"); }

}  // namespace radio
