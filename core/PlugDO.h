/*
 * Declares a record whose getters return optional texts and numbers, shared nested records and
 * vectors of them, all looked up by property name through the base class.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// Declared only, which is enough for the shared pointers in the signatures; code that uses the
// members of a returned record must include that record's header.
class IllustrationDO;
class TitleDO;
class UrlDO;
class UsageRightsDO;

// A promotion on the front page.
class PlugDO : public OvPropertyMappedObject {
    OV_RECORD(PlugDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;
    // Gives the element class for the array properties and null for other names.
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> dataId() const;
    std::optional<std::string> seriesId() const;
    std::optional<std::string> title() const;
    std::optional<std::string> kickerTitle() const;
    std::vector<std::shared_ptr<TitleDO>> otherTitles() const;
    std::optional<std::string> promoText() const;
    std::optional<std::string> plugDescription() const;
    std::optional<std::string> position() const;
    std::shared_ptr<IllustrationDO> image() const;
    std::vector<std::shared_ptr<UrlDO>> promoLinks() const;
    std::optional<double> sourceMedium() const;
    std::optional<std::string> programUrlMetadata() const;
    std::optional<std::string> startPoint() const;
    std::shared_ptr<UsageRightsDO> usageRights() const;
};

}  // namespace radio
