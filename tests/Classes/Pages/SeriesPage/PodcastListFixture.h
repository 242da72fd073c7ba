#pragma once

#include "EpisodeListFixture.h"

#include "core/PodcastDO.h"
#include "core/PodcastEpisodesDO.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <string>
#include <vector>

namespace radio::test {

// Podcasts and their pages of episodes as the service sends them. An
// episode "<id>" has its audio at "/podcast/<id>.mp3", so that its id is
// "<id>".
class PodcastListFixture : public EpisodeListFixture {
protected:
    static constexpr const char* kPodcastImage = "http://bilder.example/pod/960.png";

    base::Value episode(const std::string& id, std::optional<std::string> title,
                        std::optional<std::string> image = std::nullopt) const {
        base::Dictionary titles{{"subtitle", "Episode " + id}};
        if (title) titles.emplace("title", *title);
        base::Dictionary d{{"titles", titles},
                           {"duration", "PT28M"},
                           {"downloadables", base::Array{base::Dictionary{{"audio", base::Dictionary{{"url", server.url("/podcast/" + id + ".mp3")}}}}}}};
        if (image) d.emplace("imageUrl", *image);
        return base::Value(std::move(d));
    }
    // A page of episodes, with the link to the one before it when given.
    static base::Value page(const base::Array& episodes, std::optional<std::string> previous, bool withItems = true) {
        base::Dictionary links{{"self", base::Dictionary{{"href", "/pod/page/x"}}}};
        if (previous) links.emplace("previous", base::Dictionary{{"href", *previous}});
        base::Dictionary d{{"_links", links}};
        if (withItems) d.emplace("items", episodes);
        return base::Value(std::move(d));
    }
    PodcastDO podcastOf(const base::Value& firstPage) const {
        base::Dictionary d{{"titles", base::Dictionary{{"title", "Lydprat"}}}, {"imageUrl", kPodcastImage}};
        if (!firstPage.isAbsent()) d.emplace("_embedded", base::Dictionary{{"episodes", firstPage}});
        return base::JsonDecoder::decode<PodcastDO>(base::Value(std::move(d))).value();
    }
    void servePage(const std::string& path, const base::Value& page, bool held = false) {
        auto answer = TestHttpServer::Answer::json(json(page));
        answer.held = held;
        server.answer(path, answer);
    }
    std::size_t requestsOf(const std::string& path) const { return server.requestsFor(path).size(); }
    // A link as the service hands them out: an address of its own.
    std::string link(const std::string& path) const { return server.url(path); }
};

}  // namespace radio::test
