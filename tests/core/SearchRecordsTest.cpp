/*
 * Decodes search, autocomplete and error answers into record objects and checks the rules applied
 * on the way. Answers come from JSON files or short inline literals, go through
 * createFromDictionary() and are read back through typed accessors, or through valueForProperty()
 * where the stored value itself matters. The main subject is the search hit, which also follows
 * the programme rules: one source entry can fill two properties, index points are made up when
 * there are none, and null or missing lists come out empty. The autocomplete result sends its
 * source through those same rules.
 */
#include "core/AutocompleteResponseDO.h"
#include "core/AutocompleteResultDO.h"
#include "core/CategoryDO.h"
#include "core/ExceptionDO.h"
#include "core/IndexPointDO.h"
#include "core/ResponseHitDO.h"
#include "core/SearchCategoryDO.h"
#include "core/SearchHitHighLightDO.h"
#include "core/SearchMetaDataDO.h"
#include "core/SearchParametersDO.h"
#include "core/SearchResponseDO.h"
#include "core/SearchResponseHitsDO.h"

#include "support/JsonAnswers.h"
#include "support/RadioTest.h"

namespace radio {
namespace {

class SearchRecordsTest : public test::RadioTest {};

// Takes the value out of the parse result without looking at its status, so a mistyped literal
// shows up only as failed expectations later in the test.
base::Value json(const char* text) { return base::Value::parseJSON(text).value; }

TEST_F(SearchRecordsTest, DecodesASearchAnswer) {
    auto answer = SearchResponseDO::createFromDictionary(test::jsonAnswer("search.json"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->success(), true);
    // An answer holds either metadata or an exception in these samples. The service error test
    // below expects the opposite pair.
    EXPECT_EQ(answer->exception(), nullptr);
    EXPECT_EQ(answer->metadata()->totalHits(), 2);
    EXPECT_EQ(answer->metadata()->searchParams()["q"], base::Value("frost"));
    EXPECT_EQ(answer->suggests().size(), 2u);
    auto hits = answer->hits();
    // ASSERT rather than EXPECT, because the elements are indexed next and a shorter list would be
    // read past its end.
    ASSERT_EQ(hits.size(), 2u);

    auto& series = hits[0];
    EXPECT_TRUE(series->isSeries());
    EXPECT_FALSE(series->isEpisode());
    auto seriesHit = series->hit();
    // "id" and "description" fill both the hit's and the programme's properties.
    EXPECT_EQ(seriesHit->elementId(), "ukeslutt");
    EXPECT_EQ(seriesHit->programId(), "ukeslutt");
    EXPECT_EQ(seriesHit->hitDescription(), "Ukas samtaler om vær og vind");
    EXPECT_EQ(seriesHit->programDescription(), seriesHit->hitDescription());
    // A separate field from the type that isSeries() reads: "Series" is fine here, while
    // isSeries() accepts only "serie", as the HitTypes cases show.
    EXPECT_EQ(seriesHit->dollarType(), "Series");
    EXPECT_EQ(seriesHit->searchCategory()->title(), "Samfunn");
    EXPECT_EQ(seriesHit->searchCategory()->sourceMedium(), "2");
    // Without index points: one from the title.
    ASSERT_EQ(seriesHit->indexPoints().size(), 1u);
    EXPECT_EQ(seriesHit->indexPoints()[0]->title(), "Ukeslutt");
    // One highlight has descriptions but no index point titles, so a missing entry gives an empty
    // list on its own and does not empty the other.
    EXPECT_EQ(series->highlights()->highLightDescriptions().size(), 1u);
    EXPECT_EQ(series->highlights()->indexPointTitles().size(), 0u);

    auto& episode = hits[1];
    EXPECT_TRUE(episode->isEpisode());
    auto hit = episode->hit();
    // Episode number and total joined by a colon: episode 48 of 52.
    EXPECT_EQ(hit->episodeNumberWithTotal(), "48:52");
    EXPECT_EQ(hit->hosts(), "Kari Nordmann");
    // "category" is both the search category and the programme's category.
    EXPECT_EQ(hit->searchCategory()->searchCategoryId(), "samfunn");
    EXPECT_EQ(hit->category()->displayValue(), "Samfunn");
    // Other titles stay texts; null and missing lists are empty.
    EXPECT_EQ(hit->valueForProperty("otherTitles"), json(R"(["Vinterens første frost","Ukeslutt 48"])"));
    EXPECT_TRUE(hit->subjects().isArray());
    EXPECT_EQ(hit->subjects().size(), 0u);
    EXPECT_EQ(hit->mentionedList().size(), 0u);
    EXPECT_EQ(hit->contributors().size(), 0u);
    EXPECT_TRUE(hit->baseDictionary()["searchCategory"].isArray());  // only the source keeps this entry
    // The programme rules normalise the points.
    auto points = hit->indexPoints();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0]->title(), "Fra start");
    // 200 is an offset into the programme, not a position in the list, which has only three
    // points.
    EXPECT_EQ(hit->indexPointForOffset(200)->title(), "Været");
    // A dotted key is one plain key.
    EXPECT_EQ(episode->highlights()->indexPointTitles(), json(R"(["Været og <em>frosten</em>"])"));
}

// The type is matched exactly and with case: "serie" and "episode" are the accepted words.
// "series" and "Serie" match neither, so both answers can be false for one hit and code must not
// treat "not a series" as "an episode".
TEST_F(SearchRecordsTest, HitTypes) {
    struct Case {
        const char* type;
        bool series;
        bool episode;
    };
    for (auto c : std::vector<Case>{
             {"serie", true, false}, {"episode", false, true}, {"series", false, false}, {"Serie", false, false}}) {
        auto d = base::Value::dictionary();
        d.set("type", c.type);
        auto hit = SearchResponseHitsDO::createFromDictionary(d);
        EXPECT_EQ(hit->isSeries(), c.series) << c.type;
        EXPECT_EQ(hit->isEpisode(), c.episode) << c.type;
    }
}

TEST_F(SearchRecordsTest, HighlightsReadOnlyTheDottedKey) {
    // The same words as nested dictionaries must not be found. A lookup that splits the key at its
    // dots would return the one nested title here and miss the two in the flat form below.
    auto nested =
        SearchHitHighLightDO::createFromDictionary(json(R"({"indexPoints":{"title":{"standard":["nestet"]}}})"));
    EXPECT_EQ(nested->indexPointTitles().size(), 0u);
    auto plain = SearchHitHighLightDO::createFromDictionary(json(R"({"indexPoints.title.standard":["a","b"]})"));
    EXPECT_EQ(plain->indexPointTitles().size(), 2u);
}

TEST_F(SearchRecordsTest, HitWithoutAnyTitleGetsAnUntitledPoint) {
    // Only an id is given, which is enough for a record. The index point is still added, starting
    // at zero, and its title stays unset instead of becoming an empty text.
    auto hit = ResponseHitDO::createFromDictionary(json(R"({"id":"x"})"));
    ASSERT_NE(hit, nullptr);
    ASSERT_EQ(hit->indexPoints().size(), 1u);
    EXPECT_EQ(hit->indexPoints()[0]->startPoint(), "PT0M00S");
    EXPECT_EQ(hit->indexPoints()[0]->title(), std::nullopt);
    // A missing category gives a null pointer, so callers have to check before reading its title.
    EXPECT_EQ(hit->searchCategory(), nullptr);
}

TEST_F(SearchRecordsTest, DecodesAnAutocompleteAnswer) {
    auto answer = AutocompleteResponseDO::createFromDictionary(test::jsonAnswer("autocomplete.json"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->searchTerm(), "fro");
    EXPECT_EQ(answer->includeHighlights(), false);
    ASSERT_EQ(answer->result().size(), 1u);
    auto result = answer->result()[0];
    EXPECT_EQ(result->resultId(), "PROG01004526");
    EXPECT_EQ(result->index(), "radio-2026");
    EXPECT_EQ(result->type(), "program");
    EXPECT_EQ(result->version(), "3");
    EXPECT_EQ(result->underscoreScore(), 4.25);
    // Both score properties must carry the same number from the answer.
    EXPECT_EQ(result->score(), 4.25);
    EXPECT_EQ(result->highlights().size(), 1u);
    EXPECT_TRUE(result->highlight().isDictionary());
    // Absent is its own state, different from an empty dictionary. The highlight just above is
    // present and is a dictionary.
    EXPECT_TRUE(result->explanation().isAbsent());
    // The source goes through the search-hit rules.
    auto source = result->source();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->elementId(), "PROG01004526");
    EXPECT_EQ(source->subjects().size(), 0u);
    ASSERT_EQ(source->indexPoints().size(), 1u);
    EXPECT_EQ(source->indexPoints()[0]->title(), "Vinterens første frost");
}

TEST_F(SearchRecordsTest, DecodesAServiceError) {
    // A service error has the same outer shape as a search answer and is decoded by the same
    // class, so the caller gets a record with success false and not a null pointer.
    auto answer = SearchResponseDO::createFromDictionary(test::jsonAnswer("service-error.json"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->success(), false);
    EXPECT_EQ(answer->errorMessage(), "Søket kunne ikke utføres");
    EXPECT_EQ(answer->metadata(), nullptr);
    // Asking for the stored value tells a list that was not set apart from an empty one, which a
    // size check could not do.
    EXPECT_TRUE(answer->valueForProperty("hits").isAbsent());
    auto e = answer->exception();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->exceptionClassName(), "System.TimeoutException");
    EXPECT_EQ(e->message(), "The search index did not answer in time");
    // Negative, so the field has to be decoded as a signed number.
    EXPECT_EQ(e->hResult(), -2146233083);
    EXPECT_EQ(e->remoteStackIndex(), 0);
    EXPECT_EQ(e->source(), "Search");
    // Unset, not an empty text.
    EXPECT_EQ(e->innerException(), std::nullopt);
}

// Page numbers and switches arrive as text and stay text: "2" is not turned into a number, nor
// "true" into a boolean.
TEST_F(SearchRecordsTest, DecodesSearchParameters) {
    auto params = SearchParametersDO::createFromDictionary(
        json(R"({"q":"frost","page":"2","maxResultsPerPage":"25","includeHighlights":"true","medium":"radio",
                 "superFilter":"false","categories":"samfunn"})"));
    EXPECT_EQ(params->q(), "frost");
    EXPECT_EQ(params->page(), "2");
    EXPECT_EQ(params->includeHighlights(), "true");
    EXPECT_EQ(params->categories(), "samfunn");
}

}  // namespace
}  // namespace radio
