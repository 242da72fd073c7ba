/*
 * Describes one guide transmission as a table of typed properties, read back by name through the
 * accessors. Before a record is created from JSON, the input is put into a uniform shape: nested
 * entries get an array and the program link becomes a plain value. Creation then goes on through
 * the common base, so the accessors work on the reshaped input. Entries may hold further entries
 * of this same class.
 */
#include "core/EpgEntryDO.h"

#include "core/CategoryDO.h"
#include "core/IllustrationDO.h"
#include "core/LinksDO.h"
#include "core/UsageRightsDO.h"
#include "core/YoxFormat.h"

namespace radio {

namespace {

// Nested entries always get an array, and the service's link form
// {"program": {"href": link}} becomes {"program": link}. A "_links" or a
// "program" entry of any other shape is left as it came (a "program" that
// is already a text, as a written-back entry holds, stays that text).
void normaliseGuideEntry(const base::Value& entry) {
    // Input that is not a dictionary is left alone here and still goes on to the base creation.
    if (!entry.isDictionary()) return;
    auto nested = entry["epgEntries"];
    // This comes before the link checks because they return early; an entry without "_links" must
    // still get its array.
    if (nested.isAbsent() || nested.isNull()) entry.set("epgEntries", base::Value::array());
    auto links = entry["_links"];
    // For example, {"_links": {"program": {"href": "a"}}} ends as {"_links": {"program": "a"},
    // "epgEntries": []}.
    if (!links.isDictionary()) return;
    auto program = links["program"];
    if (!program.isDictionary()) return;
    auto href = program["href"];
    // Without a usable href the key is removed, so that no dictionary stays where a plain link is
    // expected; the other links are kept.
    if (href.isAbsent() || href.isNull())
        links.remove("program");
    else
        links.set("program", href);
}

}  // namespace

const RecordClass& EpgEntryDO::recordClass() {
    // The last argument replaces plain creation with a function that reshapes the input first.
    // Property names here must match those used by the accessors and the two overrides below.
    static const RecordClass cls(
        "EpgEntryDO", &OvPropertyMappedObject::recordClass(),
        {
            ovProperty("seriesId", "NSString"),
            ovProperty("programId", "NSString"),
            ovProperty("title", "NSString"),
            ovProperty("plannedStart", "NSString"),
            ovProperty("actualStart", "NSString"),
            ovProperty("duration", "NSString"),
            ovProperty("relativeTimeType", "NSNumber"),
            ovProperty("image", IllustrationDO::recordClass()),
            ovProperty("category", CategoryDO::recordClass()),
            ovProperty("isTranscoded", "NSNumber"),
            ovProperty("programUrlMetadata", "NSString"),
            ovProperty("sourceMedium", "NSNumber"),
            ovProperty("reviewUrl", "NSString"),
            ovProperty("type", "NSString"),
            ovProperty("epgEntries", "NSArray"),
            ovProperty("onDemandUsageRights", UsageRightsDO::recordClass()),
            ovProperty("programLink", LinksDO::recordClass()),
        },
        makeRecord<EpgEntryDO>,
        [](const RecordClass& receiver, const base::Value& input) {
            // The reshaping must precede baseCreate, which gets the same value; it changes the
            // input in place, so a caller that keeps the JSON sees the changed form too.
            normaliseGuideEntry(input);
            return OvPropertyMappedObject::baseCreate(receiver, input);
        });
    return cls;
}

std::string EpgEntryDO::aliasForProperty(const std::string& name) const {
    // The property takes the whole "_links" object, not just its program link, which is why the
    // flattening above works inside that object.
    if (name == "programLink") return "_links";
    return name;
}

const RecordClass* EpgEntryDO::requiredClassForProperty(const std::string& name) const {
    // The class names itself as the element class, which lets guide entries nest; this is
    // evaluated at call time, after the static table has been built.
    if (name == "epgEntries") return &EpgEntryDO::recordClass();
    return nullptr;
}

std::optional<std::string> EpgEntryDO::seriesId() const { return stringProperty("seriesId"); }
std::optional<std::string> EpgEntryDO::programId() const { return stringProperty("programId"); }
std::optional<std::string> EpgEntryDO::title() const { return stringProperty("title"); }
std::optional<std::string> EpgEntryDO::plannedStart() const { return stringProperty("plannedStart"); }
std::optional<std::string> EpgEntryDO::actualStart() const { return stringProperty("actualStart"); }
std::optional<std::string> EpgEntryDO::duration() const { return stringProperty("duration"); }
std::optional<double> EpgEntryDO::relativeTimeType() const { return numberProperty("relativeTimeType"); }
std::shared_ptr<IllustrationDO> EpgEntryDO::image() const { return recordProperty<IllustrationDO>("image"); }
std::shared_ptr<CategoryDO> EpgEntryDO::category() const { return recordProperty<CategoryDO>("category"); }
std::optional<bool> EpgEntryDO::isTranscoded() const { return boolProperty("isTranscoded"); }
std::optional<std::string> EpgEntryDO::programUrlMetadata() const { return stringProperty("programUrlMetadata"); }
std::optional<double> EpgEntryDO::sourceMedium() const { return numberProperty("sourceMedium"); }
std::optional<std::string> EpgEntryDO::reviewUrl() const { return stringProperty("reviewUrl"); }
std::optional<std::string> EpgEntryDO::type() const { return stringProperty("type"); }
std::vector<std::shared_ptr<EpgEntryDO>> EpgEntryDO::epgEntries() const {
    return recordsProperty<EpgEntryDO>("epgEntries");
}
std::shared_ptr<UsageRightsDO> EpgEntryDO::onDemandUsageRights() const {
    return recordProperty<UsageRightsDO>("onDemandUsageRights");
}
std::shared_ptr<LinksDO> EpgEntryDO::programLink() const { return recordProperty<LinksDO>("programLink"); }

// Converted from the text at each call and not cached; a caller that needs the date repeatedly can
// keep the result.
base::Date EpgEntryDO::plannedStartNSDate() const { return YoxFormat::dateWithJsonDate(plannedStart()); }
base::Date EpgEntryDO::actualStartNSDate() const { return YoxFormat::dateWithJsonDate(actualStart()); }

}  // namespace radio
