/*
 * Keeps the fields of a programme that the listening history needs, each in the base class's
 * property store under its own name. initWithElement fills them from a media element, and the
 * accessors convert between the stored base::Value and optional types. A property name has to be
 * the same in the codingClass list, the getter and the setter.
 */
#include "services/ProgramDOHistoryEntry.h"

#include "core/IllustrationDO.h"
#include "core/MediaElementDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"

#include <cmath>
#include <limits>

namespace radio {

namespace {
// Archives name their classes; reading one back needs the class registered.
[[maybe_unused]] const bool registered = (NSCodingEnabledObject::registerArchivable<ProgramDOHistoryEntry>(), true);

// An absent text becomes a default-constructed Value rather than an empty string, so nullopt is
// not stored as text.
base::Value textValue(const std::optional<std::string>& text) { return text ? base::Value(*text) : base::Value(); }
}  // namespace

const CodingClass& ProgramDOHistoryEntry::codingClass() {
    static const CodingClass cls{"ProgramDOHistoryEntry",
                                 &NSCodingEnabledObject::codingClass(),
                                 {codingProperty("programId"), codingProperty("seriesId"), codingProperty("title"),
                                  codingProperty("subtitle"), codingProperty("imageUrl"),
                                  codingProperty("offsetFromZero")}};
    return cls;
}

std::shared_ptr<ProgramDOHistoryEntry> ProgramDOHistoryEntry::initWithElement(
    const std::shared_ptr<MediaElementDO>& element) {
    auto entry = std::make_shared<ProgramDOHistoryEntry>();
    // Without an element the caller still gets an entry, not null, but with no field set, not even
    // the offset.
    if (!element) return entry;
    entry->setProgramId(element->elementId());
    entry->setTitle(element->title());
    // A date gives its weekday and date; an episode number (no date) is
    // shown as it is, so the history line still says which episode it was.
    const auto episode = element->episodeNumberOrDate();
    std::optional<std::string> subtitle;
    if (episode) subtitle = YoxDateFormatter::dayAndDate(*episode);
    // An empty result counts as no date. If "12" gives no date, the subtitle becomes "12"; if
    // there is no episode text either, the subtitle stays absent.
    if (!subtitle || subtitle->empty()) subtitle = episode;
    entry->setSubtitle(subtitle);
    entry->setSeriesId(element->seriesId());
    std::optional<std::string> imageUrl;
    if (auto images = element->images())
        if (auto image = images->defaultSizedImage()) imageUrl = image->imageUrl();
    entry->setImageUrl(imageUrl);
    entry->setOffsetFromZero(0);
    return entry;
}

std::optional<std::string> ProgramDOHistoryEntry::programId() const { return valueForProperty("programId").string(); }
void ProgramDOHistoryEntry::setProgramId(std::optional<std::string> v) { setValueForProperty("programId", textValue(v)); }
std::optional<std::string> ProgramDOHistoryEntry::seriesId() const { return valueForProperty("seriesId").string(); }
void ProgramDOHistoryEntry::setSeriesId(std::optional<std::string> v) { setValueForProperty("seriesId", textValue(v)); }
std::optional<std::string> ProgramDOHistoryEntry::title() const { return valueForProperty("title").string(); }
void ProgramDOHistoryEntry::setTitle(std::optional<std::string> v) { setValueForProperty("title", textValue(v)); }
std::optional<std::string> ProgramDOHistoryEntry::subtitle() const { return valueForProperty("subtitle").string(); }
void ProgramDOHistoryEntry::setSubtitle(std::optional<std::string> v) { setValueForProperty("subtitle", textValue(v)); }
std::optional<std::string> ProgramDOHistoryEntry::imageUrl() const { return valueForProperty("imageUrl").string(); }
void ProgramDOHistoryEntry::setImageUrl(std::optional<std::string> v) { setValueForProperty("imageUrl", textValue(v)); }

std::optional<float> ProgramDOHistoryEntry::offsetFromZero() const {
    // A stored value outside the float range (a corrupt archive) reads as absent.
    auto n = valueForProperty("offsetFromZero").number();
    // The range check has to come before the cast, since converting a double beyond the float
    // range is undefined. For example 1e39 exceeds the float maximum of about 3.4e38 and gives
    // nullopt; NaN and infinity are stopped by isfinite.
    if (!n || !std::isfinite(*n) || std::fabs(*n) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*n);
}
void ProgramDOHistoryEntry::setOffsetFromZero(float offset) {
    // Each finite float fits a double exactly, so widening it here loses nothing.
    setValueForProperty("offsetFromZero", base::Value(static_cast<double>(offset)));
}

}  // namespace radio
