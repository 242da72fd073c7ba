/*
 * Maps an entry of the index to a record with typed getters. The record class declares the
 * properties and their stored kinds, and the alias hook translates the two property names that
 * differ from their source keys. The getters look values up by property name, and the two type
 * tests are built on the type getter rather than on stored flags.
 */
#include "core/IndexElementDO.h"

#include "core/IllustrationDO.h"

namespace radio {

const RecordClass& IndexElementDO::recordClass() {
    // The names here, in the alias hook and in the getters are plain strings that the compiler
    // can't compare, so a renamed property must be changed in all of them.
    static const RecordClass cls("IndexElementDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("elementId", "NSString"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("sortLetter", "NSString"),
                                     ovProperty("hasOndemandRights", "NSNumber"),
                                     ovProperty("sourceMedium", "NSNumber"),
                                     ovProperty("image", IllustrationDO::recordClass()),
                                     ovProperty("type", "NSString"),
                                     ovProperty("elementDescription", "NSString"),
                                     ovProperty("isGeoBlocked", "NSNumber"),
                                 },
                                 makeRecord<IndexElementDO>);
    return cls;
}

// Names without a special case are their own source key, so a new property needs an entry here
// just when the two differ.
std::string IndexElementDO::aliasForProperty(const std::string& name) const {
    if (name == "elementId") return "id";
    if (name == "elementDescription") return "description";
    return name;
}

std::optional<std::string> IndexElementDO::elementId() const { return stringProperty("elementId"); }
std::optional<std::string> IndexElementDO::title() const { return stringProperty("title"); }
std::optional<std::string> IndexElementDO::sortLetter() const { return stringProperty("sortLetter"); }
// An optional flag has three states: test for a value before reading it, as an empty result is not
// the same as false.
std::optional<bool> IndexElementDO::hasOndemandRights() const { return boolProperty("hasOndemandRights"); }
std::optional<double> IndexElementDO::sourceMedium() const { return numberProperty("sourceMedium"); }
std::shared_ptr<IllustrationDO> IndexElementDO::image() const { return recordProperty<IllustrationDO>("image"); }
std::optional<std::string> IndexElementDO::type() const { return stringProperty("type"); }
std::optional<std::string> IndexElementDO::elementDescription() const { return stringProperty("elementDescription"); }
std::optional<bool> IndexElementDO::isGeoBlocked() const { return boolProperty("isGeoBlocked"); }

// An absent type compares unequal to the text, so an element without one is neither a series nor a
// programme. The comparison is case-sensitive: "Series" does not match.
bool IndexElementDO::isSeries() const { return type() == "series"; }
bool IndexElementDO::isProgram() const { return type() == "programme"; }

}  // namespace radio
