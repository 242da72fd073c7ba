/*
 * Decodes answers for channels, the programme guide, live elements, the play queue and the letter
 * index, and checks what the records' accessors make of them. Larger answers come from files
 * through test::jsonAnswer, small ones are written in place. The records are made by
 * createFromDictionary or createArrayFrom, which also build the nested records. The last tests
 * turn to two history objects, which are archived into user defaults and read back after a
 * simulated restart, with dates that follow the test clock.
 */
#include "core/CategoryDO.h"
#include "core/ChannelDO.h"
#include "core/ChannelPlayDateObject.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/IllustrationDO.h"
#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "core/LetterElementDO.h"
#include "core/LinksDO.h"
#include "core/LiveElementDO.h"
#include "core/MediaAssetsLiveDO.h"
#include "core/PlayQueueDO.h"
#include "core/ProgramPlayDurationObject.h"
#include "core/UsageRightsDO.h"
#include "core/WebImageDO.h"

#include "base/KeyedArchiver.h"
#include "base/UserDefaults.h"

#include "support/JsonAnswers.h"
#include "support/RadioTest.h"

namespace radio {
namespace {

class LiveAndGuideRecordsTest : public test::RadioTest {};

// Only the parsed value is kept and any parse error is dropped, so the texts passed in must be
// valid JSON.
base::Value json(const char* text) { return base::Value::parseJSON(text).value; }

TEST_F(LiveAndGuideRecordsTest, DecodesAChannelList) {
    auto channels = ChannelDO::createArrayFrom(test::jsonAnswer("channels.json"));
    ASSERT_EQ(channels.size(), 3u);
    auto& yox1 = channels[0];
    EXPECT_EQ(yox1->channelId(), "yox1");
    EXPECT_EQ(yox1->hasDistrictChannels(), true);
    EXPECT_EQ(yox1->priority(), 1);
    EXPECT_EQ(yox1->mediaAssetsLive()->hlsMobileUrl(), "http://127.0.0.1:8080/live/yox1/mobile.m3u8");
    EXPECT_EQ(yox1->illustration().at(0)->iconImage()->imageUrl(),
              "http://127.0.0.1:8080/images/channels/yox1/300.png");
    EXPECT_EQ(channels[1]->isDistrictChannel(), true);
    // A missing single value stays absent, while a missing list, as for the third channel, comes
    // back empty and can be looped over without a check.
    EXPECT_EQ(channels[1]->mediaAssetsLive()->mp3Url(), std::nullopt);
    EXPECT_EQ(channels[2]->illustration().size(), 0u);  // missing list: empty
    EXPECT_EQ(channels[2]->isOndemandChannel(), true);
}

TEST_F(LiveAndGuideRecordsTest, DecodesAGuideWithItsLinksAndDates) {
    auto guide = EpgDO::createFromDictionary(test::jsonAnswer("guide.json"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->itemId(), "epg-yox1-2026-12-02");
    EXPECT_EQ(guide->itemDescription(), "Radioguiden for Yox 1");
    EXPECT_EQ(guide->channel()->channelId(), "yox1");
    // 1796166000 is 1 December 2026 23:00 UTC, which is midnight on 2 December at +01:00, the day
    // in the item id. The window below ends exactly 28 days later.
    EXPECT_EQ(guide->nsDate(), base::Date(1796166000));
    EXPECT_EQ(guide->maxTransmissionWindowNSDate(), base::Date(1798585200));

    auto entries = guide->entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0]->plannedStartNSDate(), base::Date(1796194800));
    // The actual start lies 5 seconds after the planned one, so mixing up the two fields would be
    // noticed.
    EXPECT_EQ(entries[0]->actualStartNSDate(), base::Date(1796194805));
    EXPECT_EQ(entries[0]->onDemandUsageRights()->availableToNSDate(), base::Date(1798786800));
    EXPECT_EQ(entries[0]->category()->displayValue(), "Nyheter");

    // {"program": {"href": link}} becomes the link itself.
    EXPECT_EQ(entries[0]->programLink()->program(), "http://127.0.0.1:8080/programs/PROG01004601");
    // Nested entries go through the same rules.
    ASSERT_EQ(entries[1]->epgEntries().size(), 1u);
    EXPECT_EQ(entries[1]->epgEntries()[0]->programLink()->program(), "http://127.0.0.1:8080/programs/PROG01004603");
    EXPECT_EQ(entries[1]->epgEntries()[0]->epgEntries().size(), 0u);
    // Links without a programme: a link record without a program.
    ASSERT_NE(entries[2]->programLink(), nullptr);
    EXPECT_EQ(entries[2]->programLink()->program(), std::nullopt);
    // No links at all: no link record.
    EXPECT_EQ(entries[3]->programLink(), nullptr);

    // Missing and null nested lists are both empty arrays, never nil.
    for (int i : {0, 2, 3}) {
        EXPECT_TRUE(entries[i]->valueForProperty("epgEntries").isArray()) << i;
        EXPECT_EQ(entries[i]->epgEntries().size(), 0u) << i;
    }

    // A copy is written back with the link as a text and keeps it.
    auto copy = std::static_pointer_cast<EpgDO>(guide->deepCopy());
    EXPECT_EQ(copy->entries()[0]->programLink()->program(), "http://127.0.0.1:8080/programs/PROG01004601");
    EXPECT_EQ(copy->entries()[1]->epgEntries()[0]->programLink()->program(),
              "http://127.0.0.1:8080/programs/PROG01004603");
}

TEST_F(LiveAndGuideRecordsTest, DecodesLiveElements) {
    auto elements = LiveElementDO::createArrayFrom(test::jsonAnswer("live-elements.json"));
    ASSERT_EQ(elements.size(), 2u);
    auto& programme = elements[0];
    auto& music = elements[1];
    EXPECT_EQ(programme->elementDescription(), "Ukas samtaler");
    EXPECT_EQ(programme->relativeTimeType(), "Past");
    EXPECT_FALSE(programme->isMusic());
    // "creators": null becomes an empty list.
    EXPECT_TRUE(programme->creators().isArray());
    EXPECT_EQ(programme->creators().size(), 0u);

    EXPECT_TRUE(music->isMusic());
    EXPECT_EQ(music->creators(), json(R"(["Fjellkoret","Ola Nordmann"])"));
    EXPECT_EQ(music->startTimeNSDate(), base::Date(1796208900));
    EXPECT_EQ(music->contributors(), "Fjellkoret");

    // The type text "music" in lower case is not enough to count as music.
    EXPECT_FALSE(LiveElementDO::createFromDictionary(json(R"({"type":"music"})"))->isMusic());
    // A missing "creators" gives the same empty list as a null one.
    EXPECT_EQ(LiveElementDO::createFromDictionary(json("{}"))->creators().size(), 0u);
}

TEST_F(LiveAndGuideRecordsTest, LiveElementsCompareByTheirDescriptions) {
    // b holds the members of a in reverse order, inside "extra" too, so the descriptions must not
    // depend on the order in which the keys were sent.
    auto a = LiveElementDO::createFromDictionary(
        json(R"({"title":"Nordlys","channelId":"yox1","duration":"PT3M","creators":["x"],"extra":{"b":1,"a":2}})"));
    auto b = LiveElementDO::createFromDictionary(
        json(R"({"extra":{"a":2,"b":1},"creators":["x"],"duration":"PT3M","channelId":"yox1","title":"Nordlys"})"));
    EXPECT_TRUE(a->isEqualTo(b));
    EXPECT_TRUE(b->isEqualTo(a));

    // A number and a text that print alike compare equal.
    auto number = LiveElementDO::createFromDictionary(json(R"({"title":"5"})"));
    auto text = LiveElementDO::createFromDictionary(json(R"({"title":5})"));
    EXPECT_TRUE(number->isEqualTo(text));

    // Only the duration differs from a, PT3M against PT3M1S, and that is enough to make the
    // records unequal.
    auto other = LiveElementDO::createFromDictionary(
        json(R"({"title":"Nordlys","channelId":"yox1","duration":"PT3M1S","creators":["x"],"extra":{"b":1,"a":2}})"));
    EXPECT_FALSE(a->isEqualTo(other));
    auto fewerKeys = LiveElementDO::createFromDictionary(json(R"({"title":"Nordlys"})"));
    auto withNull = LiveElementDO::createFromDictionary(json(R"({"title":"Nordlys","channelId":null})"));
    EXPECT_TRUE(fewerKeys->isEqualTo(withNull));  // both hold the null marker under the key
    EXPECT_FALSE(a->isEqualTo(nullptr));
}

TEST_F(LiveAndGuideRecordsTest, PlayQueueRowMapsItsLiveElementAndComparesBySource) {
    auto element = LiveElementDO::createArrayFrom(test::jsonAnswer("live-elements.json")).at(1);
    // Rows built here differ in nothing but durationString, so the unequal pair below proves that
    // this text takes part in the comparison.
    auto row = [&](const char* duration) {
        auto d = base::Value::dictionary();
        d.set("imageUrl", "http://127.0.0.1:8080/images/formiddag/600.jpg");
        // The row gets the element's source dictionary, not the record, so PlayQueueDO has to
        // build a live element from it again. That one must equal the original.
        d.set("liveElement", element->baseDictionary());
        d.set("durationString", duration);
        d.set("programTitle", "Formiddag");
        d.set("programActualStart", "/Date(1796205600000+0100)/");
        d.set("programDuration", "PT2H");
        return PlayQueueDO::createFromDictionary(d);
    };
    auto first = row("2 timer");
    ASSERT_NE(first->liveElement(), nullptr);
    EXPECT_EQ(first->liveElement()->title(), "Nordlys");
    EXPECT_TRUE(first->liveElement()->isEqualTo(element));
    // 1796205600000 milliseconds give 1796205600 seconds; the +0100 in the text does not shift the
    // result.
    EXPECT_EQ(first->programActualStartNSDate(), base::Date(1796205600));
    // The dictionary has no value for this, and the record leaves it absent instead of working one
    // out from the duration.
    EXPECT_EQ(first->secondsLeftOfLiveElement(), std::nullopt);
    EXPECT_TRUE(first->isEqualTo(row("2 timer")));
    EXPECT_FALSE(first->isEqualTo(row("1t 59min")));
    EXPECT_FALSE(first->isEqualTo(nullptr));
}

TEST_F(LiveAndGuideRecordsTest, IndexElementsAreGroupedByLetterInTheOrderSent) {
    auto elements = IndexElementDO::createArrayFrom(test::jsonAnswer("index-elements.json"));
    ASSERT_EQ(elements.size(), 6u);
    EXPECT_TRUE(elements[0]->isSeries());
    EXPECT_FALSE(elements[0]->isProgram());
    EXPECT_TRUE(elements[1]->isProgram());
    EXPECT_EQ(elements[0]->elementDescription(), "Om bøker");

    auto model = IndexElementsModel::modelWithData(elements);
    // Letters stand in the order in which they first appear, not sorted, and keep the case in
    // which they were sent.
    EXPECT_EQ(model->allLetters(), (std::vector<std::string>{"B", "å", "A", "#"}));
    EXPECT_EQ(model->availableLetters(), model->allLetters());
    // Lookup ignores case, also outside ASCII: "b" finds the group "B", and further down "Å" finds
    // "å".
    auto b = model->entriesForLetter("b");
    ASSERT_TRUE(b.has_value());
    ASSERT_EQ(b->size(), 2u);
    EXPECT_EQ((*b)[0]->elementId(), "bokprogrammet");
    EXPECT_EQ((*b)[1]->elementId(), "barnetimen");
    EXPECT_EQ(model->entriesForLetter("Å")->at(0)->elementId(), "arets-beste");
    EXPECT_EQ(model->entriesForLetter("å")->size(), 1u);
    EXPECT_EQ(model->entriesForLetter("#")->at(0)->elementId(), "100-ar");
    // A letter without entries gives no list at all, not an empty one, so callers must check the
    // optional before they use it.
    EXPECT_FALSE(model->entriesForLetter("$").has_value());
    EXPECT_FALSE(model->entriesForLetter("U").has_value());  // the element without a letter is left out
    // Counting over all groups shows that no element was lost or entered twice: 2 under "B" and 1
    // each under "å", "A" and "#" make 5 of the 6 elements.
    std::size_t grouped = 0;
    for (auto& [letter, entries] : model->entriesByLetter()) grouped += entries.size();
    EXPECT_EQ(grouped, 5u);
}

TEST_F(LiveAndGuideRecordsTest, DecodesLetterElements) {
    // The key "id" is read as letterId. The two flags checked have opposite values, so swapping
    // them would show.
    auto letter = LetterElementDO::createFromDictionary(
        json(R"({"id":"a","title":"A","availableInDavura":true,"availableInternationally":false,"unavailable":false,
                 "hasOnDemandRightPrograms":true})"));
    EXPECT_EQ(letter->letterId(), "a");
    EXPECT_EQ(letter->availableInternationally(), false);
    EXPECT_EQ(letter->hasOnDemandRightPrograms(), true);
}

TEST_F(LiveAndGuideRecordsTest, HistoryObjectsSurviveAnArchiveRoundTripThroughUserDefaults) {
    auto channel = std::make_shared<ChannelPlayDateObject>();
    channel->setChannelId("yox1");
    // The play date lies an hour before the start of the test clock, so it cannot be mistaken for
    // storedAtDate, which the test never sets itself.
    channel->setPlayDate(base::Date(kStartTime - 3600));
    auto duration = std::make_shared<ProgramPlayDurationObject>();
    duration->setProgramId("PROG01004526");
    duration->setPlayedDuration(1234.5f);
    duration->setPercentPlayed(37.1f);
    // The lists pin the order of the names as well as the names: each object's own properties
    // first, storedAtDate last.
    EXPECT_EQ(channel->propertyNames(), (std::vector<std::string>{"channelId", "playDate", "storedAtDate"}));
    EXPECT_EQ(duration->propertyNames(),
              (std::vector<std::string>{"programId", "playedDuration", "percentPlayed", "storedAtDate"}));

    // Stored as the history store stores them: an array of archives per key.
    auto store = [](const std::string& key, const base::Value& object) {
        auto data = base::KeyedArchiver::archivedDataWithRootObject(object);
        // ASSERT leaves only this lambda, not the test, so after a failed archive nothing is
        // stored and the reads below run all the same.
        ASSERT_TRUE(data.has_value());
        auto list = base::Value::array();
        list.append(base::Value(*data));
        base::UserDefaults::standard()->setObject(list, key);
    };
    store("CHANNEL_HISTORY_KEY", base::Value(channel));
    store("PLAYED_DURATION_KEY", base::Value(duration));
    // The defaults are synchronized before the simulated restart, so that what is read afterwards
    // does not rest on values still waiting to be written.
    base::UserDefaults::standard()->synchronize();
    simulateRestart();
    // Time moves on by ten minutes before reading. An object that stamped itself anew when
    // unarchived would carry a later storedAtDate and fail the checks below.
    advance(600);

    auto read = [](const std::string& key) {
        auto list = base::UserDefaults::standard()->arrayForKey(key);
        // Reads the first archive only, as store puts exactly one in each list.
        return base::KeyedArchiver::unarchiveObjectWithData(*list[0].data());
    };
    auto channelBack = read("CHANNEL_HISTORY_KEY").objectAs<ChannelPlayDateObject>();
    ASSERT_NE(channelBack, nullptr);
    EXPECT_EQ(channelBack->channelId(), "yox1");
    EXPECT_EQ(channelBack->playDate(), base::Date(kStartTime - 3600));
    EXPECT_EQ(channelBack->storedAtDate(), base::Date(kStartTime));  // made before the restart

    auto durationBack = read("PLAYED_DURATION_KEY").objectAs<ProgramPlayDurationObject>();
    ASSERT_NE(durationBack, nullptr);
    EXPECT_EQ(durationBack->programId(), "PROG01004526");
    EXPECT_EQ(durationBack->playedDuration(), 1234.5f);
    // 37.1 has no exact binary form, so this holds only if the archive gives back the very same
    // float.
    EXPECT_EQ(durationBack->percentPlayed(), 37.1f);
    EXPECT_EQ(durationBack->storedAtDate(), base::Date(kStartTime));
}

// The coders are filled by hand to hold values that the typed setters would not accept. A bad
// value empties its own field only: programId is still read.
TEST_F(LiveAndGuideRecordsTest, HistoryObjectsDecodeMissingOrWrongValuesAsAbsent) {
    base::Coder coder;
    coder.encodeObject(base::Value("PROG1"), "programId");
    coder.encodeObject(base::Value("12"), "playedDuration");  // a text where a number belongs
    coder.encodeObject(base::Value(1e300), "percentPlayed");  // outside the float range
    ProgramPlayDurationObject duration;
    duration.initWithCoder(coder);
    EXPECT_EQ(duration.programId(), "PROG1");
    EXPECT_EQ(duration.playedDuration(), std::nullopt);
    EXPECT_EQ(duration.percentPlayed(), std::nullopt);
    // Nothing was encoded under this name, and the object does not put the present time in its
    // place.
    EXPECT_EQ(duration.storedAtDate(), std::nullopt);

    // Values are not converted to fit: the number 5 does not become the text "5", and a text is
    // not taken for a date.
    ChannelPlayDateObject channel;
    base::Coder wrong;
    wrong.encodeObject(base::Value(5), "channelId");
    wrong.encodeObject(base::Value("yesterday"), "playDate");
    channel.initWithCoder(wrong);
    EXPECT_EQ(channel.channelId(), std::nullopt);
    EXPECT_EQ(channel.playDate(), std::nullopt);
}

}  // namespace
}  // namespace radio
