/*
 * Fetches the channels and their now/next guides with two independent requests and merges the
 * answers into one list of guides. Both requests write to one shared state and then call
 * notifyOfCombinedFetchOnSuccess, which stays silent until the second answer is in. One failed
 * request counts as an empty list, so the other list can still succeed. The channel answer also
 * refills the search index, without waiting for the guides. Matching goes by upper-cased channel
 * id throughout.
 */
#include "services/ChannelsAPIService.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/RuntimeSettings.h"
#include "services/APISupport.h"

#include "base/TextCase.h"
#include "net/URL.h"
#include "search/SearchIndex.h"

#include <string>
#include <utility>
#include <vector>

namespace radio {

namespace {

// Fills in customError when a request fails with a null error, so the caller's failure gets a
// reason. An empty failure stays legal: the wrapper then does nothing.
JsonHttpRequest::Failure failingWithCustomError(JsonHttpRequest::Failure failure) {
    return [failure = std::move(failure)](const base::ErrorPtr& error) {
        if (failure) failure(error ? error : ChannelsAPIService::customError());
    };
}

// Wraps a channel's dictionary under the key "channel", the one key given, so the record has a
// channel and no programme entries.
std::shared_ptr<EpgDO> guideWithoutEntries(const base::Value& channelDictionary) {
    return EpgDO::createFromDictionary(base::Dictionary{{"channel", channelDictionary}});
}

// Set once at start, before any fetch; never reset between tests.
ChannelsAPIService::ChannelLogoSource& channelLogoSource() {
    static ChannelsAPIService::ChannelLogoSource source;
    return source;
}

}  // namespace

void ChannelsAPIService::fetchCombinedChannelsOnSuccess(CombinedSuccess success, JsonHttpRequest::Failure failure,
                                                        JsonHttpRequest::Finally finally) {
    // Shared by the four callbacks of the two requests, which all run on
    // the main loop.
    struct State {
        // No value means not answered yet; an empty list means answered with nothing, or failed.
        // Mixing up the two would report too early or never.
        std::optional<Records<ChannelDO>> channels;
        std::optional<Records<EpgDO>> guides;
        int errorCount = 0;
        CombinedSuccess success;
        JsonHttpRequest::Failure failure;
        JsonHttpRequest::Finally finally;

        void notify(const base::ErrorPtr& error) const {
            notifyOfCombinedFetchOnSuccess(success, failure, finally, channels, guides, errorCount, error);
        }
    };
    // The function returns before the answers are in. Each callback holds a reference, so the
    // state lives until the last callback is gone.
    auto state = std::make_shared<State>();
    state->success = std::move(success);
    state->failure = std::move(failure);
    state->finally = std::move(finally);

    fetchChannelsWithEpgOnSuccess(
        [state](const Records<EpgDO>& guides) {
            state->guides = guides;
            state->notify(nullptr);
        },
        [state](const base::ErrorPtr& error) {
            // The count and the empty list must both be set before notify, which reads them to
            // decide whether to report and what.
            ++state->errorCount;
            state->guides = Records<EpgDO>{};
            state->notify(error);
        },
        {});
    // The last argument is empty in both requests because the caller's finally belongs to the
    // pair: notify runs it once, not once per request.
    fetchChannelsOnSuccess(
        [state](const Records<ChannelDO>& channels) {
            state->channels = channels;
            // Reached on success alone, so a failed channel request leaves the search index as it
            // was.
            addChannelListToCoreSpotlight(channels);
            state->notify(nullptr);
        },
        [state](const base::ErrorPtr& error) {
            ++state->errorCount;
            state->channels = Records<ChannelDO>{};
            state->notify(error);
        },
        {});
}

void ChannelsAPIService::fetchChannelsWithEpgOnSuccess(CombinedSuccess success, JsonHttpRequest::Failure failure,
                                                       JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<EpgDO>(APISupport::constructAPIUrlForEndpoint("/medium/radio/nownextliveepg"),
                                        std::move(success), failingWithCustomError(std::move(failure)),
                                        std::move(finally));
}

void ChannelsAPIService::fetchChannelsOnSuccess(ChannelsSuccess success, JsonHttpRequest::Failure failure,
                                                JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<ChannelDO>(APISupport::constructAPIUrlForEndpoint("/medium/radio/channels"),
                                            std::move(success), failingWithCustomError(std::move(failure)),
                                            std::move(finally));
}

namespace {

// The guides with the ids of their channels as they are matched: upper-cased
// by Unicode rules, as the platform does it, so that ids that differ in the
// case of any letter, "ø" and "Ø" as well, match.
using KeyedGuides = std::vector<std::pair<std::string, std::shared_ptr<EpgDO>>>;

// Keeps the order of the guides, so the first of two guides with the same id wins. A guide without
// a channel is skipped; a channel without an id gets the key "".
KeyedGuides keyed(const Records<EpgDO>& guides) {
    KeyedGuides out;
    out.reserve(guides.size());
    for (const auto& guide : guides)
        if (auto channel = guide->channel())
            out.emplace_back(base::TextCase::uppercased(channel->channelId().value_or("")), guide);
    return out;
}

std::shared_ptr<EpgDO> guideFor(const ChannelDO& channel, const KeyedGuides& guides) {
    const std::string wanted = base::TextCase::uppercased(channel.channelId().value_or(""));
    for (const auto& [id, guide] : guides)
        if (id == wanted) return guide;
    return nullptr;
}

}  // namespace

// Say channels a and b have hasEpg true and c has none, and the one guide is for A. The result is
// A's guide, then c without entries; b is left out. If no channel yields a guide, the result is
// empty although both inputs had records.
Records<EpgDO> ChannelsAPIService::combine(const Records<ChannelDO>& channels, const Records<EpgDO>& guides) {
    Records<EpgDO> combined;
    if (!channels.empty() && !guides.empty()) {
        const KeyedGuides byId = keyed(guides);  // once, not once for every channel
        for (const auto& channel : channels) {
            // A missing hasEpg counts as false, so such a channel stays in the list without
            // entries.
            if (channel->hasEpg().value_or(false)) {
                if (auto guide = guideFor(*channel, byId)) combined.push_back(guide);
            } else {
                combined.push_back(guideWithoutEntries(channel->baseDictionary()));
            }
        }
    } else if (!channels.empty()) {
        for (const auto& channel : channels) {
            // The flag is changed on a copy, so that the channel's own dictionary keeps its value.
            base::Value dictionary = channel->baseDictionary().copy();
            dictionary.set("hasEpg", false);
            combined.push_back(guideWithoutEntries(dictionary));
        }
    } else if (!guides.empty()) {
        combined = guides;
    }
    return combined;
}

// Keys the whole guide list on each call. For many channels, key once and use guideFor, as combine
// does.
std::shared_ptr<EpgDO> ChannelsAPIService::selectEpgDOforChannel(const std::shared_ptr<ChannelDO>& channel,
                                                                 const Records<EpgDO>& guides) {
    if (!channel) return nullptr;
    return guideFor(*channel, keyed(guides));
}

void ChannelsAPIService::notifyOfCombinedFetchOnSuccess(const CombinedSuccess& success,
                                                        const JsonHttpRequest::Failure& failure,
                                                        const JsonHttpRequest::Finally& finally,
                                                        const std::optional<Records<ChannelDO>>& channels,
                                                        const std::optional<Records<EpgDO>>& guides, int errorCount,
                                                        const base::ErrorPtr& error) {
    if (!channels || !guides) return;
    // With one failure the merge still runs: if the guides fail and 2 channels arrive, the count
    // is 1 and success gets 2 guides without entries. If the channels came back empty, nothing is
    // left to merge and failure gets customError.
    if (errorCount < 2) {
        Records<EpgDO> combined = combine(*channels, *guides);
        if (!combined.empty()) {
            if (success) success(combined);
        } else if (failure) {
            failure(customError());
        }
    } else if (failure) {
        // This is the error of whichever request answered last; the earlier one is not kept.
        failure(error ? error : customError());
    }
    // Runs after success and failure alike, but not after the early return above, so the first
    // answer does not trigger it.
    if (finally) finally(base::Value(), nullptr);
}

void ChannelsAPIService::addChannelListToCoreSpotlight(const Records<ChannelDO>& channels) {
    // The items, logos included, are made here on the main loop, where the
    // bundle lives; the index gets them once its deletion is done.
    std::vector<search::SearchableItem> items;
    for (const auto& channel : channels) {
        search::SearchableItem item;
        std::string channelId = channel->channelId().value_or("");
        // A missing flag counts as not a district: id "p1" gives "p1:isNotDistrict".
        item.uniqueIdentifier =
            channelId + ":" + (channel->isDistrictChannel().value_or(false) ? "isDistrict" : "isNotDistrict");
        item.domainIdentifier = "Channel";
        item.contentType = search::SearchableItem::kContentTypeAudio;
        item.title = channel->title().value_or("");
        item.keywords = {item.title, "radio"};
        if (const auto& logos = channelLogoSource())
            if (auto logo = logos(channelId)) item.thumbnailData = std::move(*logo);
        items.push_back(std::move(item));
    }
    // The completion runs on the index's own queue: it keeps the index it
    // was given rather than asking for the shared one off the main thread.
    auto index = search::SearchIndex::defaultIndex();
    // The items move into the completion because it can run after this function has returned. An
    // empty channel list still deletes everything and then indexes nothing.
    index->deleteAllItems(
        [index, items = std::move(items)](const base::ErrorPtr&) { index->indexItems(items); });
}

void ChannelsAPIService::setChannelLogoSource(ChannelLogoSource source) { channelLogoSource() = std::move(source); }

base::ErrorPtr ChannelsAPIService::customError() {
    std::string domain = RuntimeSettings::urlStringForRadioWebView();
    // If the text does not parse as a URL, the whole string serves as the domain.
    if (auto url = net::URL::parse(domain)) domain = url->host();
    return base::Error::make(domain, 1, {}, base::Dictionary{{"source", "ChannelsAPIService"}});
}

}  // namespace radio
