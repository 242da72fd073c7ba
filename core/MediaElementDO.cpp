/*
 * Maps a media element's dictionary to typed accessors and gives it short index points before the
 * mapping reads it. The creation rule in the class record first rewrites the dictionary in place,
 * then hands it to the base mapping, which asks the instance for each property's source key and
 * for the element class of each array. Accessors look values up by property name, so a name must
 * be spelt alike in the declaration, the two hooks and the accessor. The offset lookup then works
 * on the mapped point list.
 */
#include "core/MediaElementDO.h"

#include "core/BitrateInfoDO.h"
#include "core/ConvivaStatisticsDO.h"
#include "core/DownloadRightsDO.h"
#include "core/DownloadableDO.h"
#include "core/IllustrationDO.h"
#include "core/IndexPointDO.h"
#include "core/ImageInfoDO.h"
#include "core/MediaAnalyticsDO.h"
#include "core/MediaAssetDO.h"
#include "core/ScoresStatisticsDO.h"
#include "core/ShortIndexPointDO.h"
#include "core/UsageRightsDO.h"
#include "core/YoxFormat.h"

namespace radio {

namespace {

// A key that is not there and an explicit null marker are different values, and both count as
// missing; an empty text does not.
bool isMissing(const base::Value& v) { return v.isAbsent() || v.isNull(); }

}  // namespace

const RecordClass& MediaElementDO::recordClass() {
    // Built once, at first use, and entered in the class registry under its name. A property
    // declared with another record class keeps only that class's name, but the recordClass() call
    // made here also registers the class, so the mapping plan can find it by that name.
    static const RecordClass cls(
        "MediaElementDO", &OvPropertyMappedObject::recordClass(),
        {
            ovProperty("elementId", "NSString"),
            ovProperty("title", "NSString"),
            ovProperty("elementDescription", "NSString"),
            ovProperty("mediaElementType", "NSString"),
            ovProperty("mediaType", "NSString"),
            ovProperty("image", ImageInfoDO::recordClass()),
            ovProperty("images", IllustrationDO::recordClass()),
            ovProperty("mediaUrl", "NSString"),
            ovProperty("mediaAssets", "NSArray"),
            ovProperty("bitrateInfo", BitrateInfoDO::recordClass()),
            ovProperty("playerType", "NSString"),
            ovProperty("flashPlayerVersion", "NSString"),
            ovProperty("flashPluginVersion", "NSString"),
            ovProperty("isAvailable", "NSNumber"),
            ovProperty("messageType", "NSString"),
            ovProperty("mediaAnalytics", MediaAnalyticsDO::recordClass()),
            ovProperty("scoresStatistics", ScoresStatisticsDO::recordClass()),
            ovProperty("convivialStatistics", "NSArray"),
            ovProperty("messageId", "NSString"),
            ovProperty("isLive", "NSNumber"),
            ovProperty("usageRights", UsageRightsDO::recordClass()),
            ovProperty("downloadRights", DownloadRightsDO::recordClass()),
            ovProperty("downloadables", "NSArray"),
            ovProperty("mediaAnalyticsBeacon", "NSString"),
            ovProperty("liveBufferStartTime", "NSString"),
            ovProperty("fullTitle", "NSString"),
            ovProperty("mainTitle", "NSString"),
            ovProperty("legalAge", "NSString"),
            ovProperty("relativeOriginUrl", "NSString"),
            ovProperty("duration", "NSString"),
            ovProperty("shortIndexPoints", "NSArray"),
            ovProperty("hasSubtitles", "NSNumber"),
            ovProperty("subtitlesDefaultOn", "NSNumber"),
            ovProperty("subtitlesUrlPath", "NSString"),
            ovProperty("seriesId", "NSString"),
            ovProperty("seriesTitle", "NSString"),
            ovProperty("episodeNumberOrDate", "NSString"),
            ovProperty("externalEmbeddingAllowed", "NSNumber"),
        },
        makeRecord<MediaElementDO>,
        [](const RecordClass& receiver, const base::Value& input) {
            // Has to run before baseCreate, which maps from this same dictionary. Input that is
            // not a dictionary passes through untouched: baseCreate gives nullptr for an absent
            // value and a record with nothing mapped for another kind.
            normaliseMediaElementDictionary(input);
            // The receiver is the class being made, which may be a subclass: RecordClass::create
            // walks up the superclasses to the nearest creation rule, so a subclass without its
            // own comes here and must still get its own type.
            return OvPropertyMappedObject::baseCreate(receiver, input);
        });
    return cls;
}

// The mapping throws for a property actually named "id" or "description", so these two carry other
// names and are tied to their source keys here. The same keys are used when the record is written
// back. The answers are kept in a plan shared by the whole class, so they may depend only on the
// name, never on the instance's state.
std::string MediaElementDO::aliasForProperty(const std::string& name) const {
    if (name == "elementId") return "id";
    if (name == "elementDescription") return "description";
    return name;
}

// "NSArray" says nothing about the elements, so each array of records declared above needs its
// class named here. With nullptr the elements stay the plain values they were. Like the aliases,
// the answer is kept once per class.
const RecordClass* MediaElementDO::requiredClassForProperty(const std::string& name) const {
    if (name == "mediaAssets") return &MediaAssetDO::recordClass();
    if (name == "convivialStatistics") return &ConvivaStatisticsDO::recordClass();
    if (name == "downloadables") return &DownloadableDO::recordClass();
    if (name == "shortIndexPoints") return &ShortIndexPointDO::recordClass();
    return nullptr;
}

// Asked for by property name, not by the source key "id".
std::optional<std::string> MediaElementDO::elementId() const { return stringProperty("elementId"); }
std::optional<std::string> MediaElementDO::title() const { return stringProperty("title"); }
std::optional<std::string> MediaElementDO::elementDescription() const { return stringProperty("elementDescription"); }
std::optional<std::string> MediaElementDO::mediaElementType() const { return stringProperty("mediaElementType"); }
std::optional<std::string> MediaElementDO::mediaType() const { return stringProperty("mediaType"); }
std::shared_ptr<ImageInfoDO> MediaElementDO::image() const { return recordProperty<ImageInfoDO>("image"); }
// One record in spite of the plural: the declaration names a record class, not an array.
std::shared_ptr<IllustrationDO> MediaElementDO::images() const { return recordProperty<IllustrationDO>("images"); }
std::optional<std::string> MediaElementDO::mediaUrl() const { return stringProperty("mediaUrl"); }
std::vector<std::shared_ptr<MediaAssetDO>> MediaElementDO::mediaAssets() const {
    return recordsProperty<MediaAssetDO>("mediaAssets");
}
std::shared_ptr<BitrateInfoDO> MediaElementDO::bitrateInfo() const {
    return recordProperty<BitrateInfoDO>("bitrateInfo");
}
std::optional<std::string> MediaElementDO::playerType() const { return stringProperty("playerType"); }
std::optional<std::string> MediaElementDO::flashPlayerVersion() const { return stringProperty("flashPlayerVersion"); }
std::optional<std::string> MediaElementDO::flashPluginVersion() const { return stringProperty("flashPluginVersion"); }
// No value is distinct from false: a missing key, a null or a value that is not a number gives no
// value, so callers choose their own default.
std::optional<bool> MediaElementDO::isAvailable() const { return boolProperty("isAvailable"); }
std::optional<std::string> MediaElementDO::messageType() const { return stringProperty("messageType"); }
std::shared_ptr<MediaAnalyticsDO> MediaElementDO::mediaAnalytics() const {
    return recordProperty<MediaAnalyticsDO>("mediaAnalytics");
}
std::shared_ptr<ScoresStatisticsDO> MediaElementDO::scoresStatistics() const {
    return recordProperty<ScoresStatisticsDO>("scoresStatistics");
}
std::vector<std::shared_ptr<ConvivaStatisticsDO>> MediaElementDO::convivialStatistics() const {
    return recordsProperty<ConvivaStatisticsDO>("convivialStatistics");
}
std::optional<std::string> MediaElementDO::messageId() const { return stringProperty("messageId"); }
std::optional<bool> MediaElementDO::isLive() const { return boolProperty("isLive"); }
std::shared_ptr<UsageRightsDO> MediaElementDO::usageRights() const {
    return recordProperty<UsageRightsDO>("usageRights");
}
std::shared_ptr<DownloadRightsDO> MediaElementDO::downloadRights() const {
    return recordProperty<DownloadRightsDO>("downloadRights");
}
std::vector<std::shared_ptr<DownloadableDO>> MediaElementDO::downloadables() const {
    return recordsProperty<DownloadableDO>("downloadables");
}
std::optional<std::string> MediaElementDO::mediaAnalyticsBeacon() const {
    return stringProperty("mediaAnalyticsBeacon");
}
std::optional<std::string> MediaElementDO::liveBufferStartTime() const { return stringProperty("liveBufferStartTime"); }
std::optional<std::string> MediaElementDO::fullTitle() const { return stringProperty("fullTitle"); }
std::optional<std::string> MediaElementDO::mainTitle() const { return stringProperty("mainTitle"); }
std::optional<std::string> MediaElementDO::legalAge() const { return stringProperty("legalAge"); }
std::optional<std::string> MediaElementDO::relativeOriginUrl() const { return stringProperty("relativeOriginUrl"); }
// The text as it came; nothing here parses it into seconds.
std::optional<std::string> MediaElementDO::duration() const { return stringProperty("duration"); }
std::vector<std::shared_ptr<ShortIndexPointDO>> MediaElementDO::shortIndexPoints() const {
    return recordsProperty<ShortIndexPointDO>("shortIndexPoints");
}
std::optional<bool> MediaElementDO::hasSubtitles() const { return boolProperty("hasSubtitles"); }
std::optional<bool> MediaElementDO::subtitlesDefaultOn() const { return boolProperty("subtitlesDefaultOn"); }
std::optional<std::string> MediaElementDO::subtitlesUrlPath() const { return stringProperty("subtitlesUrlPath"); }
std::optional<std::string> MediaElementDO::seriesId() const { return stringProperty("seriesId"); }
std::optional<std::string> MediaElementDO::seriesTitle() const { return stringProperty("seriesTitle"); }
std::optional<std::string> MediaElementDO::episodeNumberOrDate() const { return stringProperty("episodeNumberOrDate"); }
std::optional<bool> MediaElementDO::externalEmbeddingAllowed() const {
    return boolProperty("externalEmbeddingAllowed");
}

// Walks the whole list without stopping early, so the last match in list order wins; that is the
// latest start only if the list is in ascending order. With starts at 0, 60 and 120 seconds,
// offset 60 still gives the point at 0, offset 61 the one at 60, and offset 500 the one at 120.
std::shared_ptr<ShortIndexPointDO> MediaElementDO::indexPointForOffset(long long offset) const {
    std::shared_ptr<ShortIndexPointDO> found;
    for (auto& point : shortIndexPoints()) {
        // The cast drops any fraction of a second, so starts are compared with the offset in whole
        // seconds.
        auto start = static_cast<long long>(YoxFormat::parseISO8601Duration(point->startPoint()));
        if (start < offset) found = point;
    }
    return found;
}

// Works on source keys, before any record exists. "title" and "shortIndexPoints" have no alias, so
// their keys equal the property names.
void MediaElementDO::normaliseMediaElementDictionary(const base::Value& dictionary) {
    if (!dictionary.isDictionary()) return;
    auto points = dictionary["shortIndexPoints"];
    if (points.isArray() && points.size() > 0) {
        // The list is not set back into the dictionary afterwards, so the insertion has to reach
        // the very array the dictionary holds.
        IndexPointDO::insertFromStartPointIfLate(points);
        return;
    }
    // Another kind counts as none: the mapping makes it an empty list, and
    // the record written back and made again must get what this one gets.

    auto title = dictionary["title"];
    auto point = base::Value::dictionary();
    point.set("startPoint", IndexPointDO::kFromStartPoint);
    // With "title": "News" and no points, the single point is titled "News"; with "title": null,
    // or no title key at all, it gets kFromStartTitle.
    point.set("title", isMissing(title) ? base::Value(IndexPointDO::kFromStartTitle) : title);
    base::Value single = base::Value::array();
    single.append(point);
    // Replaces whatever stood under the key, such as an empty array or a text. The list now has
    // one element, so when deepCopy creates a record from the written dictionary, the branch above
    // is taken and this point is not added a second time.
    dictionary.set("shortIndexPoints", single);
}

}  // namespace radio
