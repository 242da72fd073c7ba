/*
 * Models the answer to an autocomplete request as a property table plus typed getters that read by
 * name. The suggestions are a list, whose element class is given separately, while the exception
 * is a single nested record whose class stands in the table itself.
 */
#include "core/AutocompleteResponseDO.h"

#include "core/AutocompleteResultDO.h"
#include "core/ExceptionDO.h"

namespace radio {

const RecordClass& AutocompleteResponseDO::recordClass() {
    static const RecordClass cls("AutocompleteResponseDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("result", "NSArray"),
                                     ovProperty("searchTerm", "NSString"),
                                     ovProperty("success", "NSNumber"),
                                     ovProperty("includeHighlights", "NSNumber"),
                                     ovProperty("errorMessage", "NSString"),
                                     ovProperty("exception", ExceptionDO::recordClass()),
                                 },
                                 makeRecord<AutocompleteResponseDO>);
    return cls;
}

// The table can only say that result is an array; this names the record class of its elements, the
// same type that result() asks for. Other names give null, including exception, whose class the
// table already holds.
const RecordClass* AutocompleteResponseDO::requiredClassForProperty(const std::string& name) const {
    if (name == "result") return &AutocompleteResultDO::recordClass();
    return nullptr;
}

std::vector<std::shared_ptr<AutocompleteResultDO>> AutocompleteResponseDO::result() const {
    return recordsProperty<AutocompleteResultDO>("result");
}
std::optional<std::string> AutocompleteResponseDO::searchTerm() const { return stringProperty("searchTerm"); }
std::optional<bool> AutocompleteResponseDO::success() const { return boolProperty("success"); }
std::optional<bool> AutocompleteResponseDO::includeHighlights() const { return boolProperty("includeHighlights"); }
std::optional<std::string> AutocompleteResponseDO::errorMessage() const { return stringProperty("errorMessage"); }
std::shared_ptr<ExceptionDO> AutocompleteResponseDO::exception() const {
    return recordProperty<ExceptionDO>("exception");
}

}  // namespace radio
