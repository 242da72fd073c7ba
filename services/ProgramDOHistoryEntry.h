/*
 * A history entry that can be archived: its fields live in the base class's property store rather
 * than in data members, and every getter returns an optional because a property may never have
 * been set.
 */
#pragma once

#include "core/NSCodingEnabledObject.h"

#include <memory>
#include <optional>
#include <string>

namespace radio {

class MediaElementDO;

// One programme of the listening history.
class ProgramDOHistoryEntry : public NSCodingEnabledObject {
    OV_CODING_CLASS(ProgramDOHistoryEntry, NSCodingEnabledObject)

public:
    // A new entry for the element, at offset 0.
    static std::shared_ptr<ProgramDOHistoryEntry> initWithElement(const std::shared_ptr<MediaElementDO>& element);

    std::optional<std::string> programId() const;
    void setProgramId(std::optional<std::string> programId);
    std::optional<std::string> seriesId() const;
    void setSeriesId(std::optional<std::string> seriesId);
    std::optional<std::string> title() const;
    void setTitle(std::optional<std::string> title);
    std::optional<std::string> subtitle() const;
    void setSubtitle(std::optional<std::string> subtitle);
    std::optional<std::string> imageUrl() const;
    void setImageUrl(std::optional<std::string> imageUrl);
    // Absent when it was never set or when the stored number does not fit a float.
    std::optional<float> offsetFromZero() const;
    void setOffsetFromZero(float offset);
};

}  // namespace radio
