/*
 * Describes a record with plain, nested and array properties, and reads them through typed
 * getters. The table gives each property's name and type, with nested records naming their class
 * directly. Two overrides add what the table leaves out: the differing key of one property and the
 * element classes of the arrays. The getters then ask the inherited property functions by the
 * names in the table.
 */
#include "core/PlugDO.h"

#include "core/IllustrationDO.h"
#include "core/TitleDO.h"
#include "core/UrlDO.h"
#include "core/UsageRightsDO.h"

namespace radio {

const RecordClass& PlugDO::recordClass() {
    // Built once, on the first call, after the tables of the superclass and the two nested record
    // classes it refers to. The texts here, in the overrides and in the getters must stay the
    // same; the compiler does not check them against each other.
    static const RecordClass cls("PlugDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("dataId", "NSString"),
                                     ovProperty("seriesId", "NSString"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("kickerTitle", "NSString"),
                                     ovProperty("otherTitles", "NSArray"),
                                     ovProperty("promoText", "NSString"),
                                     ovProperty("plugDescription", "NSString"),
                                     ovProperty("position", "NSString"),
                                     ovProperty("image", IllustrationDO::recordClass()),
                                     ovProperty("promoLinks", "NSArray"),
                                     ovProperty("sourceMedium", "NSNumber"),
                                     ovProperty("programUrlMetadata", "NSString"),
                                     ovProperty("startPoint", "NSString"),
                                     ovProperty("usageRights", UsageRightsDO::recordClass()),
                                 },
                                 makeRecord<PlugDO>);
    return cls;
}

std::string PlugDO::aliasForProperty(const std::string& name) const {
    // Maps the property name to its alias: "plugDescription" gives "description", while "title"
    // comes back unchanged.
    if (name == "plugDescription") return "description";
    return name;
}

const RecordClass* PlugDO::requiredClassForProperty(const std::string& name) const {
    // Both arrays are declared only as "NSArray", which says nothing about their elements, so the
    // class is named here. Other names give null, including "image" and "usageRights", whose
    // classes stand in the table. A new array of records needs a line here too.
    if (name == "otherTitles") return &TitleDO::recordClass();
    if (name == "promoLinks") return &UrlDO::recordClass();
    return nullptr;
}

std::optional<std::string> PlugDO::dataId() const { return stringProperty("dataId"); }
std::optional<std::string> PlugDO::seriesId() const { return stringProperty("seriesId"); }
std::optional<std::string> PlugDO::title() const { return stringProperty("title"); }
std::optional<std::string> PlugDO::kickerTitle() const { return stringProperty("kickerTitle"); }
// The element type must agree with the class that requiredClassForProperty names for this array;
// the same holds for promoLinks.
std::vector<std::shared_ptr<TitleDO>> PlugDO::otherTitles() const { return recordsProperty<TitleDO>("otherTitles"); }
std::optional<std::string> PlugDO::promoText() const { return stringProperty("promoText"); }
std::optional<std::string> PlugDO::plugDescription() const { return stringProperty("plugDescription"); }
std::optional<std::string> PlugDO::position() const { return stringProperty("position"); }
std::shared_ptr<IllustrationDO> PlugDO::image() const { return recordProperty<IllustrationDO>("image"); }
std::vector<std::shared_ptr<UrlDO>> PlugDO::promoLinks() const { return recordsProperty<UrlDO>("promoLinks"); }
std::optional<double> PlugDO::sourceMedium() const { return numberProperty("sourceMedium"); }
std::optional<std::string> PlugDO::programUrlMetadata() const { return stringProperty("programUrlMetadata"); }
std::optional<std::string> PlugDO::startPoint() const { return stringProperty("startPoint"); }
std::shared_ptr<UsageRightsDO> PlugDO::usageRights() const { return recordProperty<UsageRightsDO>("usageRights"); }

}  // namespace radio
