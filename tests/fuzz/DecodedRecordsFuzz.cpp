// JSON answers decoded as the newer records, each top-level record and the
// pieces lists hand out: a record decodes or fails with an error, and what
// decodes answers its derived questions without harm.
#include "FuzzTarget.h"

#include "core/Discover.h"
#include "core/DiscoverPlug.h"
#include "core/DiscoverSection.h"
#include "core/DiscoverSectionLookup.h"
#include "core/DiscoverSectionWrapper.h"
#include "core/ImagesDO.h"
#include "core/MediaElementDO.h"
#include "core/PodcastDO.h"
#include "core/PodcastEpisodeDO.h"
#include "core/PodcastEpisodesDO.h"
#include "core/TitlesDO.h"

#include "base/JsonDecoder.h"
#include "base/Value.h"

#include <string_view>

namespace {

// The answers are thrown away on purpose: what is tested is that the derived ids can be asked of a
// plug that decoded from arbitrary input.
void touch(const radio::DiscoverPlug& plug) {
    (void)plug.seriesOrPodcastId();
    (void)plug.itemId();
    (void)plug.seasonId();
}

void touch(const radio::DiscoverSection& section) {
    for (const auto& plug : section.knownPlugs()) touch(plug);
}

void touch(const radio::DiscoverSectionWrapper& wrapper) {
    // The included section is optional even in a wrapper that decoded, so it is tested before it
    // is dereferenced.
    if (wrapper.included()) touch(*wrapper.included());
}

void touch(const radio::Discover& discover) {
    for (const auto& wrapper : discover.knownSections()) touch(wrapper);
}

void touch(const radio::PodcastEpisodeDO& episode) {
    (void)episode.elementId();
    (void)episode.isDownloaded();
    // The element is built from the episode's own fields, and writing it out as JSON makes the run
    // read what was carried over.
    if (auto element = episode.mockMediaElement()) (void)element->toJSONString();
}

void touch(const radio::PodcastEpisodesDO& episodes) {
    if (episodes.episodes())
        for (const auto& episode : *episodes.episodes()) touch(episode);
}

void touch(const radio::PodcastDO& podcast) {
    if (podcast.episodes()) touch(*podcast.episodes());
}

void touch(const radio::ImagesDO& images) { (void)images.widestImage(); }
// Nothing derived is asked of these two, but decode<T> calls touch for its record type and would
// not compile without an overload.
void touch(const radio::DiscoverSectionLookup&) {}
void touch(const radio::TitlesDO&) {}

// The overloads must stand above this template: argument-dependent lookup searches namespace
// radio, not this unnamed one, so a touch declared further down would not be found.
template <class T>
void decode(const base::Value& value) {
    auto decoded = base::JsonDecoder::decode<T>(value);
    // A failure has to carry its error; the value is read below only after ok().
    RADIO_FUZZ_REQUIRE(decoded.ok() || decoded.error(), "a record that does not decode says why");
    if (decoded.ok()) touch(decoded.value());
}

}  // namespace

RADIO_FUZZ_TARGET(decodedRecords) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = base::Value::parseJSON(text);
    if (!parsed.ok()) return 0;
    const base::Value& value = parsed.value;
    // The same value is offered to each type in turn. A mismatch is a fair input too, and must
    // come back as an error.
    decode<radio::Discover>(value);
    decode<radio::DiscoverSectionWrapper>(value);
    decode<radio::DiscoverSection>(value);
    decode<radio::DiscoverSectionLookup>(value);
    decode<radio::DiscoverPlug>(value);
    decode<radio::PodcastDO>(value);
    decode<radio::PodcastEpisodesDO>(value);
    decode<radio::PodcastEpisodeDO>(value);
    decode<radio::TitlesDO>(value);
    decode<radio::ImagesDO>(value);
    return 0;
}
