/*
 * Stores a channel id and a play date as named properties of an archivable object. The coding
 * class lists both names, and the accessors read and write through the base class by the same
 * names, so a rename must change the list, the getter and the setter together.
 */
#include "core/ChannelPlayDateObject.h"

namespace radio {

namespace {
// Archives name their classes; reading one back needs the class registered.
[[maybe_unused]] const bool registered = (NSCodingEnabledObject::registerArchivable<ChannelPlayDateObject>(), true);
}  // namespace

const CodingClass& ChannelPlayDateObject::codingClass() {
    // Built on the first call and returned by reference afterwards; it links to the base class's
    // description.
    static const CodingClass cls{"ChannelPlayDateObject",
                                 &NSCodingEnabledObject::codingClass(),
                                 {codingProperty("channelId"), codingProperty("playDate")}};
    return cls;
}

std::optional<std::string> ChannelPlayDateObject::channelId() const { return valueForProperty("channelId").string(); }
void ChannelPlayDateObject::setChannelId(std::string channelId) {
    setValueForProperty("channelId", base::Value(std::move(channelId)));
}
std::optional<base::Date> ChannelPlayDateObject::playDate() const { return valueForProperty("playDate").date(); }
void ChannelPlayDateObject::setPlayDate(base::Date playDate) { setValueForProperty("playDate", base::Value(playDate)); }

}  // namespace radio
