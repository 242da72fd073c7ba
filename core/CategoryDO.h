/*
 * Declares the category record, whose flags are optional, so a caller can tell an absent flag from
 * a false one.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// A programme category.
class CategoryDO : public OvPropertyMappedObject {
    // The macro also declares recordClass(), defined in the source file.
    OV_RECORD(CategoryDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<bool> isTvCategory() const;
    std::optional<bool> isRadioCategory() const;
    std::optional<std::string> categoryId() const;
    std::optional<std::string> displayValue() const;
    std::optional<bool> isChannelCategory() const;
};

}  // namespace radio
