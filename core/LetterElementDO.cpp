/*
 * Maps a letter of the index, with its availability flags, to a record. The flags are declared as
 * numbers in the property table and read as booleans by the getters. The identifier is the one
 * property whose source key differs from its name.
 */
#include "core/LetterElementDO.h"

namespace radio {

const RecordClass& LetterElementDO::recordClass() {
    // A local static is built once, on first use, and the returned reference stays valid for later
    // callers.
    static const RecordClass cls("LetterElementDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("letterId", "NSString"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("availableInDavura", "NSNumber"),
                                     ovProperty("availableInternationally", "NSNumber"),
                                     ovProperty("unavailable", "NSNumber"),
                                     ovProperty("hasOnDemandRightPrograms", "NSNumber"),
                                 },
                                 makeRecord<LetterElementDO>);
    return cls;
}

std::string LetterElementDO::aliasForProperty(const std::string& name) const {
    if (name == "letterId") return "id";
    return name;
}

std::optional<std::string> LetterElementDO::letterId() const { return stringProperty("letterId"); }
std::optional<std::string> LetterElementDO::title() const { return stringProperty("title"); }
std::optional<bool> LetterElementDO::availableInDavura() const { return boolProperty("availableInDavura"); }
std::optional<bool> LetterElementDO::availableInternationally() const {
    return boolProperty("availableInternationally");
}
// Read from its own stored value, not worked out from the two availability flags, so the three
// need not agree.
std::optional<bool> LetterElementDO::unavailable() const { return boolProperty("unavailable"); }
std::optional<bool> LetterElementDO::hasOnDemandRightPrograms() const {
    return boolProperty("hasOnDemandRightPrograms");
}

}  // namespace radio
