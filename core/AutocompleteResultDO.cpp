/*
 * Models one autocomplete suggestion: a table of properties, a translation from property names to
 * the underscored keys they stand for, and getters that read by property name. The getters
 * therefore use the plain name, such as resultId, and never the key, such as _id.
 */
#include "core/AutocompleteResultDO.h"

#include "core/ResponseHitDO.h"

namespace radio {

const RecordClass& AutocompleteResultDO::recordClass() {
    static const RecordClass cls("AutocompleteResultDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("version", "NSString"),
                                     ovProperty("source", ResponseHitDO::recordClass()),
                                     ovProperty("highlight", ""),
                                     ovProperty("fields", ""),
                                     ovProperty("score", "NSNumber"),
                                     ovProperty("index", "NSString"),
                                     ovProperty("type", "NSString"),
                                     ovProperty("__score", "NSNumber"),
                                     ovProperty("resultId", "NSString"),
                                     ovProperty("highlights", "NSArray"),
                                     ovProperty("explanation", ""),
                                     ovProperty("sort", ""),
                                 },
                                 makeRecord<AutocompleteResultDO>);
    return cls;
}

// Most renamed properties just gain an underscore, but resultId becomes _id and __score becomes
// _score. Names not listed, such as score, fields and sort, are their own keys. A new property
// whose key differs from its name needs a line here.
std::string AutocompleteResultDO::aliasForProperty(const std::string& name) const {
    if (name == "version") return "_version";
    if (name == "source") return "_source";
    if (name == "index") return "_index";
    if (name == "type") return "_type";
    // Kept apart from score, which passes through unchanged: the two properties read two different
    // keys, _score and score.
    if (name == "__score") return "_score";
    if (name == "resultId") return "_id";
    if (name == "explanation") return "_explanation";
    return name;
}

std::optional<std::string> AutocompleteResultDO::version() const { return stringProperty("version"); }
std::shared_ptr<ResponseHitDO> AutocompleteResultDO::source() const { return recordProperty<ResponseHitDO>("source"); }
// Handed out as a generic value with no conversion to a fixed type, as are fields, explanation and
// sort; the caller has to inspect what it holds.
base::Value AutocompleteResultDO::highlight() const { return valueForProperty("highlight"); }
base::Value AutocompleteResultDO::fields() const { return valueForProperty("fields"); }
std::optional<double> AutocompleteResultDO::score() const { return numberProperty("score"); }
std::optional<std::string> AutocompleteResultDO::index() const { return stringProperty("index"); }
std::optional<std::string> AutocompleteResultDO::type() const { return stringProperty("type"); }
// The method is spelled differently from its property, which is looked up as __score.
std::optional<double> AutocompleteResultDO::underscoreScore() const { return numberProperty("__score"); }
std::optional<std::string> AutocompleteResultDO::resultId() const { return stringProperty("resultId"); }
base::Value AutocompleteResultDO::highlights() const { return arrayProperty("highlights"); }
base::Value AutocompleteResultDO::explanation() const { return valueForProperty("explanation"); }
base::Value AutocompleteResultDO::sort() const { return valueForProperty("sort"); }

}  // namespace radio
