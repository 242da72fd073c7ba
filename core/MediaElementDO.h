#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class BitrateInfoDO;
class ConvivaStatisticsDO;
class DownloadRightsDO;
class DownloadableDO;
class IllustrationDO;
class ImageInfoDO;
class MediaAnalyticsDO;
class MediaAssetDO;
class ScoresStatisticsDO;
class ShortIndexPointDO;
class UsageRightsDO;

// The playable item behind every play request, live channel or on-demand programme.
class MediaElementDO : public OvPropertyMappedObject {
    OV_RECORD(MediaElementDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> elementId() const;
    std::optional<std::string> title() const;
    std::optional<std::string> elementDescription() const;
    std::optional<std::string> mediaElementType() const;
    std::optional<std::string> mediaType() const;
    std::shared_ptr<ImageInfoDO> image() const;
    std::shared_ptr<IllustrationDO> images() const;
    std::optional<std::string> mediaUrl() const;
    std::vector<std::shared_ptr<MediaAssetDO>> mediaAssets() const;
    std::shared_ptr<BitrateInfoDO> bitrateInfo() const;
    std::optional<std::string> playerType() const;
    std::optional<std::string> flashPlayerVersion() const;
    std::optional<std::string> flashPluginVersion() const;
    std::optional<bool> isAvailable() const;
    std::optional<std::string> messageType() const;
    std::shared_ptr<MediaAnalyticsDO> mediaAnalytics() const;
    std::shared_ptr<ScoresStatisticsDO> scoresStatistics() const;
    std::vector<std::shared_ptr<ConvivaStatisticsDO>> convivialStatistics() const;
    std::optional<std::string> messageId() const;
    std::optional<bool> isLive() const;
    std::shared_ptr<UsageRightsDO> usageRights() const;
    std::shared_ptr<DownloadRightsDO> downloadRights() const;
    std::vector<std::shared_ptr<DownloadableDO>> downloadables() const;
    std::optional<std::string> mediaAnalyticsBeacon() const;
    std::optional<std::string> liveBufferStartTime() const;
    std::optional<std::string> fullTitle() const;
    std::optional<std::string> mainTitle() const;
    std::optional<std::string> legalAge() const;
    std::optional<std::string> relativeOriginUrl() const;
    std::optional<std::string> duration() const;
    std::vector<std::shared_ptr<ShortIndexPointDO>> shortIndexPoints() const;
    std::optional<bool> hasSubtitles() const;
    std::optional<bool> subtitlesDefaultOn() const;
    std::optional<std::string> subtitlesUrlPath() const;
    std::optional<std::string> seriesId() const;
    std::optional<std::string> seriesTitle() const;
    std::optional<std::string> episodeNumberOrDate() const;
    std::optional<bool> externalEmbeddingAllowed() const;

    // The short index point being played at the offset (whole seconds): the
    // last that starts strictly before it; nil at 0 or before the first.
    std::shared_ptr<ShortIndexPointDO> indexPointForOffset(long long offset) const;

    // The media element's creation rules, applied to the dictionary in
    // place: a first short index point later than 1 s gets a "Fra start"
    // point in front, and an element without short index points gets one
    // titled with its title (or "Fra start").
    static void normaliseMediaElementDictionary(const base::Value& dictionary);
};

}  // namespace radio
