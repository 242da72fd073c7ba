/*
 * Maps the dictionary of an on-demand programme onto a typed record. recordClass() declares the
 * properties and a creation function, which first lets normaliseProgramDictionary() fill gaps in
 * the input and then hands it to baseCreate(); that order matters, as the mapping reads what the
 * first step wrote. aliasForProperty() gives the key a property is read from, and
 * requiredClassForProperty() the record class for the elements of an array. The accessors read the
 * mapped values by property name, and a few helpers combine them into fallback texts, a download
 * answer and a look-up of the index point at an offset.
 */
#include "core/ProgramDO.h"

#include "core/CategoryDO.h"
#include "core/ContributorDO.h"
#include "core/DownloadRightsDO.h"
#include "core/IllustrationDO.h"
#include "core/IndexPointDO.h"
#include "core/LegalAgeDO.h"
#include "core/MediaAssetsOnDemandDO.h"
#include "core/ProgramTransmissionDO.h"
#include "core/RuntimeSettings.h"
#include "core/TitleDO.h"
#include "core/UsageRightsDO.h"
#include "core/YoxFormat.h"

namespace radio {

namespace {

// A key left out and a key sent as null both count as missing; a test with isAbsent() alone would
// let the null through to the record.
bool isMissing(const base::Value& v) { return v.isAbsent() || v.isNull(); }

}  // namespace

const RecordClass& ProgramDO::recordClass() {
    // Built on the first call and shared from then on; the language makes that first call
    // thread-safe. The names in this list must match the texts used by the accessors,
    // aliasForProperty() and requiredClassForProperty(): they are compared as plain strings, so a
    // misspelt one would still compile.
    static const RecordClass cls(
        "ProgramDO", &OvPropertyMappedObject::recordClass(),
        {
            ovProperty("seriesId", "NSString"),
            ovProperty("seasonDisplayType", "NSNumber"),
            ovProperty("seasonId", "NSString"),
            ovProperty("seasonNumber", "NSString"),
            ovProperty("episodeNumber", "NSNumber"),
            ovProperty("episodeTitle", "NSString"),
            ovProperty("episodeNumberOrDate", "NSString"),
            ovProperty("seriesTitle", "NSString"),
            ovProperty("totalEpisodesInSeason", "NSNumber"),
            ovProperty("programId", "NSString"),
            ovProperty("title", "NSString"),
            ovProperty("originalTitle", "NSString"),
            ovProperty("fullTitle", "NSString"),
            ovProperty("otherTitles", "NSArray"),
            ovProperty("sourceMedium", "NSNumber"),
            ovProperty("duration", "NSString"),
            ovProperty("shortDescription", "NSString"),
            ovProperty("longDescription", "NSString"),
            ovProperty("image", IllustrationDO::recordClass()),
            ovProperty("subjectList", "NSArray"),
            ovProperty("mentionedList", "NSArray"),
            ovProperty("programAndIndexPointsSubjectList", "NSArray"),
            ovProperty("programAndIndexPointsContributors", "NSArray"),
            ovProperty("programAndIndexPointsMentionedList", "NSArray"),
            ovProperty("firstTimeTransmitted", ProgramTransmissionDO::recordClass()),
            ovProperty("nextPlannedTransmissions", "NSArray"),
            ovProperty("lastTimeTransmitted", ProgramTransmissionDO::recordClass()),
            ovProperty("legalAge", LegalAgeDO::recordClass()),
            ovProperty("category", CategoryDO::recordClass()),
            ovProperty("externalLinks", "NSArray"),
            ovProperty("usageRights", UsageRightsDO::recordClass()),
            ovProperty("downloadRights", DownloadRightsDO::recordClass()),
            ovProperty("indexPoints", "NSArray"),
            ovProperty("categories", "NSArray"),
            ovProperty("contributors", "NSArray"),
            ovProperty("mediaAssetsOnDemand", "NSArray"),
            ovProperty("relatedProgramsBox", "NSNumber"),
            ovProperty("hasReview", "NSNumber"),
            ovProperty("programUrlMetadata", "NSString"),
            ovProperty("isInLiveBuffer", "NSNumber"),
            ovProperty("liveBufferTransmissionChannel", ""),
            ovProperty("liveBufferTransmissionStartTime", ""),
            ovProperty("showLiveBuffer", "NSNumber"),
            ovProperty("hasSubtitles", "NSNumber"),
            ovProperty("subtitlesDefaultOn", "NSNumber"),
            ovProperty("carrierId", "NSString"),
            ovProperty("reviewUrl", "NSString"),
            ovProperty("isInSuperUniverse", "NSNumber"),
            ovProperty("programDescription", "NSString"),
        },
        makeRecord<ProgramDO>,
        [](const RecordClass& receiver, const base::Value& input) {
            // Writes into the input itself, so it has to run before baseCreate() for the filled-in
            // contributors and index points to be mapped like sent ones. A derived class with a
            // creation function of its own, such as ResponseHitDO, makes this call there too.
            normaliseProgramDictionary(input);
            return OvPropertyMappedObject::baseCreate(receiver, input);
        });
    return cls;
}

std::string ProgramDO::aliasForProperty(const std::string& name) const {
    // Only these two properties have a name that differs from their key; for the others the name
    // is the key. ResponseHitDO falls back to this method, so a new alias here also applies to
    // search hits.
    if (name == "programId") return "id";
    if (name == "programDescription") return "description";
    return name;
}

const RecordClass* ProgramDO::requiredClassForProperty(const std::string& name) const {
    // Gives the class for the elements of an array property. Each name listed has an accessor
    // below that calls recordsProperty() with the same class, so the two must change together.
    // Arrays that get nullptr, such as subjectList, are handed out as plain values instead.
    if (name == "otherTitles") return &TitleDO::recordClass();
    if (name == "programAndIndexPointsContributors") return &ContributorDO::recordClass();
    if (name == "nextPlannedTransmissions") return &ProgramTransmissionDO::recordClass();
    if (name == "indexPoints") return &IndexPointDO::recordClass();
    if (name == "categories") return &CategoryDO::recordClass();
    if (name == "contributors") return &ContributorDO::recordClass();
    if (name == "mediaAssetsOnDemand") return &MediaAssetsOnDemandDO::recordClass();
    return nullptr;
}

// This and the accessors below pass the property name from recordClass(), not the key in the
// dictionary. An optional result lets a caller tell a value that is not there from an empty text,
// a zero or a false.
std::optional<std::string> ProgramDO::seriesId() const { return stringProperty("seriesId"); }
// Properties declared as "NSNumber" are read as double or as bool, and the accessor alone decides
// which: this one gives a double, hasReview() a bool.
std::optional<double> ProgramDO::seasonDisplayType() const { return numberProperty("seasonDisplayType"); }
std::optional<std::string> ProgramDO::seasonId() const { return stringProperty("seasonId"); }
std::optional<std::string> ProgramDO::seasonNumber() const { return stringProperty("seasonNumber"); }
std::optional<double> ProgramDO::episodeNumber() const { return numberProperty("episodeNumber"); }
std::optional<std::string> ProgramDO::episodeTitle() const { return stringProperty("episodeTitle"); }
std::optional<std::string> ProgramDO::episodeNumberOrDate() const { return stringProperty("episodeNumberOrDate"); }
std::optional<std::string> ProgramDO::seriesTitle() const { return stringProperty("seriesTitle"); }
std::optional<double> ProgramDO::totalEpisodesInSeason() const { return numberProperty("totalEpisodesInSeason"); }
// Filled from the key "id", through aliasForProperty().
std::optional<std::string> ProgramDO::programId() const { return stringProperty("programId"); }
std::optional<std::string> ProgramDO::title() const { return stringProperty("title"); }
std::optional<std::string> ProgramDO::originalTitle() const { return stringProperty("originalTitle"); }
std::optional<std::string> ProgramDO::fullTitle() const { return stringProperty("fullTitle"); }
std::vector<std::shared_ptr<TitleDO>> ProgramDO::otherTitles() const { return recordsProperty<TitleDO>("otherTitles"); }
std::optional<double> ProgramDO::sourceMedium() const { return numberProperty("sourceMedium"); }
std::optional<std::string> ProgramDO::duration() const { return stringProperty("duration"); }
std::optional<std::string> ProgramDO::shortDescription() const { return stringProperty("shortDescription"); }
std::optional<std::string> ProgramDO::longDescription() const { return stringProperty("longDescription"); }
std::shared_ptr<IllustrationDO> ProgramDO::image() const { return recordProperty<IllustrationDO>("image"); }
// The elements have no record class, so the array goes out as a generic value and the caller has
// to check the kind of each element.
base::Value ProgramDO::subjectList() const { return arrayProperty("subjectList"); }
base::Value ProgramDO::mentionedList() const { return arrayProperty("mentionedList"); }
base::Value ProgramDO::programAndIndexPointsSubjectList() const {
    return arrayProperty("programAndIndexPointsSubjectList");
}
std::vector<std::shared_ptr<ContributorDO>> ProgramDO::programAndIndexPointsContributors() const {
    return recordsProperty<ContributorDO>("programAndIndexPointsContributors");
}
base::Value ProgramDO::programAndIndexPointsMentionedList() const {
    return arrayProperty("programAndIndexPointsMentionedList");
}
std::shared_ptr<ProgramTransmissionDO> ProgramDO::firstTimeTransmitted() const {
    return recordProperty<ProgramTransmissionDO>("firstTimeTransmitted");
}
std::vector<std::shared_ptr<ProgramTransmissionDO>> ProgramDO::nextPlannedTransmissions() const {
    return recordsProperty<ProgramTransmissionDO>("nextPlannedTransmissions");
}
std::shared_ptr<ProgramTransmissionDO> ProgramDO::lastTimeTransmitted() const {
    return recordProperty<ProgramTransmissionDO>("lastTimeTransmitted");
}
std::shared_ptr<LegalAgeDO> ProgramDO::legalAge() const { return recordProperty<LegalAgeDO>("legalAge"); }
std::shared_ptr<CategoryDO> ProgramDO::category() const { return recordProperty<CategoryDO>("category"); }
base::Value ProgramDO::externalLinks() const { return arrayProperty("externalLinks"); }
std::shared_ptr<UsageRightsDO> ProgramDO::usageRights() const { return recordProperty<UsageRightsDO>("usageRights"); }
std::shared_ptr<DownloadRightsDO> ProgramDO::downloadRights() const {
    return recordProperty<DownloadRightsDO>("downloadRights");
}
std::vector<std::shared_ptr<IndexPointDO>> ProgramDO::indexPoints() const {
    return recordsProperty<IndexPointDO>("indexPoints");
}
std::vector<std::shared_ptr<CategoryDO>> ProgramDO::categories() const {
    return recordsProperty<CategoryDO>("categories");
}
std::vector<std::shared_ptr<ContributorDO>> ProgramDO::contributors() const {
    return recordsProperty<ContributorDO>("contributors");
}
std::vector<std::shared_ptr<MediaAssetsOnDemandDO>> ProgramDO::mediaAssetsOnDemand() const {
    return recordsProperty<MediaAssetsOnDemandDO>("mediaAssetsOnDemand");
}
std::optional<double> ProgramDO::relatedProgramsBox() const { return numberProperty("relatedProgramsBox"); }
std::optional<bool> ProgramDO::hasReview() const { return boolProperty("hasReview"); }
std::optional<std::string> ProgramDO::programUrlMetadata() const { return stringProperty("programUrlMetadata"); }
std::optional<bool> ProgramDO::isInLiveBuffer() const { return boolProperty("isInLiveBuffer"); }
// Handed out as a generic value with no typed accessor in between, so the caller must check its
// kind before use. The start time below is treated the same way.
base::Value ProgramDO::liveBufferTransmissionChannel() const {
    return valueForProperty("liveBufferTransmissionChannel");
}
base::Value ProgramDO::liveBufferTransmissionStartTime() const {
    return valueForProperty("liveBufferTransmissionStartTime");
}
std::optional<bool> ProgramDO::showLiveBuffer() const { return boolProperty("showLiveBuffer"); }
std::optional<bool> ProgramDO::hasSubtitles() const { return boolProperty("hasSubtitles"); }
std::optional<bool> ProgramDO::subtitlesDefaultOn() const { return boolProperty("subtitlesDefaultOn"); }
std::optional<std::string> ProgramDO::carrierId() const { return stringProperty("carrierId"); }
std::optional<std::string> ProgramDO::reviewUrl() const { return stringProperty("reviewUrl"); }
std::optional<bool> ProgramDO::isInSuperUniverse() const { return boolProperty("isInSuperUniverse"); }
// Filled from the key "description". descriptionWithFallback() does not consult it.
std::optional<std::string> ProgramDO::programDescription() const { return stringProperty("programDescription"); }

std::string ProgramDO::descriptionWithFallback() const {
    // An empty text counts as missing: with "" as the short description and "Long" as the long
    // one, the result is "Long".
    if (auto s = shortDescription(); s && !s->empty()) return *s;
    if (auto l = longDescription(); l && !l->empty()) return *l;
    return "";
}

std::string ProgramDO::titleWithFallback() const {
    // Only these two titles are tried, so a programme that has nothing but a series, full or
    // original title gives the empty result.
    if (auto e = episodeTitle(); e && !e->empty()) return *e;
    if (auto t = title(); t && !t->empty()) return *t;
    return "";
}

bool ProgramDO::hasDownloadableContent() const {
    auto rights = downloadRights();
    // Rights that are missing, or that do not say whether they hold now, count as no. The pointer
    // is tested first because the next operand dereferences it.
    return rights && rights->hasRightsNow().value_or(false) && RuntimeSettings::downloadsEnabled();
}

std::shared_ptr<IndexPointDO> ProgramDO::indexPointForOffset(long long offset) const {
    // Walks the whole list and lets each later match replace the earlier one, so the position in
    // the list decides and not the greatest start. The answer is the point being played only if
    // the list is in rising order of start.
    std::shared_ptr<IndexPointDO> found;
    for (auto& point : indexPoints()) {
        // The cast drops a fraction of a second: a point at 90.7 s counts as 90, so it is not
        // found for offset 90 but is found for offset 91.
        auto start = static_cast<long long>(YoxFormat::parseISO8601Duration(point->startPoint()));
        if (start < offset) found = point;
    }
    return found;
}

void ProgramDO::normaliseProgramDictionary(const base::Value& dictionary) {
    // The look-ups and set() below need a dictionary; input of another kind passes through
    // unchanged to whatever the caller does next.
    if (!dictionary.isDictionary()) return;
    // Only a missing or null value is replaced. A value of another wrong kind stays as it is.
    if (isMissing(dictionary["contributors"])) dictionary.set("contributors", base::Value::array());

    auto points = dictionary["indexPoints"];
    if (points.isArray() && points.size() > 0) {
        // Nothing is set back into the dictionary after this call, so an inserted point gets there
        // only because "points" shares its contents with the dictionary's list.
        IndexPointDO::insertFromStartPointIfLate(points);
        return;
    }
    // Another kind counts as none: the mapping makes it an empty list, and
    // the record written back and made again must get what this one gets.

    // No index points: one from the title, or from the original title when
    // there is no title key. With neither, the point has no title or
    // description.
    auto title = dictionary["title"];
    // Tests for absence and not with isMissing(), so a title sent as null is kept: a null title
    // beside the original title "A" gives a point with null texts, not one with "A".
    if (title.isAbsent()) title = dictionary["originalTitle"];
    auto point = base::Value::dictionary();
    if (!title.isAbsent()) {
        point.set("title", title);
        point.set("description", title);
    }
    // Set with or without a title, as indexPointForOffset() parses the start of every point it
    // meets.
    point.set("startPoint", IndexPointDO::kFromStartPoint);
    base::Value single = base::Value::array();
    single.append(point);
    // Takes the place of an empty list or a value of another kind. A second pass over the same
    // dictionary finds a list with one element and takes the branch above, so it builds no second
    // point from the title.
    dictionary.set("indexPoints", single);
}

}  // namespace radio
