#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class CategoryDO;
class IllustrationDO;
class ProgramDO;
class SeasonDO;

// A series with its seasons.
class SeriesDO : public OvPropertyMappedObject {
    OV_RECORD(SeriesDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> seriesId() const;
    std::optional<std::string> seriesDescription() const;
    std::optional<std::string> title() const;
    std::shared_ptr<IllustrationDO> image() const;
    std::optional<std::string> assignedLetter() const;
    std::shared_ptr<CategoryDO> category() const;
    std::vector<std::shared_ptr<CategoryDO>> categories() const;
    std::optional<std::string> podcast() const;
    std::optional<std::string> ituneslink() const;
    base::Value subjectList() const;
    std::vector<std::shared_ptr<SeasonDO>> seasons() const;
    std::optional<double> sourceMedium() const;
    std::optional<double> seasonDisplayType() const;
    base::Value externalLinks() const;
    std::optional<bool> hasExtraMaterial() const;
    std::optional<bool> isInSuperUniverse() const;
    std::shared_ptr<ProgramDO> mockedFromProgram() const;

    // The seasons whose hasOnDemandRightsEpisodes reads as true (a number
    // or a text such as "1"), in their order.
    std::vector<std::shared_ptr<SeasonDO>> seasonsWithPlayableContent() const;

    // A one-season series for a programme that has no series of its own.
    static std::shared_ptr<SeriesDO> createMockObjectFromProgram(const std::shared_ptr<ProgramDO>& program);
    // The dictionary of that one season: the programme's title, an empty
    // season id and playable episodes.
    static base::Value createMockSeasonFromProgram(const std::shared_ptr<ProgramDO>& program);
};

}  // namespace radio
