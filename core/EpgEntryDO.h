/*
 * Declares the record for a guide transmission, with typed accessors over properties that are
 * looked up by name. Two overrides adjust how those properties map to JSON, and entries can
 * contain entries of the same type, so a guide may form a tree.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// Declarations are enough here because these types appear only inside shared_ptr; code that uses
// what such an accessor returns needs the type's own header.
class CategoryDO;
class IllustrationDO;
class LinksDO;
class UsageRightsDO;

// One transmission in a radio guide.
class EpgEntryDO : public OvPropertyMappedObject {
    OV_RECORD(EpgEntryDO, OvPropertyMappedObject)

public:
    // Only programLink has a key of its own, "_links".
    std::string aliasForProperty(const std::string& name) const override;
    // Null for every property but epgEntries.
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> seriesId() const;
    std::optional<std::string> programId() const;
    std::optional<std::string> title() const;
    std::optional<std::string> plannedStart() const;
    std::optional<std::string> actualStart() const;
    std::optional<std::string> duration() const;
    std::optional<double> relativeTimeType() const;
    std::shared_ptr<IllustrationDO> image() const;
    std::shared_ptr<CategoryDO> category() const;
    std::optional<bool> isTranscoded() const;
    std::optional<std::string> programUrlMetadata() const;
    std::optional<double> sourceMedium() const;
    std::optional<std::string> reviewUrl() const;
    std::optional<std::string> type() const;
    std::vector<std::shared_ptr<EpgEntryDO>> epgEntries() const;
    std::shared_ptr<UsageRightsDO> onDemandUsageRights() const;
    std::shared_ptr<LinksDO> programLink() const;

    // The JSON date texts as dates, read at each call (1970 when absent).
    base::Date plannedStartNSDate() const;
    base::Date actualStartNSDate() const;
};

}  // namespace radio
