/*
 * Maps a series dictionary to a typed record and can also build such a record from a single
 * programme. The record class lists the properties, the alias hook gives the source keys that
 * differ, and the element hook names the record type inside arrays; the getters rely on all three.
 * The mock path runs the other way: it writes a dictionary with source keys and sends it through
 * the same mapping, so a mock reads like a series that came from a source dictionary.
 */
#include "core/SeriesDO.h"

#include "core/CategoryDO.h"
#include "core/IllustrationDO.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"

namespace radio {

const RecordClass& SeriesDO::recordClass() {
    // Built on the first call, which also calls recordClass() of the nested record types. A class
    // named here must not ask for this one while building its own list, since re-entering an
    // unfinished static is undefined.
    static const RecordClass cls("SeriesDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("seriesId", "NSString"),
                                     ovProperty("seriesDescription", "NSString"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("image", IllustrationDO::recordClass()),
                                     ovProperty("assignedLetter", "NSString"),
                                     ovProperty("category", CategoryDO::recordClass()),
                                     ovProperty("categories", "NSArray"),
                                     ovProperty("podcast", "NSString"),
                                     ovProperty("ituneslink", "NSString"),
                                     ovProperty("subjectList", "NSArray"),
                                     ovProperty("seasons", "NSArray"),
                                     ovProperty("sourceMedium", "NSNumber"),
                                     ovProperty("seasonDisplayType", "NSNumber"),
                                     ovProperty("externalLinks", "NSArray"),
                                     ovProperty("hasExtraMaterial", "NSNumber"),
                                     ovProperty("isInSuperUniverse", "NSNumber"),
                                     ovProperty("mockedFromProgram", ProgramDO::recordClass()),
                                 },
                                 makeRecord<SeriesDO>);
    return cls;
}

// Anything that writes a source dictionary must use these keys: a text stored under
// "seriesDescription" would not be found, because the property is looked up as "description".
std::string SeriesDO::aliasForProperty(const std::string& name) const {
    if (name == "seriesId") return "id";
    if (name == "seriesDescription") return "description";
    return name;
}

// An "NSArray" entry in the property list does not say what it holds, so the element type is given
// here. Arrays without one, such as subjectList and externalLinks, are handed out as plain values.
// A new array of records needs a line here as well as its list entry.
const RecordClass* SeriesDO::requiredClassForProperty(const std::string& name) const {
    if (name == "categories") return &CategoryDO::recordClass();
    if (name == "seasons") return &SeasonDO::recordClass();
    return nullptr;
}

std::optional<std::string> SeriesDO::seriesId() const { return stringProperty("seriesId"); }
std::optional<std::string> SeriesDO::seriesDescription() const { return stringProperty("seriesDescription"); }
std::optional<std::string> SeriesDO::title() const { return stringProperty("title"); }
std::shared_ptr<IllustrationDO> SeriesDO::image() const { return recordProperty<IllustrationDO>("image"); }
std::optional<std::string> SeriesDO::assignedLetter() const { return stringProperty("assignedLetter"); }
std::shared_ptr<CategoryDO> SeriesDO::category() const { return recordProperty<CategoryDO>("category"); }
std::vector<std::shared_ptr<CategoryDO>> SeriesDO::categories() const {
    return recordsProperty<CategoryDO>("categories");
}
std::optional<std::string> SeriesDO::podcast() const { return stringProperty("podcast"); }
std::optional<std::string> SeriesDO::ituneslink() const { return stringProperty("ituneslink"); }
base::Value SeriesDO::subjectList() const { return arrayProperty("subjectList"); }
std::vector<std::shared_ptr<SeasonDO>> SeriesDO::seasons() const { return recordsProperty<SeasonDO>("seasons"); }
std::optional<double> SeriesDO::sourceMedium() const { return numberProperty("sourceMedium"); }
std::optional<double> SeriesDO::seasonDisplayType() const { return numberProperty("seasonDisplayType"); }
base::Value SeriesDO::externalLinks() const { return arrayProperty("externalLinks"); }
std::optional<bool> SeriesDO::hasExtraMaterial() const { return boolProperty("hasExtraMaterial"); }
std::optional<bool> SeriesDO::isInSuperUniverse() const { return boolProperty("isInSuperUniverse"); }
std::shared_ptr<ProgramDO> SeriesDO::mockedFromProgram() const {
    return recordProperty<ProgramDO>("mockedFromProgram");
}

std::vector<std::shared_ptr<SeasonDO>> SeriesDO::seasonsWithPlayableContent() const {
    std::vector<std::shared_ptr<SeasonDO>> out;
    // Reads the raw property instead of the bool getter, so that a text flag counts too: the mock
    // season's "1" passes. Entries are dereferenced unchecked, so seasons() must hold no null. The
    // result shares the season objects.
    for (auto& season : seasons())
        if (season->valueForProperty("hasOnDemandRightsEpisodes").boolValue()) out.push_back(season);
    return out;
}

std::shared_ptr<SeriesDO> SeriesDO::createMockObjectFromProgram(const std::shared_ptr<ProgramDO>& program) {
    if (!program) return nullptr;
    // Source keys, not property names: "description" ends up as seriesDescription. No "id" is set
    // for the series itself.
    base::Value dictionary = base::Value::dictionary();
    dictionary.set("title", program->titleWithFallback());
    dictionary.set("description", program->descriptionWithFallback());
    // A programme without an image gives a series without one.
    if (auto image = program->image()) dictionary.set("image", image->toDictionary());
    // The array is filled before it is set, so the result does not depend on whether set() copies
    // it.
    base::Value seasons = base::Value::array();
    seasons.append(createMockSeasonFromProgram(program));
    dictionary.set("seasons", seasons);
    // The whole programme travels along as a dictionary, so mockedFromProgram() gives a record
    // mapped anew from it, not the object passed in.
    dictionary.set("mockedFromProgram", program->toDictionary());
    // The cast is unchecked; it holds because recordClass() carries makeRecord<SeriesDO>. Keep the
    // class and the cast type in step.
    return std::static_pointer_cast<SeriesDO>(OvPropertyMappedObject::baseCreate(recordClass(), dictionary));
}

base::Value SeriesDO::createMockSeasonFromProgram(const std::shared_ptr<ProgramDO>& program) {
    base::Value season = base::Value::dictionary();
    // A null programme still gives a season, with an empty name.
    season.set("name", program ? program->titleWithFallback() : std::string());
    // Under the key the season id maps from, so the mock's seasonId is "".
    season.set("id", "");
    // A text, not a number; seasonsWithPlayableContent() reads it as true, so the mock's only
    // season is kept.
    season.set("hasOnDemandRightsEpisodes", "1");
    return season;
}

}  // namespace radio
