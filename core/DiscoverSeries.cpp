/*
 * Decodes a series from JSON and turns its episode count into display text while decoding, so the
 * number itself is not kept.
 */
#include "core/DiscoverSeries.h"

namespace radio {

base::Decoded<DiscoverSeries> DiscoverSeries::decode(base::JsonDecoder& json) {
    DiscoverSeries series;
    json.optional("id", series.id_);
    json.optional("titles", series.titles_);
    json.optional("image", series.image_);
    base::Value count = json.object()["numberOfEpisodes"];
    if (count.isInteger()) {
        auto n = *count.integer();
        // Only 1 takes the singular; 0 gives "0 episoder".
        series.numberOfEpisodesString_ = std::to_string(n) + (n == 1 ? " episode" : " episoder");
    }
    return json.finish(std::move(series));
}

}  // namespace radio
