#pragma once

#include "core/PodcastEpisodesDO.h"
#include "core/TitlesDO.h"

#include "base/JsonDecoder.h"
#include "base/Value.h"

#include <optional>
#include <string>

namespace radio {

// A podcast with the first page of its episodes. The object it was decoded
// from is kept, so that a downloaded podcast can be decoded again later.
class PodcastDO {
public:
    // Never fails.
    static base::Decoded<PodcastDO> decode(base::JsonDecoder& json);

    const std::optional<TitlesDO>& titles() const { return titles_; }
    // "imageUrl": the podcast's main image.
    const std::optional<std::string>& imageUrlString() const { return imageUrlString_; }
    // "_embedded.episodes".
    const std::optional<PodcastEpisodesDO>& episodes() const { return episodes_; }
    // The whole object as received (a copy of its own, so that nobody who
    // rewrites the answer afterwards changes it).
    const base::Value& originalDict() const { return originalDict_; }

private:
    std::optional<TitlesDO> titles_;
    std::optional<std::string> imageUrlString_;
    std::optional<PodcastEpisodesDO> episodes_;
    base::Value originalDict_;
};

}  // namespace radio
