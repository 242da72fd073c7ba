/*
 * Describes a channel's guide for a day as a table of typed properties, with accessors that look
 * each value up by its property name. Two overrides refine the table: one gives the keys that
 * differ from the property names, the other the record class of the guide's entries. Dates are
 * kept as text and converted on demand.
 */
#include "core/EpgDO.h"

#include "core/ChannelDO.h"
#include "core/EpgEntryDO.h"
#include "core/YoxFormat.h"

namespace radio {

const RecordClass& EpgDO::recordClass() {
    static const RecordClass cls("EpgDO", &OvPropertyMappedObject::recordClass(),
                                 {ovProperty("itemId", "NSString"), ovProperty("sourceMedium", "NSNumber"),
                                  ovProperty("channel", ChannelDO::recordClass()), ovProperty("date", "NSString"),
                                  ovProperty("title", "NSString"), ovProperty("itemDescription", "NSString"),
                                  ovProperty("entries", "NSArray"), ovProperty("maxTransmissionWindow", "NSString")},
                                 makeRecord<EpgDO>);
    return cls;
}

std::string EpgDO::aliasForProperty(const std::string& name) const {
    // The table, the accessors and this mapping must agree: renaming "itemId" in one place alone
    // would break the link to "id".
    if (name == "itemId") return "id";
    if (name == "itemDescription") return "description";
    return name;
}

const RecordClass* EpgDO::requiredClassForProperty(const std::string& name) const {
    // The table says only "NSArray" for this property, so the element class has to be named here;
    // null means that no class is required.
    if (name == "entries") return &EpgEntryDO::recordClass();
    return nullptr;
}

std::optional<std::string> EpgDO::itemId() const { return stringProperty("itemId"); }
std::optional<double> EpgDO::sourceMedium() const { return numberProperty("sourceMedium"); }
std::shared_ptr<ChannelDO> EpgDO::channel() const { return recordProperty<ChannelDO>("channel"); }
std::optional<std::string> EpgDO::date() const { return stringProperty("date"); }
std::optional<std::string> EpgDO::title() const { return stringProperty("title"); }
std::optional<std::string> EpgDO::itemDescription() const { return stringProperty("itemDescription"); }
std::vector<std::shared_ptr<EpgEntryDO>> EpgDO::entries() const { return recordsProperty<EpgEntryDO>("entries"); }
std::optional<std::string> EpgDO::maxTransmissionWindow() const { return stringProperty("maxTransmissionWindow"); }

base::Date EpgDO::nsDate() const { return YoxFormat::dateWithJsonDate(date()); }
base::Date EpgDO::maxTransmissionWindowNSDate() const { return YoxFormat::dateWithJsonDate(maxTransmissionWindow()); }

}  // namespace radio
