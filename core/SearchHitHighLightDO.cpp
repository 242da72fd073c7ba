/*
 * Describes the highlights of a hit as two array properties whose outside names both differ from
 * the property names. The accessors use the property names, and the translation is left to
 * aliasForProperty.
 */
#include "core/SearchHitHighLightDO.h"

namespace radio {

const RecordClass& SearchHitHighLightDO::recordClass() {
    static const RecordClass cls("SearchHitHighLightDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("highLightDescriptions", "NSArray"),
                                     ovProperty("indexPointTitles", "NSArray"),
                                 },
                                 makeRecord<SearchHitHighLightDO>);
    return cls;
}

std::string SearchHitHighLightDO::aliasForProperty(const std::string& name) const {
    if (name == "highLightDescriptions") return "description";
    // Returned as one string with its dots; nothing in this method splits it into nested keys.
    if (name == "indexPointTitles") return "indexPoints.title.standard";
    return name;
}

base::Value SearchHitHighLightDO::highLightDescriptions() const { return arrayProperty("highLightDescriptions"); }
base::Value SearchHitHighLightDO::indexPointTitles() const { return arrayProperty("indexPointTitles"); }

}  // namespace radio
