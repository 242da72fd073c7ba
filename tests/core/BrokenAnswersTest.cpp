// Answers with wrong types, nulls, missing keys and arrays where
// dictionaries belong: every record family decodes them without raising,
// and every accessor answers without crashing.
#include "core/AutocompleteResponseDO.h"
#include "core/ChannelDO.h"
#include "core/DownloadRightsDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/ExceptionDO.h"
#include "core/IllustrationDO.h"
#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "core/IndexPointDO.h"
#include "core/LinksDO.h"
#include "core/LiveElementDO.h"
#include "core/MediaElementDO.h"
#include "core/OvUtilLib.h"
#include "core/PlayQueueDO.h"
#include "core/PlugDO.h"
#include "core/ProgramDO.h"
#include "core/ProgramTransmissionDO.h"
#include "core/ResponseHitDO.h"
#include "core/SearchCategoryDO.h"
#include "core/SearchHitHighLightDO.h"
#include "core/SearchMetaDataDO.h"
#include "core/SearchResponseDO.h"
#include "core/SearchResponseHitsDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "core/ShortIndexPointDO.h"
#include "core/TitleDO.h"
#include "core/UsageRightsDO.h"
#include "core/WebImageDO.h"

#include "base/SystemConsole.h"

#include "support/JsonAnswers.h"
#include "support/RadioTest.h"
#include "support/TableRows.h"

#include <functional>

namespace radio {
namespace {

class BrokenAnswersTest : public test::RadioTest {};

// Declared ahead because records and lists call each other in turn. The default depth stands here,
// since the definition below may not repeat it.
void exercise(const base::Value& value, int depth = 0);

// Reads every stored property of the record (and of its nested records),
// every computed accessor its class offers, and writes it back and copies it.
void exerciseRecord(const std::shared_ptr<OvPropertyMappedObject>& r, int depth) {
    if (!r) return;
    // The base class ends the enumeration, so what is read are the properties that the record
    // families add to it. The list is the same for each record and is built once.
    static const std::vector<const RecordClass*> stop = {&OvPropertyMappedObject::recordClass()};
    for (auto& entry : OvUtilLib::recursivlyEnumeratePropertiesDeclarationsStopingBefor(r->isa(), stop))
        exercise(r->valueForProperty(entry.name), depth + 1);

    // These are separate checks and not a chain, so a record runs through each block whose class
    // it matches. The results are dropped: getting through the calls is the test.
    if (auto p = std::dynamic_pointer_cast<ProgramDO>(r)) {
        (void)p->descriptionWithFallback();
        (void)p->titleWithFallback();
        (void)p->hasDownloadableContent();
        // The offsets run from the very start to far past a usual programme, so the lookup also
        // meets positions before and after whatever points survived decoding.
        for (long long offset : {0, 1, 121, 100000}) (void)p->indexPointForOffset(offset);
        (void)SeriesDO::createMockObjectFromProgram(p);
    }
    if (auto m = std::dynamic_pointer_cast<MediaElementDO>(r))
        for (long long offset : {0, 1, 121, 100000}) (void)m->indexPointForOffset(offset);
    if (auto i = std::dynamic_pointer_cast<IllustrationDO>(r)) {
        // An image may be null when the list is empty or holds nothing usable, so the address is
        // read only where there is one.
        for (auto& image : {i->largestImage(), i->iconImage(), i->defaultSizedImage()})
            if (image) (void)image->imageUrl();
    }
    if (auto u = std::dynamic_pointer_cast<UsageRightsDO>(r))
        (void)u->availableFromNSDate(), (void)u->availableToNSDate();
    if (auto d = std::dynamic_pointer_cast<DownloadRightsDO>(r))
        (void)d->availableFromNSDate(), (void)d->availableToNSDate();
    if (auto t = std::dynamic_pointer_cast<ProgramTransmissionDO>(r))
        (void)t->publicationNSDate(), (void)t->actualTransmissionNSDate();
    if (auto g = std::dynamic_pointer_cast<EpgDO>(r)) (void)g->nsDate(), (void)g->maxTransmissionWindowNSDate();
    if (auto e = std::dynamic_pointer_cast<EpgEntryDO>(r)) (void)e->plannedStartNSDate(), (void)e->actualStartNSDate();
    if (auto l = std::dynamic_pointer_cast<LiveElementDO>(r)) {
        (void)l->startTimeNSDate();
        (void)l->isMusic();
        // Equality must hold for a record with itself, even when none of its fields could be read.
        EXPECT_TRUE(l->isEqualTo(l));
    }
    if (auto q = std::dynamic_pointer_cast<PlayQueueDO>(r)) (void)q->programActualStartNSDate();
    if (auto s = std::dynamic_pointer_cast<SeriesDO>(r)) (void)s->seasonsWithPlayableContent();
    if (auto h = std::dynamic_pointer_cast<SearchResponseHitsDO>(r)) (void)h->isSeries(), (void)h->isEpisode();
    if (auto x = std::dynamic_pointer_cast<IndexElementDO>(r)) (void)x->isSeries(), (void)x->isProgram();

    // Writing back happens at each depth, so nested records are also tried on their own.
    auto written = r->toDictionary();
    (void)r->toJSONString();
    // Only records at depth 0 are copied. The copy is then exercised from depth 1, so it is read
    // and written but not copied again. Without this limit each copy would be copied in turn and
    // the recursion would not end.
    if (depth == 0) {
        auto copy = r->deepCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->className(), r->className());
        exercise(base::Value(copy), 1);
    }
}

// A list passes its depth on unchanged: the records of a top-level list are at 0 and get copied,
// while those in a list inside a record are already deeper. Plain values and absent ones end the
// walk.
void exercise(const base::Value& value, int depth) {
    if (auto r = value.objectAs<OvPropertyMappedObject>()) {
        exerciseRecord(r, depth);
    } else if (auto a = value.arrayRef()) {
        for (auto& e : *a) exercise(e, depth);
    }
}

// Pairs an answer with the class to read it as. The class is given as a function, which is called
// when the row runs.
struct Family {
    const char* answer;
    const RecordClass& (*recordClass)();
};

TEST_F(BrokenAnswersTest, EveryFamilyDecodesBrokenAnswersWithoutRaising) {
    // An answer may serve more than one class: the live elements are also read as play queues, and
    // the service error is read as a search response.
    const std::vector<Family> families = {
        {"broken-programme.json", &ProgramDO::recordClass},
        {"broken-media-element.json", &MediaElementDO::recordClass},
        {"broken-channels.json", &ChannelDO::recordClass},
        {"broken-guide.json", &EpgDO::recordClass},
        {"broken-live-elements.json", &LiveElementDO::recordClass},
        {"broken-live-elements.json", &PlayQueueDO::recordClass},
        {"broken-search.json", &SearchResponseDO::recordClass},
        {"broken-autocomplete.json", &AutocompleteResponseDO::recordClass},
        {"broken-series.json", &SeriesDO::recordClass},
        {"broken-plugs.json", &PlugDO::recordClass},
        {"broken-service-error.json", &SearchResponseDO::recordClass},
    };
    test::forEachRow(families, [&](const auto& family) {
        const RecordClass& cls = family.recordClass();
        SCOPED_TRACE(std::string(family.answer) + " as " + cls.name());
        auto answer = test::jsonAnswer(family.answer);
        // An answer that did not load would decode to nothing and let the row pass, so it stops
        // the row here.
        ASSERT_FALSE(answer.isAbsent());
        base::Value records;
        // Decoding and exercising share one guard, since an accessor may be the first to trip over
        // a value that decoding kept as it was.
        ASSERT_NO_THROW({
            records = answer.isArray() ? OvPropertyMappedObject::createObjectsFromArray(cls, answer)
                                       : base::Value(OvPropertyMappedObject::createFromDictionary(cls, answer));
            exercise(records);
        });
        if (answer.isArray()) {
            // Broken elements are not dropped: the list keeps its length, so positions still match
            // those in the answer.
            EXPECT_EQ(records.size(), answer.size());
            // The whole list where one dictionary belongs: an unfilled record.
            base::SystemConsole::clear();
            // The console was cleared just before, so the message must come from this call and not
            // from the decoding above.
            auto whole = OvPropertyMappedObject::createFromDictionary(cls, answer);
            ASSERT_NE(whole, nullptr);
            EXPECT_FALSE(whole->isFilled());
            EXPECT_TRUE(base::SystemConsole::contains("is not a Dictionary (" + cls.name() + ")"));
            ASSERT_NO_THROW(exercise(base::Value(whole)));
        } else {
            // A dictionary where a list belongs: no records.
            EXPECT_EQ(OvPropertyMappedObject::createObjectsFromArray(cls, answer).size(), 0u);
        }
    });
}

TEST_F(BrokenAnswersTest, IndexModelSkipsElementsWithoutALetter) {
    auto elements = IndexElementDO::createArrayFrom(
        base::Value::parseJSON(
            R"([{"sortLetter":5,"type":5},{"sortLetter":null},null,"x",{"sortLetter":"k","type":"series"}])")
            .value);
    // All five elements become records, the null and the bare text among them. It is the model
    // that leaves out those without a letter, and just "k" remains.
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_FALSE(elements[0]->isSeries());
    auto model = IndexElementsModel::modelWithData(elements);
    EXPECT_EQ(model->allLetters(), std::vector<std::string>{"k"});
    // The letter is stored as sent, in lower case, and is still found when asked for in upper
    // case.
    EXPECT_EQ(model->entriesForLetter("K")->size(), 1u);
}

TEST_F(BrokenAnswersTest, ProgrammeWithWrongTypesKeepsTheValuesAndAnswersAbsent) {
    // The tests below pick programmes by position, so the order in the answer file is part of the
    // test.
    auto programmes = ProgramDO::createArrayFrom(test::jsonAnswer("broken-programme.json"));
    ASSERT_EQ(programmes.size(), 11u);
    auto& wrong = programmes[0];
    EXPECT_EQ(wrong->programId(), std::nullopt);
    EXPECT_EQ(wrong->valueForProperty("programId"), base::Value(42));  // kept unconverted
    EXPECT_EQ(wrong->title(), std::nullopt);
    EXPECT_EQ(wrong->seasonDisplayType(), std::nullopt);  // "2" is a text
    EXPECT_EQ(wrong->hasReview(), std::nullopt);
    EXPECT_EQ(wrong->titleWithFallback(), "");
    EXPECT_EQ(wrong->contributors().size(), 0u);  // a dictionary where the list belongs
    // A text where the list belongs counts as no points: the one from the title.
    ASSERT_EQ(wrong->indexPoints().size(), 1u);
    EXPECT_EQ(wrong->indexPoints()[0]->startPoint(), "PT0M00S");
    // The copy must carry the unconverted values too, or the two texts would differ.
    EXPECT_EQ(wrong->deepCopy()->toJSONString(), wrong->toJSONString());
    EXPECT_EQ(wrong->otherTitles().size(), 3u);   // every element becomes a record, filled or not
    EXPECT_FALSE(wrong->otherTitles()[0]->isFilled());
    ASSERT_NE(wrong->image(), nullptr);  // a text where a record belongs
    EXPECT_FALSE(wrong->image()->isFilled());
    EXPECT_EQ(wrong->image()->largestImage(), nullptr);
    EXPECT_FALSE(wrong->hasDownloadableContent());  // "yes" is no flag
    // Without a readable date the accessor answers base::Date(0) and not an absent value, so a
    // caller has to compare with that.
    EXPECT_EQ(wrong->downloadRights()->availableFromNSDate(), base::Date(0));
    // With a single point, offset 100 leads to it. Both calls must give the same record, not two
    // that look alike.
    EXPECT_EQ(wrong->indexPointForOffset(100), wrong->indexPoints()[0]);

    auto& nulls = programmes[1];
    EXPECT_EQ(nulls->image(), nullptr);
    EXPECT_TRUE(nulls->valueForProperty("categories").isAbsent());
    EXPECT_EQ(nulls->contributors().size(), 0u);
    // A null list gets a leading point just as the wrong type did above. That point takes the
    // programme's title, which is null here, so it has none.
    ASSERT_EQ(nulls->indexPoints().size(), 1u);
    EXPECT_EQ(nulls->indexPoints()[0]->title(), std::nullopt);

    // No leading point when the first point is null, a text, a number, has
    // "#" or has no time part.
    test::forEachRow({3u, 4u, 5u, 6u, 7u}, [&](std::size_t i) {
        SCOPED_TRACE(i);
        auto points = programmes[i]->indexPoints();
        ASSERT_FALSE(points.empty());
        EXPECT_NE(points[0]->title(), "Fra start");
    });
    // A null first point does not stop the search: offset 400 still finds a later one.
    EXPECT_EQ(programmes[3]->indexPointForOffset(400)->title(), "Andre");

    // An original title of another type is carried over as it is.
    auto points = programmes[8]->indexPoints();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->title(), std::nullopt);
    EXPECT_EQ(points[0]->valueForProperty("title"), base::Value(5));

    // Widths of other types never match; the first image is the fallback.
    auto images = programmes[10]->image();
    ASSERT_EQ(images->webImages().size(), 4u);
    // The fallback is chosen by position, even though the address of that first image cannot be
    // read.
    EXPECT_EQ(images->largestImage(), images->webImages()[0]);
    EXPECT_EQ(images->webImages()[0]->imageUrl(), std::nullopt);
    EXPECT_EQ(programmes[9]->image()->webImages().size(), 0u);
}

TEST_F(BrokenAnswersTest, GuideLinksOfEveryShape) {
    auto guide = EpgDO::createFromDictionary(test::jsonAnswer("broken-guide.json"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->itemId(), std::nullopt);
    EXPECT_FALSE(guide->channel()->isFilled());
    EXPECT_EQ(guide->nsDate(), base::Date(0));
    auto entries = guide->entries();
    ASSERT_EQ(entries.size(), 10u);
    // Gives three different answers: the link's text, absent when the link has no readable one,
    // and "no link" when there is no link record. Expecting absent below therefore also proves
    // that the record exists.
    auto program = [&](std::size_t i) {
        auto link = entries[i]->programLink();
        return link ? link->program() : std::optional<std::string>("no link");
    };
    EXPECT_EQ(program(0), std::nullopt);  // a text where the links belong: an unfilled record
    EXPECT_FALSE(entries[0]->programLink()->isFilled());
    EXPECT_EQ(program(1), std::nullopt);                        // an array
    EXPECT_EQ(program(2), "http://127.0.0.1:8080/programs/2");  // already a text: kept
    EXPECT_EQ(program(3), std::nullopt);
    // The typed accessor answers absent for a number, while the raw value stays in the record.
    EXPECT_EQ(entries[3]->programLink()->valueForProperty("program"), base::Value(5));
    EXPECT_EQ(program(4), std::nullopt);
    EXPECT_EQ(program(5), std::nullopt);
    EXPECT_EQ(entries[6]->epgEntries().size(), 0u);
    EXPECT_EQ(entries[6]->plannedStartNSDate(), base::Date(0));
    EXPECT_EQ(entries[7]->epgEntries().size(), 3u);
    // The last two entries became records without content, which keeps the count at ten.
    EXPECT_FALSE(entries[8]->isFilled());
    EXPECT_FALSE(entries[9]->isFilled());
}

TEST_F(BrokenAnswersTest, LiveElementsSearchAndSeriesWithWrongTypes) {
    auto live = LiveElementDO::createArrayFrom(test::jsonAnswer("broken-live-elements.json"));
    ASSERT_EQ(live.size(), 6u);
    EXPECT_EQ(live[0]->creators().size(), 0u);  // a text where the list belongs
    EXPECT_FALSE(live[0]->isMusic());
    EXPECT_EQ(live[0]->startTimeNSDate(), base::Date(0));
    // The creators are not converted to a record class, so their number does not depend on what
    // kind of values they are.
    EXPECT_EQ(live[2]->creators().size(), 3u);  // elements stay as sent
    EXPECT_FALSE(live[3]->isFilled());
    // Neither record has anything to compare, and that counts as equal.
    EXPECT_TRUE(live[3]->isEqualTo(live[4]));  // two unfilled records

    auto search = SearchResponseDO::createFromDictionary(test::jsonAnswer("broken-search.json"));
    EXPECT_EQ(search->success(), std::nullopt);
    EXPECT_FALSE(search->metadata()->isFilled());
    EXPECT_FALSE(search->exception()->isFilled());
    auto hits = search->hits();
    ASSERT_EQ(hits.size(), 6u);
    EXPECT_FALSE(hits[0]->isSeries());
    EXPECT_FALSE(hits[0]->hit()->isFilled());
    auto hit = hits[1]->hit();
    EXPECT_FALSE(hit->searchCategory()->isFilled());  // a text where the category belongs
    EXPECT_EQ(hit->subjects().size(), 0u);
    EXPECT_EQ(hits[1]->highlights()->indexPointTitles().size(), 0u);
    // A null hit stays null, whereas the wrong type in the first hit gave an unfilled record.
    // Callers have to expect both.
    EXPECT_EQ(hits[2]->hit(), nullptr);
    EXPECT_EQ(hits[3]->hit()->indexPoints().size(), 1u);

    auto series = SeriesDO::createArrayFrom(test::jsonAnswer("broken-series.json"));
    ASSERT_EQ(series.size(), 4u);
    EXPECT_EQ(series[0]->seasons().size(), 0u);
    EXPECT_FALSE(series[0]->mockedFromProgram()->isFilled());
    ASSERT_EQ(series[1]->seasons().size(), 5u);
    auto playable = series[1]->seasonsWithPlayableContent();
    // Of the five seasons just one counts as playable. The others stay in seasons(), among them
    // one whose id cannot be read.
    ASSERT_EQ(playable.size(), 1u);
    EXPECT_EQ(playable[0]->name(), "201503");
    EXPECT_EQ(series[1]->seasons()[2]->seasonId(), std::nullopt);
    EXPECT_TRUE(series[2]->valueForProperty("seasons").isAbsent());
    // An absent list is treated as an empty one, so filtering it needs no check beforehand.
    EXPECT_EQ(series[2]->seasonsWithPlayableContent().size(), 0u);
    EXPECT_EQ(series[2]->mockedFromProgram()->indexPoints().size(), 1u);  // another kind counts as none
}

}  // namespace
}  // namespace radio
