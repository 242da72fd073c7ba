#pragma once

#include "services/BaseManager.h"

#include <string>

namespace radio {

// The live elements of one channel, posted as an array of LiveElementDO
// (last on air first), or the error, on the channel's token. Listeners stay
// registered until they remove themselves.
class LiveelementsManager : public BaseManager {
public:
    static constexpr const char* kTokenPrefix = "LIVEELEMENT_LIST_TOKEN";

    // The prefix followed directly by the channel id as given.
    static std::string tokenForChannelId(const std::string& channelId);
    static void fetchLiveelementsForChannelId(const std::string& channelId);
    static void addListenerForChannelId(const std::string& channelId, const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listenForChannelId(const std::string& channelId, Selector selector);
    static void removeListenerForChannelId(const std::string& channelId, const void* observer);
};

}  // namespace radio
