/*
 * Describes a season record through a record class, built on first use, that lists its mapped
 * properties; the getters then look values up by those same names, so the two must agree.
 */
#include "core/SeasonDO.h"

namespace radio {

const RecordClass& SeasonDO::recordClass() {
    static const RecordClass cls("SeasonDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("seasonId", "NSString"), ovProperty("name", "NSString"),
                                  ovProperty("hasOnDemandRightsEpisodes", "NSNumber")},
                                 makeRecord<SeasonDO>);
    return cls;
}

// Only the id differs: seasonId is read from the source key "id", while other names serve as their
// own keys.
std::string SeasonDO::aliasForProperty(const std::string& name) const {
    if (name == "seasonId") return "id";
    return name;
}

std::optional<std::string> SeasonDO::seasonId() const { return stringProperty("seasonId"); }
std::optional<std::string> SeasonDO::name() const { return stringProperty("name"); }
std::optional<bool> SeasonDO::hasOnDemandRightsEpisodes() const { return boolProperty("hasOnDemandRightsEpisodes"); }

}  // namespace radio
