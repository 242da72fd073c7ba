/*
 * Checks the podcast records decoded from JSON: the podcast, its page of episodes, the episodes
 * themselves, their titles, images and audio. Most tests build a record through decoded(), which
 * expects success, while tests of failing input call the decoder directly and compare the field
 * that the error names. Optional fields of the wrong type are expected to read as absent, and a
 * missing required field fails its own record. The later tests cover values an episode derives
 * when asked: date, duration text, element id, download state and a stand-alone media element. Two
 * tests also change settings outside the record, the locale and the download lookup, before they
 * ask.
 */
#include "core/ImagesDO.h"
#include "core/MediaElementDO.h"
#include "core/PodcastDO.h"
#include "core/PodcastEpisodeDO.h"
#include "core/PodcastEpisodesDO.h"
#include "core/TitlesDO.h"

#include "base/FileSystem.h"
#include "base/JsonDecoder.h"
#include "base/LaunchSettings.h"

#include "support/RadioTest.h"

namespace radio {
namespace {

using base::JsonDecoder;
using base::Value;

class PodcastRecordsTest : public test::RadioTest {};

// A text that does not parse marks the test as failed and prints the text, but the test goes on
// with whatever value the parser left.
Value json(const char* text) {
    auto parsed = Value::parseJSON(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed.value;
}

// Reads from the source tree, so the tests do not depend on the working directory. A file that
// cannot be read is reported by its name first; value_or then keeps the empty optional from being
// dereferenced.
Value fixture(const std::string& name) {
    auto text = base::FileSystem::readFile(std::string(RADIO_SOURCE_DIR) + "/tests/core/fixtures/" + name);
    EXPECT_TRUE(text) << name;
    return json(text.value_or("").c_str());
}

// For texts that must decode. The message asks ok() again because there is an error to describe
// only after a failure. Tests that expect a failure use decodeJSON themselves, since value() is
// taken here whatever the outcome.
template <class T>
T decoded(const std::string& text) {
    auto record = JsonDecoder::decodeJSON<T>(text);
    EXPECT_TRUE(record.ok()) << text << ": " << (record.ok() ? "" : record.error()->description());
    return std::move(record).value();
}

// Gives "-" when there is no error object, which matches neither the "" that stands for success in
// the tables below nor a field name, so a failure without an error still shows up.
std::string failedField(const base::ErrorPtr& error) { return error ? error->userInfo()["field"].stringValue() : "-"; }

TEST_F(PodcastRecordsTest, DecodesAPodcastAnswerWithItsFirstPage) {
    Value answer = fixture("podcast.json");
    auto podcast = JsonDecoder::decode<PodcastDO>(answer);
    // Must stop the test here, because the lines below go through the record without asking again.
    ASSERT_TRUE(podcast.ok());
    EXPECT_EQ(podcast->titles()->title(), "Lydlabben");
    EXPECT_EQ(podcast->imageUrlString(), "https://img.example.test/podcasts/lydlabben/main.jpg");

    auto& page = *podcast->episodes();
    // One link is a path and the other a full address; both come through as written, so a caller
    // has to cope with either form.
    EXPECT_EQ(page.links()->previous(), "/podcasts/lydlabben/episodes?page=2");
    EXPECT_EQ(page.links()->next(), "https://api.example.test/podcasts/lydlabben/episodes?page=0");
    // The third item has no titles: it is left out, the others keep their order.
    ASSERT_EQ(page.episodes()->size(), 2u);

    auto& first = (*page.episodes())[0];
    EXPECT_EQ(first.titles().subtitle(), "Episode 12");
    EXPECT_EQ(first.imageUrlString(), "https://img.example.test/podcasts/lydlabben/12.jpg");
    EXPECT_EQ(first.episodeLink(), "/podcasts/lydlabben/episodes/l_12");
    ASSERT_EQ(first.downloadables()->size(), 2u);
    auto& audio = *(*first.downloadables())[0].audio();
    EXPECT_EQ(audio.format(), "mp3");
    EXPECT_EQ(audio.mimeType(), "audio/mpeg");
    EXPECT_EQ(audio.bitRate(), 128);
    // Derived from the address of the first audio file and not from the episode link, although
    // that link ends in the same piece here.
    EXPECT_EQ(first.elementId(), "l_12");

    auto& second = (*page.episodes())[1];
    // An item stays in the list as long as it has a titles object; the title inside may be absent.
    EXPECT_FALSE(second.titles().title());
    EXPECT_FALSE(second.episodeLink());
    EXPECT_FALSE(second.publishDate());  // its date is under "date", which is not read

    // Kept as received, and not shared with the answer.
    EXPECT_EQ(podcast->originalDict(), answer);
    // The equality above has to be checked before this change, because afterwards the two values
    // differ on purpose.
    answer.set("titles", Value("rewritten"));
    EXPECT_EQ(podcast->originalDict()["titles"]["title"], Value("Lydlabben"));
}

// The kept object has to be complete enough to serve as input again, so a second decode must agree
// on titles, image, links and episodes.
TEST_F(PodcastRecordsTest, APodcastDecodesAgainFromItsOriginalObject) {
    auto podcast = JsonDecoder::decode<PodcastDO>(fixture("podcast.json")).value();
    auto again = JsonDecoder::decode<PodcastDO>(podcast.originalDict()).value();
    EXPECT_EQ(again.titles(), podcast.titles());
    EXPECT_EQ(again.imageUrlString(), podcast.imageUrlString());
    EXPECT_EQ(again.episodes()->links()->previous(), podcast.episodes()->links()->previous());
    ASSERT_EQ(again.episodes()->episodes()->size(), podcast.episodes()->episodes()->size());
    EXPECT_EQ((*again.episodes()->episodes())[0].elementId(), "l_12");
    EXPECT_EQ(again.originalDict(), podcast.originalDict());

    // With no keys at all the podcast still decodes, and its original object is an empty
    // dictionary, not an absent value.
    auto empty = decoded<PodcastDO>("{}");
    EXPECT_FALSE(empty.titles());
    EXPECT_FALSE(empty.imageUrlString());
    EXPECT_FALSE(empty.episodes());
    EXPECT_TRUE(empty.originalDict().isDictionary());
    EXPECT_EQ(empty.originalDict().size(), 0u);
}

TEST_F(PodcastRecordsTest, RecordsWithoutRequiredFieldsNeverFail) {
    // Each link must be an object with an "href": the plain text under "previous" reads as absent
    // without harming "next". Items that are not an array give no list, which differs from an
    // empty list.
    auto page = decoded<PodcastEpisodesDO>(R"({"_links": {"previous": "/not-an-object", "next": {"href": "/n"}},
                                              "items": {"not": "an array"}})");
    EXPECT_FALSE(page.links()->previous());
    EXPECT_EQ(page.links()->next(), "/n");
    EXPECT_FALSE(page.episodes());

    // The embedded episodes must be an object holding a page, so an array in that place gives no
    // page.
    auto podcast = decoded<PodcastDO>(R"({"titles": "x", "imageUrl": 5, "_embedded": {"episodes": []}})");
    EXPECT_FALSE(podcast.titles());
    EXPECT_FALSE(podcast.imageUrlString());
    EXPECT_FALSE(podcast.episodes());

    // Types are not converted: the text "128" is no bit rate, and null counts the same as a
    // missing format.
    auto audio = decoded<PodcastDownloadableAudioDO>(R"({"url": ["x"], "bitRate": "128", "format": null})");
    EXPECT_FALSE(audio.urlString());
    EXPECT_FALSE(audio.bitRate());
    EXPECT_FALSE(audio.format());
}

TEST_F(PodcastRecordsTest, RequiredFieldsFailTheRecordAndNameTheField) {
    struct Case {
        const char* text;
        const char* field;  // "" when the record decodes
    };
    // The list must be there and must be an array, but it may be empty.
    const Case images[] = {
        {R"({"webImages": [{"uri": "u", "width": 300}]})", ""},
        {R"({"webImages": []})", ""},
        {R"({"id": "no images"})", "webImages"},
        {R"({"webImages": "u"})", "webImages"},
    };
    for (auto& c : images) {
        SCOPED_TRACE(c.text);
        auto set = JsonDecoder::decodeJSON<ImagesDO>(c.text);
        // Folds both outcomes into one text: "" for a decoded record, otherwise the field at
        // fault. A wrong success and a wrong field therefore fail the same comparison and show
        // which it was.
        EXPECT_EQ(set.ok() ? "" : failedField(set.error()), std::string(c.field));
    }
    // Presence is not enough for a required field: the width "300" is a text and the uri 7 a
    // number, and each fails under its own name.
    const Case image[] = {
        {R"({"uri": "u", "width": 300})", ""},
        {R"({"width": 300})", "uri"},
        {R"({"uri": "u"})", "width"},
        {R"({"uri": "u", "width": "300"})", "width"},
        {R"({"uri": 7, "width": 300})", "uri"},
    };
    for (auto& c : image) {
        SCOPED_TRACE(c.text);
        auto decodedImage = JsonDecoder::decodeJSON<ImageDO>(c.text);
        EXPECT_EQ(decodedImage.ok() ? "" : failedField(decodedImage.error()), std::string(c.field));
    }
    // An empty titles object is all an episode needs; a text under the same key fails like a
    // missing one.
    const Case episode[] = {
        {R"({"titles": {}})", ""},
        {R"({"imageUrl": "i"})", "titles"},
        {R"({"titles": "Tittel"})", "titles"},
    };
    for (auto& c : episode) {
        SCOPED_TRACE(c.text);
        auto decodedEpisode = JsonDecoder::decodeJSON<PodcastEpisodeDO>(c.text);
        EXPECT_EQ(decodedEpisode.ok() ? "" : failedField(decodedEpisode.error()), std::string(c.field));
    }
}

TEST_F(PodcastRecordsTest, PublishDateIsReadAsAMachineDateWithItsOwnOffset) {
    // 2026-11-30 05:00:00 UTC
    constexpr double instant = 1796014800.0;
    struct Case {
        const char* value;
        std::optional<double> date;
    };
    // 06:00 at +01:00 and 23:00 the evening before at -06:00 are both 05:00 UTC, hence the same
    // instant. The bare number equals that instant in seconds and still gives no date, because
    // only a text is read.
    const Case cases[] = {
        {R"("2026-11-30T06:00:00.000+01:00")", instant},
        {R"("2026-11-30T05:00:00.250Z")", instant + 0.25},
        {R"("2026-11-29T23:00:00.000-06:00")", instant},
        {R"("2026-11-30T06:00:00+01:00")", std::nullopt},  // no milliseconds
        {R"("2026-11-30T06:00:00.000")", std::nullopt},    // no offset
        {R"("30.11.2026")", std::nullopt},
        {"1796014800", std::nullopt},
    };
    // A device whose region uses another calendar reads the same instants.
    for (auto locale : {"nb_NO", "th_TH", "ja_JP@calendar=japanese"}) {
        // Set before the record is decoded, so that decoding and publishDate() both run under this
        // locale.
        base::LaunchSettings::set("locale", locale);
        for (auto& c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.value);
            // The value goes in without added quotes, since each text case brings its own; that
            // lets the last case be a real JSON number.
            auto episode = decoded<PodcastEpisodeDO>(std::string(R"({"titles": {}, "lastLaunchDate": )") + c.value + "}");
            auto date = episode.publishDate();
            EXPECT_EQ(date ? std::optional<double>(date->timeIntervalSince1970()) : std::nullopt, c.date);
        }
    }
    // The date is read from "lastLaunchDate" only; a valid date under "publishDate" changes
    // nothing.
    auto otherKey = decoded<PodcastEpisodeDO>(R"({"titles": {}, "publishDate": "2026-11-30T06:00:00.000+01:00"})");
    EXPECT_FALSE(otherKey.publishDate());
}

TEST_F(PodcastRecordsTest, DurationIsTheDisplayTextOfTheIsoDuration) {
    // Each field text starts with its own comma, so the empty one leaves the key out altogether.
    // Hours standing alone are spelled out, "2 timer", while hours followed by minutes are
    // shortened, "1t 30min".
    const std::pair<const char*, const char*> cases[] = {
        {R"(, "duration": "PT1H30M")", "1t 30min"},
        {R"(, "duration": "PT42M10S")", "42min 10s"},
        {R"(, "duration": "PT2H")", "2 timer"},
        {"", "0s"},  // asked with no value, which reads as no time
        {R"(, "duration": 5400)", "0s"},
    };
    for (auto& [field, text] : cases) {
        SCOPED_TRACE(field);
        EXPECT_EQ(decoded<PodcastEpisodeDO>(std::string(R"({"titles": {})") + field + "}").duration(), text);
    }
}

TEST_F(PodcastRecordsTest, WidestImageIsTheFirstOfTheGreatestWidth) {
    // Going through 300, 600, 600 and 100, "b" reaches 600 first and the equally wide "c" does not
    // replace it.
    auto set = decoded<ImagesDO>(R"({"webImages": [{"uri": "a", "width": 300}, {"uri": "b", "width": 600},
                                                  {"uri": "c", "width": 600}, {"uri": "d", "width": 100}]})");
    EXPECT_EQ(set.widestImage()->uri(), "b");
    EXPECT_FALSE(decoded<ImagesDO>(R"({"webImages": []})").widestImage());
}

TEST_F(PodcastRecordsTest, ElementIdIsTheLastPieceOfTheFirstAudioAddressWithoutMp3) {
    struct Case {
        const char* downloadables;
        const char* elementId;
    };
    const Case cases[] = {
        {R"([{"audio": {"url": "https://a.test/podcast/abc.mp3"}}, {"audio": {"url": "https://a.test/x.mp3"}}])",
         "abc"},
        {R"([{"audio": {"url": "https://a.test/abc.mp3.mp3"}}])", "abc"},
        {R"([{"audio": {"url": "https://a.test/abc.mp3?x=1"}}])", "abc?x=1"},
        {R"([{"audio": {"url": "https://a.test/podcast/abc/"}}])", ""},
        {R"([{"audio": {"url": "https://a.test/ABC.MP3"}}])", "ABC.MP3"},
        {R"([{"audio": {"url": "abc.mp3"}}])", "abc"},
        {R"([{"audio": {"url": "https://a.test/.."}}])", ".."},  // kept as derived; not a safe file name
        {R"([{"audio": {"format": "mp3"}}])", ""},
        {R"([{}])", ""},
        {R"([])", ""},
        {R"(null)", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.downloadables);
        auto text = std::string(R"({"titles": {}, "downloadables": )") + c.downloadables + "}";
        EXPECT_EQ(decoded<PodcastEpisodeDO>(text.c_str()).elementId(), c.elementId);
    }
}

TEST_F(PodcastRecordsTest, IsDownloadedAsksTheOfflineStoreByElementId) {
    auto episode = decoded<PodcastEpisodeDO>(R"({"titles": {}, "downloadables": [{"audio": {"url": "/p/l_12.mp3"}}]})");
    EXPECT_FALSE(episode.isDownloaded());  // no offline store yet

    std::vector<std::string> asked;
    // Set on the class and not on one episode, so the episode decoded earlier uses it as well.
    PodcastEpisodeDO::setDownloadedLookup([&](const std::string& id) {
        asked.push_back(id);
        return id == "l_12";
    });
    EXPECT_TRUE(episode.isDownloaded());
    EXPECT_FALSE(decoded<PodcastEpisodeDO>(R"({"titles": {}})").isDownloaded());
    // The call made before the lookup was set left no trace. An episode without audio still asks,
    // with the empty id, so a lookup has to be ready for that.
    EXPECT_EQ(asked, (std::vector<std::string>{"l_12", ""}));
}

TEST_F(PodcastRecordsTest, MockMediaElementCarriesTitleAndElementIdOnly) {
    auto withTitle = decoded<PodcastEpisodeDO>(R"({"titles": {"title": "Stillhetens lyd"}, "duration": "PT3M",
                                                  "imageUrl": "https://img.example.test/12.jpg"})");
    auto element = withTitle.mockMediaElement();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->title(), "Stillhetens lyd");
    EXPECT_EQ(element->elementId(), "");  // no downloadables: the empty id, not an absent one
    EXPECT_FALSE(element->duration());
    EXPECT_TRUE(element->shortIndexPoints().empty());  // no point made from the title
    // The first element is still held here, so a different address proves a new object.
    EXPECT_NE(withTitle.mockMediaElement(), element);  // a new one each time

    auto withAudio = decoded<PodcastEpisodeDO>(R"({"titles": {"title": "T"},
                                                  "downloadables": [{"audio": {"url": "/p/l_12.mp3"}}]})");
    EXPECT_EQ(withAudio.mockMediaElement()->elementId(), "l_12");

    // Without a title the element stays bare: the id is left out too, although the audio address
    // would give "l_12".
    auto untitled = decoded<PodcastEpisodeDO>(R"({"titles": {"subtitle": "S"},
                                                 "downloadables": [{"audio": {"url": "/p/l_12.mp3"}}]})");
    auto bare = untitled.mockMediaElement();
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->title());
    EXPECT_FALSE(bare->elementId());
}

TEST_F(PodcastRecordsTest, EqualityOfTitlesAndImages) {
    // Unknown keys do not count, and null equals a missing title. A missing subtitle differs from
    // an empty one, and letter case matters.
    auto titles = [](const char* text) { return decoded<TitlesDO>(text); };
    EXPECT_EQ(titles(R"({"title": "T", "subtitle": "S", "extra": 1})"), titles(R"({"title": "T", "subtitle": "S"})"));
    EXPECT_NE(titles(R"({"title": "T"})"), titles(R"({"title": "T", "subtitle": ""})"));
    EXPECT_NE(titles(R"({"title": "T"})"), titles(R"({"title": "t"})"));
    EXPECT_EQ(titles("{}"), titles(R"({"title": null})"));

    // Widths compare as numbers, so 1 equals 1.0. The id, the number of images, their order and
    // each width all take part.
    auto images = [](const char* text) { return decoded<ImagesDO>(text); };
    auto base = images(R"({"id": "i", "webImages": [{"uri": "a", "width": 1}, {"uri": "b", "width": 2}]})");
    EXPECT_EQ(base, images(R"({"id": "i", "webImages": [{"uri": "a", "width": 1.0}, {"uri": "b", "width": 2}]})"));
    EXPECT_NE(base, images(R"({"webImages": [{"uri": "a", "width": 1}, {"uri": "b", "width": 2}]})"));
    EXPECT_NE(base, images(R"({"id": "i", "webImages": [{"uri": "b", "width": 2}, {"uri": "a", "width": 1}]})"));
    EXPECT_NE(base, images(R"({"id": "i", "webImages": [{"uri": "a", "width": 1}]})"));
    EXPECT_NE(base, images(R"({"id": "i", "webImages": [{"uri": "a", "width": 1}, {"uri": "b", "width": 3}]})"));
}

}  // namespace
}  // namespace radio
