/*
 * Checks how the record of a download is written as JSON, read back and turned into an item with a
 * title and a page to open. The fixture builds one record for a programme and one for a podcast
 * episode, and readBack sends a record through text and back, so that the later checks see what a
 * stored file would give. The conversion depends on what the record carries: with a podcast the
 * item opens a podcast page, with only a series a series page, and with neither no page.
 */
#include "downloads/OfflineMediaObject.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/MediaElementDO.h"
#include "core/PodcastDO.h"
#include "core/PodcastEpisodeDO.h"
#include "core/SeriesDO.h"
#include "downloads/SerializableMediaObject.h"

#include "base/JsonDecoder.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

class OfflineMediaObjectTest : public test::RadioTest {
protected:
    static SerializableMediaObject programmeRecord() {
        auto element = MediaElementDO::createFromDictionary(base::Dictionary{
            {"id", "EVTS202612011400"}, {"title", "Eventyrtimen"}, {"episodeNumberOrDate", "01.12.2026"}});
        auto series = SeriesDO::createFromDictionary(base::Dictionary{{"id", "eventyrtimen"}, {"title", "Eventyrtimen"}});
        SerializableMediaObject record;
        record.setId("EVTS202612011400");
        // The quarter second is exact in binary, so the date can be compared for equality after
        // the trip through JSON.
        record.setDownloadTimestamp(base::Date(1796209200.25));
        record.setRelativeMediaPath("download/EVTS202612011400.mp3");
        record.setRelativeImagePath("download/EVTS202612011400.jpg");
        record.setMediaElement(element->toDictionary());
        record.setSeries(series->toDictionary());
        return record;
    }
    static PodcastDO podcast() {
        return base::JsonDecoder::decodeJSON<PodcastDO>(
                   R"({"titles": {"title": "Bikuben", "subtitle": "Om bier"}, "imageUrl": "http://127.0.0.1/images/bikuben.png"})")
            .value();
    }
    static PodcastEpisodeDO episode() {
        return base::JsonDecoder::decodeJSON<PodcastEpisodeDO>(
                   R"({"titles": {"title": "Dronninga flytter"},
                       "downloadables": [{"audio": {"url": "http://127.0.0.1/podcast/audio/bikuben/bikuben_3.mp3"}}]})")
            .value();
    }
    // The id comes from the decoded episode, whose JSON has no id member: elementId gives
    // bikuben_3, the name of the audio file without its ending. The series is an empty dictionary,
    // which is not the same as no series.
    static SerializableMediaObject podcastRecord() {
        SerializableMediaObject record;
        record.setId(episode().elementId());
        record.setRelativeMediaPath("download/bikuben_3.mp3");
        record.setRelativeImagePath("download/bikuben_3.jpg");
        record.setMediaElement(episode().mockMediaElement()->toDictionary());
        record.setSeries(base::Value::dictionary());
        record.setPodcast(podcast().originalDict());
        return record;
    }
    // A failed step is recorded as a failure and yields an empty record, so the caller still runs
    // on. If no JSON could be made, the empty text stands in, which fromJSONData refuses.
    static SerializableMediaObject readBack(const SerializableMediaObject& record) {
        auto json = record.toJSONData();
        EXPECT_TRUE(json);
        auto back = SerializableMediaObject::fromJSONData(json.value_or(""));
        EXPECT_TRUE(back.ok()) << (back.ok() ? "" : back.error()->description());
        return back.ok() ? back.value() : SerializableMediaObject();
    }
};

TEST_F(OfflineMediaObjectTest, AProgrammeRecordReadsBackToTheSameItem) {
    auto record = programmeRecord();
    // An absolute path under another home is kept as written; reading the record does not adjust
    // it.
    record.setFullMediaPath("/old/home/Documents/download/EVTS202612011400.mp3");
    const auto back = readBack(record);
    EXPECT_EQ(back.id(), "EVTS202612011400");
    EXPECT_EQ(back.downloadTimestamp(), std::optional<base::Date>(base::Date(1796209200.25)));
    EXPECT_EQ(back.relativeMediaPath(), record.relativeMediaPath());
    EXPECT_EQ(back.relativeImagePath(), record.relativeImagePath());
    EXPECT_EQ(back.fullMediaPath(), record.fullMediaPath());
    ASSERT_TRUE(back.mediaElement() && back.series());
    EXPECT_EQ(*back.mediaElement(), *record.mediaElement());
    EXPECT_EQ(*back.series(), *record.series());
    // No podcast was set, and the member reads back as an empty dictionary, which the conversion
    // turns into no podcast. An empty series or element dictionary becomes an object without
    // fields instead.
    EXPECT_EQ(back.podcast(), base::Value::dictionary());

    const auto item = back.convertToOfflineMediaObject();
    EXPECT_EQ(item->id(), std::optional<std::string>("EVTS202612011400"));
    EXPECT_EQ(item->downloadTimestamp(), back.downloadTimestamp());
    ASSERT_TRUE(item->mediaElement());
    EXPECT_EQ(item->mediaElement()->elementId(), std::optional<std::string>("EVTS202612011400"));
    EXPECT_FALSE(item->podcast()) << "a programme never carries a podcast";
    EXPECT_EQ(item->titleString(), "Eventyrtimen - 01.12.2026");
    auto page = item->controllerForSeriesPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->seriesId(), "eventyrtimen");
    EXPECT_FALSE(page->isPodcast());

    // Nothing kept: no element, no series, no date.
    SerializableMediaObject bare;
    bare.setId("BARE1");
    // Cleared explicitly, because an element missing from the JSON reads back as an empty
    // dictionary and would give an object without fields.
    bare.setMediaElement(std::nullopt);
    bare.setSeries(std::nullopt);
    const auto empty = readBack(bare).convertToOfflineMediaObject();
    EXPECT_FALSE(empty->mediaElement());
    EXPECT_FALSE(empty->series());
    EXPECT_FALSE(empty->downloadTimestamp());
    EXPECT_EQ(empty->titleString(), "");
    EXPECT_FALSE(empty->controllerForSeriesPage());
}

TEST_F(OfflineMediaObjectTest, APodcastEpisodeRecordReadsBackWithItsPodcast) {
    const auto back = readBack(podcastRecord());
    EXPECT_EQ(back.id(), "bikuben_3");
    EXPECT_EQ(back.podcast(), podcast().originalDict());

    const auto item = back.convertToOfflineMediaObject();
    ASSERT_TRUE(item->podcast());
    ASSERT_TRUE(item->podcast()->titles());
    EXPECT_EQ(item->podcast()->titles()->title(), std::optional<std::string>("Bikuben"));
    ASSERT_TRUE(item->mediaElement());
    EXPECT_EQ(item->mediaElement()->elementId(), std::optional<std::string>("bikuben_3"));
    ASSERT_TRUE(item->series()) << "a series record without fields";
    EXPECT_FALSE(item->series()->seriesId());
    EXPECT_EQ(item->titleString(), "Dronninga flytter") << "the episode's title alone";
    auto page = item->controllerForSeriesPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isPodcast());
    EXPECT_FALSE(page->currentPodcastDO()) << "shown once the page has set itself up";
    // Loading the view is what makes the page take over the podcast it was given.
    page->loadViewIfNeeded();
    ASSERT_TRUE(page->currentPodcastDO());
    EXPECT_EQ(page->currentPodcastDO()->originalDict(), podcast().originalDict());
}

TEST_F(OfflineMediaObjectTest, AFileThatIsNoRecordIsAnErrorAndMissingMembersKeepTheirDefaults) {
    // In order: no text, an array in place of an object, a number as id, a word as date, an array
    // as element, a null podcast with a string as series, and an object that is not closed.
    for (const char* text : {"", "[]", "{\"id\": 7}", "{\"downloadTimestamp\": \"i går\"}", "{\"mediaElement\": [1]}",
                             "{\"podcast\": null, \"series\": \"x\"}", "{\"id\": \"a\""}) {
        auto read = SerializableMediaObject::fromJSONData(text);
        EXPECT_FALSE(read.ok()) << text;
        if (!read.ok()) {
            EXPECT_FALSE(read.error()->localizedDescription().empty());
        }
    }
    auto sparse = SerializableMediaObject::fromJSONData(R"({"id": "S1", "relativeMediaPath": "download/S1.mp3"})");
    ASSERT_TRUE(sparse.ok());
    // A missing member falls back to its default, whereas the rows above show that one of the
    // wrong type makes the whole read fail.
    EXPECT_EQ(sparse->relativeImagePath(), "");
    EXPECT_EQ(sparse->mediaElement(), std::optional<base::Value>(base::Value::dictionary()));
    auto item = sparse->convertToOfflineMediaObject();
    ASSERT_TRUE(item->mediaElement()) << "an empty dictionary gives an element without fields";
    EXPECT_FALSE(item->mediaElement()->elementId());
    // Set but empty, as no image path was stored.
    EXPECT_EQ(item->fullImagePath(), std::optional<std::string>(""));
}

TEST_F(OfflineMediaObjectTest, ItemsAreEqualByIdAlone) {
    auto item = [](std::optional<std::string> id, std::string path) {
        auto o = std::make_shared<OfflineMediaObject>();
        o->setId(std::move(id));
        o->setFullMediaPath(std::move(path));
        return o;
    };
    auto a = item("P1", "/a.mp3");
    auto sameId = item("P1", "/elsewhere.mp3");
    EXPECT_TRUE(a->isEqual(sameId.get()));
    // Equal items must share a hash, or a hashed collection could hold both.
    EXPECT_EQ(a->hash(), sameId->hash());
    EXPECT_FALSE(a->isEqual(item("P2", "/a.mp3").get()));
    EXPECT_FALSE(a->isEqual(item("p1", "/a.mp3").get())) << "ids compare exactly";
    // Two items without an id are unequal although their paths match, so a missing id does not
    // count as the same id.
    EXPECT_FALSE(item(std::nullopt, "/a.mp3")->isEqual(item(std::nullopt, "/a.mp3").get()));
    EXPECT_FALSE(a->isEqual(nullptr));
    auto other = MediaElementDO::createFromDictionary(base::Dictionary{{"id", "P1"}});
    // The id is the same but the class is another, so equality looks at the type as well.
    EXPECT_FALSE(a->isEqual(other.get()));
}

}  // namespace
}  // namespace radio
