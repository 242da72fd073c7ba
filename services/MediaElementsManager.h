#pragma once

#include "services/BaseManager.h"

#include <string>

namespace radio {

// The media elements of a programme or a channel, posted as an array of
// MediaElementDO (or the error, or nothing).
class MediaElementsManager : public BaseManager {
public:
    static constexpr const char* kToken = "MEDIA_ELEMENTS_TOKEN";

    // Posts on the fixed token; listeners register with addListener(...,
    // kToken).
    static void fetchMediaElement(const std::string& elementId);

    // "MEDIA_ELEMENTS_TOKEN_<id>"
    static std::string tokenForProgramId(const std::string& elementId);
    // One-shot: the target hears the one answer on the id's token.
    static void fetchMediaElementById(const std::string& elementId, const Target& target, Selector selector);
};

}  // namespace radio
