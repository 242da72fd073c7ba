/*
 * Decodes a plug and derives its ids by cutting its links at "/". The links and the type are read
 * first, then the item id is computed from them and written into the episode payloads.
 */
#include "core/DiscoverPlug.h"

#include "core/OvUtilLib.h"

namespace radio {

namespace {

// The pieces of a link between its "/", empty ones kept.
std::vector<std::string> pathPieces(const std::string& link) { return OvUtilLib::split(link, "/"); }

// "a/b" gives "b". A link that ends in "/" gives an empty text rather than none, as the empty last
// piece is kept.
std::optional<std::string> lastPiece(const std::optional<std::string>& link) {
    if (!link) return std::nullopt;
    return pathPieces(*link).back();
}

}  // namespace

base::Decoded<DiscoverPlug> DiscoverPlug::decode(base::JsonDecoder& json) {
    DiscoverPlug plug;
    json.optional("episode", plug.episode_);
    json.optional("series", plug.series_);
    json.optional("podcastEpisode", plug.podcastEpisode_);
    json.optional("podcast", plug.podcast_);
    json.require("_links", plug.links_);
    plug.type_ = json.enumeration<DiscoverPlugType>("type");
    // Must come after the links and the type, since itemId() reads both. An id the episode decoded
    // itself is overwritten, even when the item id is none.
    if (plug.episode_) plug.episode_->setId(plug.itemId());
    if (plug.podcastEpisode_) plug.podcastEpisode_->setId(plug.itemId());
    return json.finish(std::move(plug));
}

std::optional<std::string> DiscoverPlug::seriesOrPodcastId() const {
    if (type_ == DiscoverPlugType::podcastEpisode || type_ == DiscoverPlugType::podcast) return links_.podcastLink();
    return lastPiece(links_.seriesLink());
}

std::optional<std::string> DiscoverPlug::itemId() const {
    if (type_ == DiscoverPlugType::podcastEpisode) {
        auto last = lastPiece(links_.podcastEpisodeLink());
        if (!last) return std::nullopt;
        // A link "a/b.mp3" gives "b".
        return OvUtilLib::remove(*last, ".mp3");
    }
    return lastPiece(links_.seriesLink());
}

std::optional<std::string> DiscoverPlug::seasonId() const {
    if (!links_.seasonLink()) return std::nullopt;
    auto pieces = pathPieces(*links_.seasonLink());
    // "a/b/c" has three pieces and gives "b"; a single piece has none before it.
    if (pieces.size() < 2) return std::nullopt;
    return pieces[pieces.size() - 2];
}

bool DiscoverPlug::operator==(const DiscoverPlug& other) const {
    return type_ == other.type_ && links_ == other.links_;
}

}  // namespace radio
