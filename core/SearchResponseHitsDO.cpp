/*
 * Describes one search hit as a type text plus two nested records, the hit itself and its
 * highlights. The type text decides what isSeries and isEpisode answer, independently of whether
 * the nested records are present.
 */
#include "core/SearchResponseHitsDO.h"

#include "core/ResponseHitDO.h"
#include "core/SearchHitHighLightDO.h"

namespace radio {

const RecordClass& SearchResponseHitsDO::recordClass() {
    static const RecordClass cls("SearchResponseHitsDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("type", "NSString"), ovProperty("hit", ResponseHitDO::recordClass()),
                                  ovProperty("highlights", SearchHitHighLightDO::recordClass())},
                                 makeRecord<SearchResponseHitsDO>);
    return cls;
}

std::optional<std::string> SearchResponseHitsDO::type() const { return stringProperty("type"); }
std::shared_ptr<ResponseHitDO> SearchResponseHitsDO::hit() const { return recordProperty<ResponseHitDO>("hit"); }
std::shared_ptr<SearchHitHighLightDO> SearchResponseHitsDO::highlights() const {
    return recordProperty<SearchHitHighLightDO>("highlights");
}

// An empty optional never equals a text, so a hit without a type is neither a series nor an
// episode. The comparison is case-sensitive: "Serie" gives false.
bool SearchResponseHitsDO::isSeries() const { return type() == "serie"; }
bool SearchResponseHitsDO::isEpisode() const { return type() == "episode"; }

}  // namespace radio
