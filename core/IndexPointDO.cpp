/*
 * Maps a chapter of a programme to a record and can add a leading chapter to a raw chapter list.
 * The record side works through the property table, two aliases and an element class for the
 * contributors. The insertion side is static and works on plain dictionaries instead, writing the
 * same keys, "startPoint" and "title", that the records use, so an inserted point can be read like
 * the others.
 */
#include "core/IndexPointDO.h"

#include "core/ContributorDO.h"
#include "core/ISO8601DurationHelper.h"

namespace radio {

const RecordClass& IndexPointDO::recordClass() {
    static const RecordClass cls("IndexPointDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("indexPointId", "NSString"),
                                     ovProperty("partId", "NSNumber"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("mentionedList", "NSArray"),
                                     ovProperty("contributors", "NSArray"),
                                     ovProperty("indexPointDescription", "NSString"),
                                     ovProperty("subjectList", "NSArray"),
                                     ovProperty("startPoint", "NSString"),
                                     ovProperty("index", "NSNumber"),
                                 },
                                 makeRecord<IndexPointDO>);
    return cls;
}

std::string IndexPointDO::aliasForProperty(const std::string& name) const {
    if (name == "indexPointId") return "id";
    if (name == "indexPointDescription") return "description";
    return name;
}

const RecordClass* IndexPointDO::requiredClassForProperty(const std::string& name) const {
    // Contributors are the one list here with an element class; mentionedList and subjectList get
    // none and are handed out as plain values.
    if (name == "contributors") return &ContributorDO::recordClass();
    return nullptr;
}

std::optional<std::string> IndexPointDO::indexPointId() const { return stringProperty("indexPointId"); }
std::optional<double> IndexPointDO::partId() const { return numberProperty("partId"); }
std::optional<std::string> IndexPointDO::title() const { return stringProperty("title"); }
base::Value IndexPointDO::mentionedList() const { return arrayProperty("mentionedList"); }
std::vector<std::shared_ptr<ContributorDO>> IndexPointDO::contributors() const {
    return recordsProperty<ContributorDO>("contributors");
}
std::optional<std::string> IndexPointDO::indexPointDescription() const {
    return stringProperty("indexPointDescription");
}
base::Value IndexPointDO::subjectList() const { return arrayProperty("subjectList"); }
std::optional<std::string> IndexPointDO::startPoint() const { return stringProperty("startPoint"); }
std::optional<double> IndexPointDO::index() const { return numberProperty("index"); }

void IndexPointDO::insertFromStartPointIfLate(const base::Value& points) {
    // Read first: taking the list for writing turns a parsed answer's list
    // into an ordinary one, which only an insertion needs.
    if (!points.isArray() || points.size() == 0) return;
    // Just the first point is examined, so the list is taken to be in playing order. An absent
    // start point, or one that is no text, leaves the list as it is.
    auto firstStart = points[std::size_t{0}]["startPoint"].string();
    if (!firstStart || firstStart->find('#') != std::string::npos) return;
    // Exactly one second does not count as late: "PT1S" adds nothing, while "PT5M" reads as 300
    // and gets a leading point. The added point itself starts at zero, so a second call on the
    // same list changes nothing.
    if (ISO8601DurationHelper::parseISO8601Duration(*firstStart) <= 1.0f) return;
    auto list = points.arrayRef();
    if (!list) return;
    auto leading = base::Value::dictionary();
    leading.set("startPoint", kFromStartPoint);
    leading.set("title", kFromStartTitle);
    // Inserting through the array reference changes the caller's own list, and the old first point
    // moves to index 1.
    list->insert(list->begin(), leading);
}

}  // namespace radio
