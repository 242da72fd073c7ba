#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class IllustrationDO;

// A programme or series in the A-to-Z index.
class IndexElementDO : public OvPropertyMappedObject {
    OV_RECORD(IndexElementDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> elementId() const;
    std::optional<std::string> title() const;
    std::optional<std::string> sortLetter() const;
    std::optional<bool> hasOndemandRights() const;
    std::optional<double> sourceMedium() const;
    std::shared_ptr<IllustrationDO> image() const;
    std::optional<std::string> type() const;
    std::optional<std::string> elementDescription() const;
    std::optional<bool> isGeoBlocked() const;

    bool isSeries() const;   // type is exactly "series"
    bool isProgram() const;  // type is exactly "programme"
};

}  // namespace radio
