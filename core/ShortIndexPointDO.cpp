/*
 * Describes a chapter record by its title, start point and part id, listed in a record class that
 * is built once; the getters read them by the same names. No alias is declared here.
 */
#include "core/ShortIndexPointDO.h"

namespace radio {

const RecordClass& ShortIndexPointDO::recordClass() {
    static const RecordClass cls("ShortIndexPointDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("title", "NSString"),
                                     ovProperty("startPoint", "NSString"),
                                     ovProperty("partId", "NSNumber"),
                                 },
                                 makeRecord<ShortIndexPointDO>);
    return cls;
}

std::optional<std::string> ShortIndexPointDO::title() const { return stringProperty("title"); }
std::optional<std::string> ShortIndexPointDO::startPoint() const { return stringProperty("startPoint"); }
// Comes back as a double, as numberProperty gives it, while startPoint stays text.
std::optional<double> ShortIndexPointDO::partId() const { return numberProperty("partId"); }

}  // namespace radio
