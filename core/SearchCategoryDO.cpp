/*
 * Describes a search category as five text properties, one of which goes by another name outside
 * the record. The property table and the accessors both use the property name, while
 * aliasForProperty alone knows the outside name. Renaming a property therefore means changing the
 * table, its accessor and any alias together.
 */
#include "core/SearchCategoryDO.h"

namespace radio {

const RecordClass& SearchCategoryDO::recordClass() {
    static const RecordClass cls("SearchCategoryDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("searchCategoryId", "NSString"),
                                     ovProperty("sourceMedium", "NSString"),
                                     ovProperty("categoryId", "NSString"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("url", "NSString"),
                                 },
                                 makeRecord<SearchCategoryDO>);
    return cls;
}

std::string SearchCategoryDO::aliasForProperty(const std::string& name) const {
    // "searchCategoryId" gives "id", while "categoryId" is a property of its own and comes back
    // unchanged, so the two stay apart.
    if (name == "searchCategoryId") return "id";
    return name;
}

std::optional<std::string> SearchCategoryDO::searchCategoryId() const { return stringProperty("searchCategoryId"); }
std::optional<std::string> SearchCategoryDO::sourceMedium() const { return stringProperty("sourceMedium"); }
std::optional<std::string> SearchCategoryDO::categoryId() const { return stringProperty("categoryId"); }
std::optional<std::string> SearchCategoryDO::title() const { return stringProperty("title"); }
std::optional<std::string> SearchCategoryDO::url() const { return stringProperty("url"); }

}  // namespace radio
