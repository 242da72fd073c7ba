/*
 * Models a radio channel as a record whose getters look properties up by name in the table
 * declared here. Two overrides complete the table: one renames the identifier's key, the other
 * gives the class of the illustrations. The live media assets need neither, being a single nested
 * record declared with its class.
 */
#include "core/ChannelDO.h"

#include "core/IllustrationDO.h"
#include "core/MediaAssetsLiveDO.h"

namespace radio {

const RecordClass& ChannelDO::recordClass() {
    // Flags and quantities are both declared as NSNumber; the getter decides how one is read, so
    // isLive comes out as a boolean and priority as a double.
    static const RecordClass cls("ChannelDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("isLive", "NSNumber"),
                                     ovProperty("hasEpg", "NSNumber"),
                                     ovProperty("channelId", "NSString"),
                                     ovProperty("illustration", "NSArray"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("hasDistrictChannels", "NSNumber"),
                                     ovProperty("isDistrictChannel", "NSNumber"),
                                     ovProperty("sourceMedium", "NSNumber"),
                                     ovProperty("priority", "NSNumber"),
                                     ovProperty("isOndemandChannel", "NSNumber"),
                                     ovProperty("mediaAssetsLive", MediaAssetsLiveDO::recordClass()),
                                 },
                                 makeRecord<ChannelDO>);
    return cls;
}

std::string ChannelDO::aliasForProperty(const std::string& name) const {
    // Only the identifier has a key of its own: channelId stands for id, and title, for example,
    // stays title.
    if (name == "channelId") return "id";
    return name;
}

const RecordClass* ChannelDO::requiredClassForProperty(const std::string& name) const {
    // The table calls this just an array, so its element class is named here; it must agree with
    // the type that illustration() asks for.
    if (name == "illustration") return &IllustrationDO::recordClass();
    return nullptr;
}

std::optional<bool> ChannelDO::isLive() const { return boolProperty("isLive"); }
std::optional<bool> ChannelDO::hasEpg() const { return boolProperty("hasEpg"); }
std::optional<std::string> ChannelDO::channelId() const { return stringProperty("channelId"); }
std::vector<std::shared_ptr<IllustrationDO>> ChannelDO::illustration() const {
    return recordsProperty<IllustrationDO>("illustration");
}
std::optional<std::string> ChannelDO::title() const { return stringProperty("title"); }
std::optional<bool> ChannelDO::hasDistrictChannels() const { return boolProperty("hasDistrictChannels"); }
std::optional<bool> ChannelDO::isDistrictChannel() const { return boolProperty("isDistrictChannel"); }
std::optional<double> ChannelDO::sourceMedium() const { return numberProperty("sourceMedium"); }
std::optional<double> ChannelDO::priority() const { return numberProperty("priority"); }
std::optional<bool> ChannelDO::isOndemandChannel() const { return boolProperty("isOndemandChannel"); }
std::shared_ptr<MediaAssetsLiveDO> ChannelDO::mediaAssetsLive() const {
    return recordProperty<MediaAssetsLiveDO>("mediaAssetsLive");
}

}  // namespace radio
