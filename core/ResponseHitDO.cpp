/*
 * Maps a search hit as a programme with extra search properties. Its record class has ProgramDO's
 * as parent, and its creation function fills missing lists, applies the programme's own rules and
 * then calls baseCreate(). The alias and element class methods answer for what differs in a hit
 * and leave the rest to ProgramDO.
 */
#include "core/ResponseHitDO.h"

#include "core/SearchCategoryDO.h"

namespace radio {

const RecordClass& ResponseHitDO::recordClass() {
    static const RecordClass cls(
        "ResponseHitDO", &ProgramDO::recordClass(),
        {
            ovProperty("hitDescription", "NSString"),
            ovProperty("elementId", "NSString"),
            ovProperty("subjects", "NSArray"),
            ovProperty("url", "NSString"),
            ovProperty("$type", "NSString"),
            ovProperty("hideInSearchResults", "NSNumber"),
            ovProperty("hasRights", "NSNumber"),
            ovProperty("episodeNumberWithTotal", "NSString"),
            ovProperty("searchHitDisplayTitle", "NSString"),
            ovProperty("aldersgrense", "NSString"),
            ovProperty("searchCategory", SearchCategoryDO::recordClass()),
            ovProperty("availableInSuper", "NSNumber"),
            ovProperty("airDate", "NSString"),
            ovProperty("hosts", "NSString"),
        },
        makeRecord<ResponseHitDO>,
        [](const RecordClass& receiver, const base::Value& input) {
            // Both steps write into the input and so must come before baseCreate(). Input that is
            // not a dictionary skips them and goes straight to the mapping.
            if (input.isDictionary()) {
                // The search's list keys are never nil. The search category
                // itself maps from "category"; the empty "searchCategory"
                // list only stays in the source dictionary.
                for (const char* key : {"searchCategory", "subjects", "otherTitles", "mentionedList"}) {
                    // The keys are those of the source dictionary, not property names run through
                    // aliasForProperty().
                    auto value = input[key];
                    if (value.isAbsent() || value.isNull()) input.set(key, base::Value::array());
                }
                // This creation function calls baseCreate() directly and not ProgramDO's, so
                // without this line a hit would lack the contributors list and the index point
                // made from its title.
                ProgramDO::normaliseProgramDictionary(input);
            }
            return OvPropertyMappedObject::baseCreate(receiver, input);
        });
    return cls;
}

std::string ResponseHitDO::aliasForProperty(const std::string& name) const {
    // Two properties can share one key: a hit's "description" feeds both hitDescription and the
    // inherited programDescription, and "id" feeds both elementId and programId.
    if (name == "hitDescription") return "description";
    if (name == "elementId") return "id";
    // The inherited "category" property reads this key as well, mapped to CategoryDO there and to
    // SearchCategoryDO here.
    if (name == "searchCategory") return "category";
    return ProgramDO::aliasForProperty(name);
}

const RecordClass* ResponseHitDO::requiredClassForProperty(const std::string& name) const {
    // Must come before the call to ProgramDO, which would answer with TitleDO for this name.
    if (name == "otherTitles") return nullptr;
    return ProgramDO::requiredClassForProperty(name);
}

std::optional<std::string> ResponseHitDO::hitDescription() const { return stringProperty("hitDescription"); }
std::optional<std::string> ResponseHitDO::elementId() const { return stringProperty("elementId"); }
base::Value ResponseHitDO::subjects() const { return arrayProperty("subjects"); }
std::optional<std::string> ResponseHitDO::url() const { return stringProperty("url"); }
std::optional<std::string> ResponseHitDO::dollarType() const { return stringProperty("$type"); }
std::optional<bool> ResponseHitDO::hideInSearchResults() const { return boolProperty("hideInSearchResults"); }
std::optional<bool> ResponseHitDO::hasRights() const { return boolProperty("hasRights"); }
std::optional<std::string> ResponseHitDO::episodeNumberWithTotal() const {
    return stringProperty("episodeNumberWithTotal");
}
std::optional<std::string> ResponseHitDO::searchHitDisplayTitle() const {
    return stringProperty("searchHitDisplayTitle");
}
std::optional<std::string> ResponseHitDO::aldersgrense() const { return stringProperty("aldersgrense"); }
std::shared_ptr<SearchCategoryDO> ResponseHitDO::searchCategory() const {
    return recordProperty<SearchCategoryDO>("searchCategory");
}
std::optional<bool> ResponseHitDO::availableInSuper() const { return boolProperty("availableInSuper"); }
std::optional<std::string> ResponseHitDO::airDate() const { return stringProperty("airDate"); }
std::optional<std::string> ResponseHitDO::hosts() const { return stringProperty("hosts"); }

}  // namespace radio
