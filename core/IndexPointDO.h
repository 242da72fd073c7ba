#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ContributorDO;

// A chapter of a programme: where it starts and what it holds.
class IndexPointDO : public OvPropertyMappedObject {
    OV_RECORD(IndexPointDO, OvPropertyMappedObject)

public:
    // The leading point that programmes and media elements get when their
    // first point starts later than 1 s.
    static constexpr const char* kFromStartTitle = "Fra start";
    static constexpr const char* kFromStartPoint = "PT0M00S";
    // Puts that point in front of a list of point dictionaries, in place,
    // when the first one's start point is a text without "#" that reads as
    // more than 1 s.
    static void insertFromStartPointIfLate(const base::Value& points);

    std::string aliasForProperty(const std::string& name) const override;
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> indexPointId() const;
    std::optional<double> partId() const;
    std::optional<std::string> title() const;
    base::Value mentionedList() const;
    std::vector<std::shared_ptr<ContributorDO>> contributors() const;
    std::optional<std::string> indexPointDescription() const;
    base::Value subjectList() const;
    std::optional<std::string> startPoint() const;
    std::optional<double> index() const;
};

}  // namespace radio
