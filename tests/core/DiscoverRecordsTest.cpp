/*
 * Turns JSON answers of a discover page into records and checks each layer: a page holds section
 * wrappers, a wrapper holds an included section or a lookup, and a plug holds its links next to a
 * payload. Input is either a fixture parsed to a Value or JSON text put together in the test, and
 * both go through JsonDecoder. The tests cover which faults fail a record and which only empty a
 * field, how a plug derives its ids from its links, and what each comparison leaves out. The last
 * one shows that copies of a page share their lookup state.
 */
#include "core/Discover.h"
#include "core/DiscoverPlug.h"
#include "core/DiscoverSection.h"
#include "core/DiscoverSectionWrapper.h"

#include "base/FileSystem.h"
#include "base/JsonDecoder.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

using base::JsonDecoder;
using base::Value;

class DiscoverRecordsTest : public test::RadioTest {};

// An unreadable fixture is reported by name, but EXPECT_TRUE does not stop the test, so the
// caller's own checks still run and may fail after it. The first failure in the log is then the
// one to follow.
Value fixture(const std::string& name) {
    auto text = base::FileSystem::readFile(std::string(RADIO_SOURCE_DIR) + "/tests/core/fixtures/" + name);
    EXPECT_TRUE(text) << name;
    return Value::parseJSON(text.value_or("")).value;
}

// For texts that are meant to decode. T cannot be deduced from the argument, so callers name the
// record type. A failure prints the JSON text with the decoder's description.
template <class T>
T decoded(const std::string& text) {
    auto record = JsonDecoder::decodeJSON<T>(text);
    EXPECT_TRUE(record.ok()) << text << ": " << (record.ok() ? "" : record.error()->description());
    return std::move(record).value();
}

// Gives "-" when there is no error, so a record that decodes against expectation shows up as a
// plain mismatch with the expected field name instead of a null access.
std::string failedField(const base::ErrorPtr& error) { return error ? error->userInfo()["field"].stringValue() : "-"; }

// A plug of the given type and "_links" object (as JSON text).
DiscoverPlug plug(const std::string& type, const std::string& links, const std::string& payload = "") {
    // The payload is a bare member such as "series": {...}, without outer braces. Its comma is
    // added only when there is a payload, because a trailing comma would break the JSON:
    // plug("series", "{}") gives {"type": "series", "_links": {}}.
    return decoded<DiscoverPlug>(R"({"type": ")" + type + R"(", "_links": )" + links +
                                 (payload.empty() ? "" : ", " + payload) + "}");
}

TEST_F(DiscoverRecordsTest, DecodesThePageAnswer) {
    auto page = JsonDecoder::decode<Discover>(fixture("discover.json"));
    ASSERT_TRUE(page.ok()) << page.error()->description();
    // The counts use ASSERT because the lines below index into these lists, and a shorter list
    // would be read past its end.
    ASSERT_EQ(page->sections().size(), 3u);
    auto known = page->knownSections();
    ASSERT_EQ(known.size(), 2u);  // "banner" is unknown
    EXPECT_EQ(known[0].type(), DiscoverSectionType::included);
    EXPECT_EQ(known[1].type(), DiscoverSectionType::lookup);
    // The payload is filled although the type is not known, so a filled included() does not prove
    // that the section has a known type.
    EXPECT_EQ(page->sections()[2].type(), DiscoverSectionType::unknown);
    EXPECT_TRUE(page->sections()[2].included());  // decoded, only left out of the known list

    auto& wrapper = page->sections()[0];
    EXPECT_EQ(wrapper.links()->seriesLink(), "/series/fra-arkivet");
    EXPECT_FALSE(wrapper.lookup());
    auto& section = *wrapper.included();
    EXPECT_EQ(section.title(), "Nytt denne uka");
    // The plug without "_links" is left out; the "Episode" plug is unknown.
    ASSERT_EQ(section.plugs().size(), 5u);
    // A plug that cannot be decoded is missing from both lists, while one of an unknown type is
    // missing only here: 5 decoded plugs less 1 unknown leaves 4.
    auto plugs = section.knownPlugs();
    ASSERT_EQ(plugs.size(), 4u);
    EXPECT_EQ(section.plugs()[4].type(), DiscoverPlugType::unknown);

    auto& episodePlug = plugs[0];
    EXPECT_EQ(episodePlug.type(), DiscoverPlugType::episode);
    auto& episode = *episodePlug.episode();
    EXPECT_EQ(episode.id(), "morgenkaffe");  // the plug's item id, not the answer's "id"
    EXPECT_EQ(episode.titles().subtitle(), "Med gjester");
    EXPECT_EQ(episode.image().widestImage()->uri(), "https://img.example.test/a-960.jpg");
    // The records build these display texts themselves: the count gets a singular or plural noun,
    // and the duration comes out in the short Norwegian form.
    EXPECT_EQ(episode.series().numberOfEpisodesString(), "12 episoder");
    EXPECT_EQ(episode.duration(), "58min");
    EXPECT_EQ(episodePlug.links().mediaElementLink(), "/radio/playback/manifest/program/MKAF10001226");
    // Both ids of an episode plug name its series, since both are the last path part of the series
    // link. Neither tells two episodes of one series apart.
    EXPECT_EQ(episodePlug.seriesOrPodcastId(), "morgenkaffe");
    EXPECT_EQ(episodePlug.itemId(), "morgenkaffe");
    EXPECT_EQ(episodePlug.seasonId(), "2026");

    EXPECT_EQ(plugs[1].series()->numberOfEpisodesString(), "1 episode");
    EXPECT_EQ(plugs[1].series()->image()->images().size(), 1u);

    // The two ids of a podcast episode have different shapes: the item id is a bare name taken
    // from the episode link, while seriesOrPodcastId is the whole podcast link.
    auto& podcastEpisodePlug = plugs[2];
    EXPECT_EQ(podcastEpisodePlug.itemId(), "l_12");
    EXPECT_EQ(podcastEpisodePlug.podcastEpisode()->id(), "l_12");
    EXPECT_EQ(podcastEpisodePlug.seriesOrPodcastId(), "/radio/catalog/podcast/lydlabben");
    EXPECT_EQ(podcastEpisodePlug.podcastEpisode()->podcast()->titles()->title(), "Lydlabben");
    EXPECT_EQ(podcastEpisodePlug.podcastEpisode()->duration(), "1t 30min");
    EXPECT_EQ(plugs[3].podcast()->titles()->title(), "Lydlabben");
    EXPECT_EQ(podcastEpisodePlug.links().audioDownloadLink(), "https://audio.example.test/podcast/lydlabben/l_12.mp3");

    EXPECT_EQ(plugs[3].podcast()->imageUrlString(), "https://img.example.test/l.jpg");
    EXPECT_FALSE(plugs[3].itemId());  // no series link

    // Decoding fills only the title and the links of a lookup. The section, the error and both
    // flags start out empty or false.
    auto lookup = page->sections()[1].lookup();
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->title(), "Anbefalt for deg");
    EXPECT_EQ(lookup->links().selfLink(), "/radio/pages/discover/sections/anbefalt");
    EXPECT_FALSE(lookup->section());
    EXPECT_FALSE(lookup->error());
    EXPECT_FALSE(lookup->isFetchingData());
    EXPECT_FALSE(lookup->hasFetchedData());
}

// Each text is tried both as a section type and as a plug type, so a text that is valid for one
// also has to give unknown for the other. Matching respects case and does not trim. A number or a
// missing type gives unknown as well, without failing the record.
TEST_F(DiscoverRecordsTest, TypeTextsMatchExactlyOrGiveUnknown) {
    struct Case {
        const char* type;  // JSON text of the "type" value, or "" for none
        DiscoverSectionType section;
        DiscoverPlugType plug;
    };
    const Case cases[] = {
        {R"("included")", DiscoverSectionType::included, DiscoverPlugType::unknown},
        {R"("lookup")", DiscoverSectionType::lookup, DiscoverPlugType::unknown},
        {R"("unknown")", DiscoverSectionType::unknown, DiscoverPlugType::unknown},
        {R"("Included")", DiscoverSectionType::unknown, DiscoverPlugType::unknown},
        {R"("episode")", DiscoverSectionType::unknown, DiscoverPlugType::episode},
        {R"("Episode")", DiscoverSectionType::unknown, DiscoverPlugType::unknown},
        {R"("series")", DiscoverSectionType::unknown, DiscoverPlugType::series},
        {R"("podcastEpisode")", DiscoverSectionType::unknown, DiscoverPlugType::podcastEpisode},
        {R"("podcast")", DiscoverSectionType::unknown, DiscoverPlugType::podcast},
        {R"(" podcast")", DiscoverSectionType::unknown, DiscoverPlugType::unknown},
        {"1", DiscoverSectionType::unknown, DiscoverPlugType::unknown},
        {"", DiscoverSectionType::unknown, DiscoverPlugType::unknown},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.type);
        // c.type is already JSON, quotes included, which lets the number 1 stand in the table. For
        // "" the whole member is left out, and the section text becomes {"x": 0}.
        std::string type = *c.type ? std::string(R"("type": )") + c.type + ", " : "";
        EXPECT_EQ(decoded<DiscoverSectionWrapper>("{" + type + R"("x": 0})").type(), c.section);
        // A plug needs "_links" to decode at all, so an empty object is supplied here; the section
        // wrapper above gets by with an unrelated member.
        EXPECT_EQ(decoded<DiscoverPlug>("{" + type + R"("_links": {}})").type(), c.plug);
    }
    EXPECT_EQ(DiscoverSectionType(DiscoverSectionType::lookup).text(), "lookup");
    // fromText keeps the literal text "unknown" apart from an unlisted one: the first gives a
    // value, the second gives nothing. Decoding a record turns both into the unknown type.
    EXPECT_EQ(DiscoverSectionType::fromText("unknown"), DiscoverSectionType::unknown);
    EXPECT_FALSE(DiscoverSectionType::fromText("banner"));
}

// A nested record that fails to decode stops at the wrapper, which leaves that field empty and
// still decodes. One bad section therefore does not take the page down.
TEST_F(DiscoverRecordsTest, WrappersEmptyTheirFieldsInsteadOfFailing) {
    // In order: a lookup without links, links without "self", a "self" that is not a text, a
    // section without plugs, and a section without a title whose wrapper links are a text.
    const char* cases[] = {
        R"({"type": "lookup", "lookup": {"title": "no links"}})",
        R"({"type": "lookup", "lookup": {"_links": {"next": "/x"}}})",
        R"({"type": "lookup", "lookup": {"_links": {"self": 5}}})",
        R"({"type": "included", "included": {"title": "no plugs"}})",
        R"({"type": "included", "included": {"plugs": []}, "_links": "x"})",
    };
    for (auto text : cases) {
        SCOPED_TRACE(text);
        auto wrapper = decoded<DiscoverSectionWrapper>(text);
        // The type survives the loss of the payload, so code that acts on the type must still
        // check the field before using it.
        EXPECT_NE(wrapper.type(), DiscoverSectionType::unknown);
        EXPECT_FALSE(wrapper.lookup());
        EXPECT_FALSE(wrapper.included());
        EXPECT_FALSE(wrapper.links());
    }
}

// A value of the wrong kind counts like a missing one: both fail the record, and the error's user
// info names the field.
TEST_F(DiscoverRecordsTest, RequiredFieldsFailTheRecordAndNameTheField) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case pages[] = {
        {R"({"section": []})", "sections"},
        {R"({"sections": {"type": "included"}})", "sections"},
    };
    for (auto& c : pages) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failedField(JsonDecoder::decodeJSON<Discover>(c.text).error()), c.field);
    }
    // An empty list makes a valid page, unlike a missing one.
    auto empty = decoded<Discover>(R"({"sections": []})");
    EXPECT_TRUE(empty.sections().empty());
    EXPECT_TRUE(empty.knownSections().empty());
    // The top level must be an object. An array around a valid page is told by the error's code,
    // as no single field is to blame.
    EXPECT_EQ(JsonDecoder::decodeJSON<Discover>(R"([{"sections": []}])").error()->code(), JsonDecoder::notAnObject);

    const Case sections[] = {
        {R"({"plugs": []})", "title"},
        {R"({"title": "T"})", "plugs"},
        {R"({"title": ["T"], "plugs": []})", "title"},
    };
    for (auto& c : sections) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failedField(JsonDecoder::decodeJSON<DiscoverSection>(c.text).error()), c.field);
    }

    // The links are the part a plug cannot do without. The first case has a payload but no links,
    // the second a bare text where the object belongs.
    const Case plugs[] = {
        {R"({"type": "series", "series": {"id": "s"}})", "_links"},
        {R"({"type": "series", "_links": "/series/s"})", "_links"},
    };
    for (auto& c : plugs) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failedField(JsonDecoder::decodeJSON<DiscoverPlug>(c.text).error()), c.field);
    }

    // An episode fails on its own required objects, naming the nested field...
    const Case episodes[] = {
        {R"({"image": {"webImages": []}, "series": {}})", "titles"},
        {R"({"titles": {}, "series": {}})", "image"},
        {R"({"titles": {}, "image": {"webImages": []}})", "series"},
        {R"({"titles": {}, "image": {"webImages": "x"}, "series": {}})", "image.webImages"},
    };
    // Each text is used twice, as a record of its own and as the "episode" member of a plug. A
    // fault deeper down is named by its path, as in "image.webImages".
    for (auto& c : episodes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(failedField(JsonDecoder::decodeJSON<DiscoverEpisode>(c.text).error()), c.field);
        // ...but inside a plug it only leaves the episode empty.
        auto inPlug = plug("episode", "{}", std::string(R"("episode": )") + c.text);
        EXPECT_EQ(inPlug.type(), DiscoverPlugType::episode);
        EXPECT_FALSE(inPlug.episode());
    }

    // A missing payload does not fail the plug, and the item id is still there because it comes
    // from the link: "/series/s" gives "s".
    auto noSeries = plug("series", R"({"series": "/series/s"})");
    EXPECT_FALSE(noSeries.series());
    EXPECT_EQ(noSeries.itemId(), "s");
}

// The item id is the last path part of the podcastEpisode link for a podcast episode, less ".mp3",
// and of the series link for the other types. The ending is matched by case and may be repeated:
// "name.mp3.mp3" gives "name", while "NAME.MP3" stays whole. For podcasts and their episodes
// seriesOrPodcastId is the full podcast link, with no fallback to the series link.
TEST_F(DiscoverRecordsTest, IdsDerivedFromTheLinks) {
    struct Case {
        const char* type;
        const char* links;
        // An absent id and an empty one are different results: no link gives nullopt, while a link
        // ending in "/" gives "".
        std::optional<std::string> itemId, seriesOrPodcastId, seasonId;
    };
    using std::nullopt;
    // The season id is the last path part but one. "/series/s/seasons/2026/episodes" gives "2026",
    // "/seasons/" gives "seasons" because an empty part follows the final slash, and "2026" alone
    // has no part before the last, so there is no id.
    const Case cases[] = {
        {"podcastEpisode", R"({"podcastEpisode": "/podcast/p/episodes/name.mp3", "series": "/series/s"})", "name",
         nullopt, nullopt},
        {"podcastEpisode", R"({"podcastEpisode": "/podcast/p/episodes/name.mp3.mp3"})", "name", nullopt, nullopt},
        {"podcastEpisode", R"({"podcastEpisode": "/podcast/p/episodes/NAME.MP3", "podcast": "/podcast/p"})",
         "NAME.MP3", "/podcast/p", nullopt},
        {"podcastEpisode", R"({"podcastEpisode": "/podcast/p/episodes/"})", "", nullopt, nullopt},
        {"podcastEpisode", R"({"series": "/series/s"})", nullopt, nullopt, nullopt},
        {"podcast", R"({"series": "/series/s", "podcast": "https://a.test/podcast/p"})", "s",
         "https://a.test/podcast/p", nullopt},
        {"podcast", R"({"series": "/series/s"})", "s", nullopt, nullopt},
        {"episode", R"({"series": "/series/s", "season": "/series/s/seasons/2026/episodes"})", "s", "s", "2026"},
        {"series", R"({"series": "/series/s/", "season": "/seasons/"})", "", "", "seasons"},
        {"unknown", R"({"series": "s", "season": "2026"})", "s", "s", nullopt},
        {"episode", R"({})", nullopt, nullopt, nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.links);
        auto p = plug(c.type, c.links);
        EXPECT_EQ(p.itemId(), c.itemId);
        EXPECT_EQ(p.seriesOrPodcastId(), c.seriesOrPodcastId);
        EXPECT_EQ(p.seasonId(), c.seasonId);
    }

    // The payloads take the plug's item id, also when it has none.
    const char* episode = R"("episode": {"id": "from-answer", "titles": {}, "image": {"webImages": []}, "series": {}})";
    EXPECT_EQ(plug("episode", R"({"series": "/series/s"})", episode).episode()->id(), "s");
    EXPECT_FALSE(plug("episode", "{}", episode).episode()->id());
    auto podcastEpisode = plug("podcastEpisode", R"({"podcastEpisode": "/e/x.mp3"})", R"("podcastEpisode": {})");
    EXPECT_EQ(podcastEpisode.podcastEpisode()->id(), "x");
    EXPECT_EQ(podcastEpisode.podcastEpisode()->idOrEmpty(), "x");
    // Decoded outside a plug, a podcast episode takes no id from its JSON, and idOrEmpty turns the
    // missing id into an empty text.
    EXPECT_EQ(decoded<DiscoverPodcastEpisode>(R"({"id": "not read"})").idOrEmpty(), "");
}

// Only exactly 1 takes the singular; 0 and -1 take the plural. A text, a fraction, a boolean or
// null gives no text at all, yet the series itself still decodes.
TEST_F(DiscoverRecordsTest, NumberOfEpisodesText) {
    struct Case {
        const char* value;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"1", "1 episode"},      {"0", "0 episoder"}, {"2", "2 episoder"}, {"-1", "-1 episoder"},
        {"\"2\"", std::nullopt}, {"2.5", std::nullopt}, {"true", std::nullopt}, {"null", std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto series = decoded<DiscoverSeries>(std::string(R"({"numberOfEpisodes": )") + c.value + "}");
        EXPECT_EQ(series.numberOfEpisodesString(), c.text);
    }
    EXPECT_FALSE(decoded<DiscoverSeries>("{}").numberOfEpisodesString());
}

// The compared links are series, episode, season and mediaelement. Plugs for two podcast episodes
// can therefore be equal although their item ids differ, here "1" and "2".
TEST_F(DiscoverRecordsTest, PlugEqualityComparesTypeAndFourLinks) {
    auto a = plug("podcastEpisode", R"({"series": "/s", "podcastEpisode": "/e/1", "podcast": "/p/1",
                                       "audioDownload": "/a/1"})",
                  R"("podcastEpisode": {"titles": {"title": "A"}})");
    auto b = plug("podcastEpisode", R"({"series": "/s", "podcastEpisode": "/e/2", "podcast": "/p/2",
                                       "audioDownload": "/a/2"})",
                  R"("podcastEpisode": {"titles": {"title": "B"}})");
    EXPECT_EQ(a, b);  // the other links and the payloads are not compared
    // The compared links agree here, "/s" for the series and none for the rest, so only the type
    // makes the difference.
    EXPECT_NE(a, plug("podcast", R"({"series": "/s"})"));
    // For "series" the object holds the key twice, so that case needs the parser to keep the later
    // value. For the other three keys a present link is compared with an absent one.
    for (auto key : {"series", "episode", "season", "mediaelement"}) {
        SCOPED_TRACE(key);
        EXPECT_NE(plug("episode", R"({"series": "/s"})"),
                  plug("episode", std::string(R"({"series": "/s", ")") + key + R"(": "/other"})"));
    }
}

TEST_F(DiscoverRecordsTest, PayloadEqualityLeavesOutWhatItShould) {
    // The JSON has no id, so it is set afterwards. This lets the id and the series vary one at a
    // time.
    auto episode = [](const std::string& id, const std::string& count) {
        auto e = decoded<DiscoverEpisode>(R"({"titles": {"title": "T"}, "image": {"webImages": []},
                                             "series": {"id": "s", "numberOfEpisodes": )" + count + "}}");
        e.setId(id);
        return e;
    };
    EXPECT_EQ(episode("a", "1"), episode("a", "1"));
    EXPECT_NE(episode("a", "1"), episode("b", "1"));
    EXPECT_NE(episode("a", "1"), episode("a", "2"));  // through the series

    // The imageUrl text is left out of a podcast's comparison, but the image object counts, and
    // having none differs from having one without images.
    EXPECT_EQ(decoded<DiscoverPodcast>(R"({"titles": {"title": "P"}, "imageUrl": "/1"})"),
              decoded<DiscoverPodcast>(R"({"titles": {"title": "P"}, "imageUrl": "/2"})"));
    EXPECT_NE(decoded<DiscoverPodcast>(R"({"titles": {"title": "P"}})"),
              decoded<DiscoverPodcast>(R"({"titles": {"title": "P"}, "image": {"webImages": []}})"));

    // The two records differ in id, imageUrl and podcast, and none of these is compared. The title
    // is, and by case: "E" is not "e".
    auto podcastEpisode = decoded<DiscoverPodcastEpisode>(R"({"titles": {"title": "E"}, "imageUrl": "/1",
                                                            "podcast": {"titles": {"title": "P"}}})");
    auto other = decoded<DiscoverPodcastEpisode>(R"({"titles": {"title": "E"}, "imageUrl": "/2"})");
    other.setId("x");
    EXPECT_EQ(podcastEpisode, other);
    EXPECT_NE(podcastEpisode, decoded<DiscoverPodcastEpisode>(R"({"titles": {"title": "e"}})"));
    // Durations are compared; without one the episode has the text for no time.
    EXPECT_EQ(decoded<DiscoverPodcastEpisode>("{}").duration(), "0s");
    EXPECT_NE(decoded<DiscoverPodcastEpisode>(R"({"duration": "PT1M"})"),
              decoded<DiscoverPodcastEpisode>(R"({"duration": "PT2M"})"));
}

TEST_F(DiscoverRecordsTest, PageAndSectionEquality) {
    // self lands in the lookup's title, in its self link and in the links of the second wrapper.
    // plugTitle becomes the id in the series payload. All of these places are meant to be ignored
    // by the comparison.
    auto page = [](const std::string& self, const std::string& plugTitle) {
        return decoded<Discover>(R"({"sections": [
            {"type": "lookup", "lookup": {"title": ")" + self + R"(", "_links": {"self": ")" + self + R"("}}},
            {"type": "included", "_links": {"series": ")" + self + R"("}, "included": {"title": "T", "plugs": [
                {"type": "series", "_links": {"series": "/s"}, "series": {"id": ")" + plugTitle + R"("}}]}}]})");
    };
    // Lookups and wrapper links are not compared, nor plug payloads.
    EXPECT_EQ(page("/sections/a", "x"), page("/sections/b", "y"));
    // Its one section would match the first section of the page, since lookups are not compared,
    // so the number of sections has to make the difference.
    auto shorter = decoded<Discover>(R"({"sections": [{"type": "lookup"}]})");
    EXPECT_NE(page("/a", "x"), shorter);

    // A section compares its title by case and its plugs by plug equality, which is why a
    // different series link is enough.
    auto section = [](const std::string& title, const std::string& series) {
        return decoded<DiscoverSection>(R"({"title": ")" + title + R"(", "plugs": [
            {"type": "series", "_links": {"series": ")" + series + R"("}}]})");
    };
    EXPECT_EQ(section("T", "/s"), section("T", "/s"));
    EXPECT_NE(section("T", "/s"), section("t", "/s"));
    EXPECT_NE(section("T", "/s"), section("T", "/other"));
    // Both wrappers carry the same included section, so only the type can tell them apart.
    auto wrapper = [&](const char* type) {
        return decoded<DiscoverSectionWrapper>(std::string(R"({"type": ")") + type +
                                               R"(", "included": {"title": "T", "plugs": []}})");
    };
    EXPECT_NE(wrapper("included"), wrapper("lookup"));

    // A lookup on its own is compared by its self link and not by its title, although the page
    // comparison above leaves lookups out altogether.
    auto lookup = [](const std::string& self, const std::string& title) {
        return decoded<DiscoverSectionLookup>(R"({"title": ")" + title + R"(", "_links": {"self": ")" + self + R"("}})");
    };
    EXPECT_EQ(lookup("/a", "A"), lookup("/a", "B"));
    EXPECT_NE(lookup("/a", "A"), lookup("/b", "A"));
}

// Copying a page does not copy its lookups: a flag set through one copy shows in the other. Code
// that needs separate fetch state cannot get it by copying the page.
TEST_F(DiscoverRecordsTest, CopiesOfAPageShareTheLookupState) {
    auto page = JsonDecoder::decode<Discover>(fixture("discover.json")).value();
    Discover copy = page;
    copy.sections()[1].lookup()->setIsFetchingData(true);
    copy.sections()[1].lookup()->setHasFetchedData(true);
    EXPECT_TRUE(page.sections()[1].lookup()->isFetchingData());
    EXPECT_TRUE(page.sections()[1].lookup()->hasFetchedData());
}

}  // namespace
}  // namespace radio
