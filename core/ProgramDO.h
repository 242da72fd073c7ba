#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class CategoryDO;
class ContributorDO;
class DownloadRightsDO;
class IllustrationDO;
class IndexPointDO;
class LegalAgeDO;
class MediaAssetsOnDemandDO;
class ProgramTransmissionDO;
class TitleDO;
class UsageRightsDO;

// An on-demand programme as the web service describes it.
class ProgramDO : public OvPropertyMappedObject {
    OV_RECORD(ProgramDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> seriesId() const;
    std::optional<double> seasonDisplayType() const;
    std::optional<std::string> seasonId() const;
    std::optional<std::string> seasonNumber() const;
    std::optional<double> episodeNumber() const;
    std::optional<std::string> episodeTitle() const;
    std::optional<std::string> episodeNumberOrDate() const;
    std::optional<std::string> seriesTitle() const;
    std::optional<double> totalEpisodesInSeason() const;
    std::optional<std::string> programId() const;
    std::optional<std::string> title() const;
    std::optional<std::string> originalTitle() const;
    std::optional<std::string> fullTitle() const;
    std::vector<std::shared_ptr<TitleDO>> otherTitles() const;
    std::optional<double> sourceMedium() const;
    std::optional<std::string> duration() const;
    std::optional<std::string> shortDescription() const;
    std::optional<std::string> longDescription() const;
    std::shared_ptr<IllustrationDO> image() const;
    base::Value subjectList() const;
    base::Value mentionedList() const;
    base::Value programAndIndexPointsSubjectList() const;
    std::vector<std::shared_ptr<ContributorDO>> programAndIndexPointsContributors() const;
    base::Value programAndIndexPointsMentionedList() const;
    std::shared_ptr<ProgramTransmissionDO> firstTimeTransmitted() const;
    std::vector<std::shared_ptr<ProgramTransmissionDO>> nextPlannedTransmissions() const;
    std::shared_ptr<ProgramTransmissionDO> lastTimeTransmitted() const;
    std::shared_ptr<LegalAgeDO> legalAge() const;
    std::shared_ptr<CategoryDO> category() const;
    base::Value externalLinks() const;
    std::shared_ptr<UsageRightsDO> usageRights() const;
    std::shared_ptr<DownloadRightsDO> downloadRights() const;
    std::vector<std::shared_ptr<IndexPointDO>> indexPoints() const;
    std::vector<std::shared_ptr<CategoryDO>> categories() const;
    std::vector<std::shared_ptr<ContributorDO>> contributors() const;
    std::vector<std::shared_ptr<MediaAssetsOnDemandDO>> mediaAssetsOnDemand() const;
    std::optional<double> relatedProgramsBox() const;
    std::optional<bool> hasReview() const;
    std::optional<std::string> programUrlMetadata() const;
    std::optional<bool> isInLiveBuffer() const;
    base::Value liveBufferTransmissionChannel() const;
    base::Value liveBufferTransmissionStartTime() const;
    std::optional<bool> showLiveBuffer() const;
    std::optional<bool> hasSubtitles() const;
    std::optional<bool> subtitlesDefaultOn() const;
    std::optional<std::string> carrierId() const;
    std::optional<std::string> reviewUrl() const;
    std::optional<bool> isInSuperUniverse() const;
    std::optional<std::string> programDescription() const;

    // The short description when it is not empty, else the long one, else "".
    std::string descriptionWithFallback() const;
    // The episode title when it is not empty, else the title, else "".
    std::string titleWithFallback() const;
    // YES when the programme has download rights now and downloads are
    // enabled in this build.
    bool hasDownloadableContent() const;
    // The index point being played at the offset (whole seconds): the last
    // that starts strictly before it; nil at 0 or before the first point.
    std::shared_ptr<IndexPointDO> indexPointForOffset(long long offset) const;

    // The programme's creation rules, applied to the dictionary in place:
    // contributors are never nil, a first index point later than 1 s gets a
    // "Fra start" point in front, and a programme without index points gets
    // one from its title.
    static void normaliseProgramDictionary(const base::Value& dictionary);
};

}  // namespace radio
