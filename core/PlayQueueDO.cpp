/*
 * Describes a record's properties in a table and reads them back through typed getters. The
 * getters hold no parsed copies of their own: each asks the inherited property functions by name,
 * using the same text as the table. Equality works on the source dictionaries instead of the
 * getters, and the date is parsed from the start text when asked for.
 */
#include "core/PlayQueueDO.h"

#include "core/LiveElementDO.h"
#include "core/YoxFormat.h"

namespace radio {

const RecordClass& PlayQueueDO::recordClass() {
    // Built once, on the first call. The superclass and LiveElementDO tables are fetched while
    // this one is being built, so neither may call back into this function during its own set-up.
    static const RecordClass cls("PlayQueueDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("imageUrl", "NSString"),
                                     ovProperty("programTitle", "NSString"),
                                     ovProperty("programDuration", "NSString"),
                                     ovProperty("programActualStart", "NSString"),
                                     ovProperty("durationString", "NSString"),
                                     ovProperty("liveElement", LiveElementDO::recordClass()),
                                     ovProperty("secondsLeftOfLiveElement", "NSNumber"),
                                 },
                                 makeRecord<PlayQueueDO>);
    return cls;
}

std::optional<std::string> PlayQueueDO::imageUrl() const { return stringProperty("imageUrl"); }
std::optional<std::string> PlayQueueDO::programTitle() const { return stringProperty("programTitle"); }
std::optional<std::string> PlayQueueDO::programDuration() const { return stringProperty("programDuration"); }
std::optional<std::string> PlayQueueDO::programActualStart() const { return stringProperty("programActualStart"); }
std::optional<std::string> PlayQueueDO::durationString() const { return stringProperty("durationString"); }
std::shared_ptr<LiveElementDO> PlayQueueDO::liveElement() const { return recordProperty<LiveElementDO>("liveElement"); }
std::optional<double> PlayQueueDO::secondsLeftOfLiveElement() const {
    return numberProperty("secondsLeftOfLiveElement");
}

bool PlayQueueDO::isEqualTo(const std::shared_ptr<PlayQueueDO>& other) const {
    // A null other is unequal, and is tested first because the comparison dereferences it.
    return other && baseDictionary() == other->baseDictionary();
}

base::Date PlayQueueDO::programActualStartNSDate() const { return YoxFormat::dateWithJsonDate(programActualStart()); }

}  // namespace radio
