#pragma once

#include "services/BaseManager.h"

#include <string>

namespace radio {

// The A-to-Z index of one channel's programmes, posted as an IndexElementsModel.
// Each fetch makes a token of its own and hears the one answer (or the
// error, or nothing) with the requester registered only until then.
class IndexElementsByChannelManager : public BaseManager {
public:
    static constexpr const char* kTokenPrefix = "INDEX_ELEMENTS_BYCHANNEL_TOKEN";

    static std::string tokenForChannel(const std::string& channelId);
    static void fetchIndexElementsForChannel(const std::string& channelId, const Target& target, Selector selector);
};

}  // namespace radio
