#pragma once

#include "services/ServiceRequest.h"

#include "base/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace radio {

class ChannelDO;
class EpgDO;

// The radio channels merged with their now/next guides: one guide record
// per channel, in the channel list's order. Every successful channel
// request also rewrites the on-device search index with the channels.
struct ChannelsAPIService {
    using CombinedSuccess = std::function<void(const Records<EpgDO>& guides)>;
    using ChannelsSuccess = std::function<void(const Records<ChannelDO>& channels)>;

    // Both requests run at once; the caller hears once, when both have
    // answered: success (a non-empty list) or failure, then finally (with
    // nothing).
    static void fetchCombinedChannelsOnSuccess(CombinedSuccess success, JsonHttpRequest::Failure failure,
                                               JsonHttpRequest::Finally finally);
    // "/medium/radio/nownextliveepg"; a missing value fails with customError.
    static void fetchChannelsWithEpgOnSuccess(CombinedSuccess success, JsonHttpRequest::Failure failure,
                                              JsonHttpRequest::Finally finally);
    // "/medium/radio/channels"; a missing value fails with customError.
    static void fetchChannelsOnSuccess(ChannelsSuccess success, JsonHttpRequest::Failure failure,
                                       JsonHttpRequest::Finally finally);

    // An empty array counts as none. Both: each channel with a guide takes
    // its guide (left out when there is none), any other channel becomes a
    // guide without entries. Only channels: each becomes a guide without
    // entries whose channel has "hasEpg" false. Only guides: the guides.
    static Records<EpgDO> combine(const Records<ChannelDO>& channels, const Records<EpgDO>& guides);
    // The first guide whose channel id equals the channel's id, case aside.
    static std::shared_ptr<EpgDO> selectEpgDOforChannel(const std::shared_ptr<ChannelDO>& channel,
                                                        const Records<EpgDO>& guides);
    // Reports once both arrays are there; does nothing before.
    static void notifyOfCombinedFetchOnSuccess(const CombinedSuccess& success, const JsonHttpRequest::Failure& failure,
                                               const JsonHttpRequest::Finally& finally,
                                               const std::optional<Records<ChannelDO>>& channels,
                                               const std::optional<Records<EpgDO>>& guides, int errorCount,
                                               const base::ErrorPtr& error);
    // Deletes every item of the application, then indexes one item per
    // channel ("<id>:isDistrict" or "<id>:isNotDistrict"). Index errors are
    // ignored.
    static void addChannelListToCoreSpotlight(const Records<ChannelDO>& channels);
    // Where the index items take their thumbnails: the UI kit's small channel
    // logos as PNG bytes, installed at start (UIKitSeams), since the services
    // do not include the UI kit. Until then the items have none.
    using ChannelLogoSource = std::function<std::optional<base::Data>(const std::string& channelId)>;
    static void setChannelLogoSource(ChannelLogoSource source);
    // Code 1 in the domain of the broadcaster's web site, with user info
    // {"source": "ChannelsAPIService"}.
    static base::ErrorPtr customError();
};

}  // namespace radio
