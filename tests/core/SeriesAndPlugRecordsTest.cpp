#include "core/CategoryDO.h"
#include "core/IllustrationDO.h"
#include "core/IndexPointDO.h"
#include "core/PlugDO.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "core/TitleDO.h"
#include "core/TitleTypeDO.h"
#include "core/UrlDO.h"
#include "core/UsageRightsDO.h"
#include "core/WebImageDO.h"

#include "support/JsonAnswers.h"
#include "support/RadioTest.h"

namespace radio {
namespace {

class SeriesAndPlugRecordsTest : public test::RadioTest {};

// Drops the parse status, so the literals have to be valid JSON for a failure to mean anything.
base::Value json(const char* text) { return base::Value::parseJSON(text).value; }

// Reduces seasons to their ids so that one comparison checks count, order and content. A season
// without an id shows as "-", which keeps it apart from one whose id is the empty text.
std::vector<std::string> seasonIds(const std::vector<std::shared_ptr<SeasonDO>>& seasons) {
    std::vector<std::string> out;
    for (auto& s : seasons) out.push_back(s->seasonId().value_or("-"));
    return out;
}

TEST_F(SeriesAndPlugRecordsTest, DecodesASeriesWithItsSeasons) {
    auto series = SeriesDO::createFromDictionary(test::jsonAnswer("series.json"));
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(series->seriesId(), "ukeslutt");
    EXPECT_EQ(series->seriesDescription(), "Ukas samtaler om vær, vind og det som skjedde.");
    EXPECT_EQ(series->seasonDisplayType(), 2);
    EXPECT_EQ(series->categories().size(), 2u);
    EXPECT_EQ(series->category()->categoryId(), "samfunn");
    EXPECT_EQ(series->image()->largestImage()->pixelWidth(), 960);
    // Set only on a series made from a programme, so a decoded series answers null.
    EXPECT_EQ(series->mockedFromProgram(), nullptr);
    EXPECT_EQ(seasonIds(series->seasons()),
              (std::vector<std::string>{"ukeslutt-202612", "ukeslutt-202611", "ukeslutt-201503"}));
    EXPECT_EQ(series->seasons()[0]->name(), "202612");
    // The filter keeps the order of the full list and here drops only the last season,
    // "ukeslutt-201503".
    EXPECT_EQ(seasonIds(series->seasonsWithPlayableContent()),
              (std::vector<std::string>{"ukeslutt-202612", "ukeslutt-202611"}));
}

TEST_F(SeriesAndPlugRecordsTest, PlayableSeasonsReadTheFlagLeniently) {
    // The number 1 and the text "1" both count as yes. The text "no", the number 0 and a missing
    // flag count as no, so five seasons give two.
    auto series = SeriesDO::createFromDictionary(json(R"({"seasons":[
        {"id":"number","hasOnDemandRightsEpisodes":1},{"id":"text","hasOnDemandRightsEpisodes":"1"},
        {"id":"no","hasOnDemandRightsEpisodes":"no"},{"id":"zero","hasOnDemandRightsEpisodes":0},{"id":"none"}]})"));
    EXPECT_EQ(seasonIds(series->seasonsWithPlayableContent()), (std::vector<std::string>{"number", "text"}));
}

TEST_F(SeriesAndPlugRecordsTest, MockSeriesFromAProgramme) {
    auto programme = ProgramDO::createFromDictionary(test::jsonAnswer("programme.json"));
    auto mock = SeriesDO::createMockObjectFromProgram(programme);
    ASSERT_NE(mock, nullptr);
    EXPECT_EQ(mock->title(), "Vinterens første frost");  // the episode title comes first
    EXPECT_EQ(mock->seriesDescription(), "Ukas samtaler om vær, vind og det som skjedde.");
    ASSERT_EQ(mock->seasons().size(), 1u);
    auto season = mock->seasons()[0];
    // The made-up season has an empty id, not an unset one: seasonIds() would show "" for it and
    // not "-".
    EXPECT_EQ(season->seasonId(), "");
    EXPECT_EQ(season->name(), "Vinterens første frost");
    ASSERT_EQ(mock->seasonsWithPlayableContent().size(), 1u);
    // Compares pointers: the filtered list shares the season objects with the full list and does
    // not copy them.
    EXPECT_EQ(mock->seasonsWithPlayableContent()[0], season);
    // The image is written back with its addresses.
    EXPECT_EQ(mock->image()->iconImage()->imageUrl(), "http://127.0.0.1:8080/images/ukeslutt/300.jpg");
    // The programme is written back and rebuilt by its rules: no second leading point.
    auto mocked = mock->mockedFromProgram();
    ASSERT_NE(mocked, nullptr);
    EXPECT_EQ(mocked->programId(), "PROG01004526");
    // Decoding adds a leading point where one is needed. Since this programme has been through the
    // rules twice, a repeated addition would give five points instead of four.
    EXPECT_EQ(mocked->indexPoints().size(), 4u);
    // The date is written out and parsed again on the way, and must come back as the same moment.
    EXPECT_EQ(mocked->usageRights()->availableToNSDate(), base::Date(1798801200));

    auto dictionary = SeriesDO::createMockSeasonFromProgram(programme);
    EXPECT_EQ(dictionary["hasOnDemandRightsEpisodes"], base::Value("1"));
}

TEST_F(SeriesAndPlugRecordsTest, MockSeriesFromABareProgramme) {
    // Only a title is present. With no episode title to prefer, the plain title is used for both
    // the series and its season, and the missing description becomes an empty text.
    auto programme = ProgramDO::createFromDictionary(json(R"({"title":"Dagsnytt"})"));
    auto mock = SeriesDO::createMockObjectFromProgram(programme);
    ASSERT_NE(mock, nullptr);
    EXPECT_EQ(mock->image(), nullptr);
    EXPECT_EQ(mock->title(), "Dagsnytt");
    EXPECT_EQ(mock->seriesDescription(), "");
    EXPECT_EQ(mock->seasons().at(0)->name(), "Dagsnytt");
    EXPECT_EQ(mock->seasons().at(0)->seasonId(), "");
    EXPECT_EQ(mock->mockedFromProgram()->title(), "Dagsnytt");
    // No programme gives no series, rather than an empty one.
    EXPECT_EQ(SeriesDO::createMockObjectFromProgram(nullptr), nullptr);
}

TEST_F(SeriesAndPlugRecordsTest, DecodesPlugs) {
    // Takes the whole JSON array and gives one record for each of its two plugs.
    auto plugs = PlugDO::createArrayFrom(test::jsonAnswer("plugs.json"));
    ASSERT_EQ(plugs.size(), 2u);
    auto& plug = plugs[0];
    EXPECT_EQ(plug->dataId(), "plug-1");
    EXPECT_EQ(plug->plugDescription(), "Ukas samtaler om vær og vind");
    EXPECT_EQ(plug->kickerTitle(), "Lørdag");
    EXPECT_EQ(plug->otherTitles().at(0)->type()->type(), "Kicker");
    ASSERT_EQ(plug->promoLinks().size(), 2u);
    EXPECT_EQ(plug->promoLinks()[1]->url(), "http://127.0.0.1:8080/programs/PROG01004526");
    EXPECT_EQ(plug->promoLinks()[1]->type(), "program");
    EXPECT_EQ(plug->usageRights()->availableFromNSDate(), base::Date(1795604400));
    EXPECT_EQ(plug->image()->defaultSizedImage()->imageUrl(), "http://127.0.0.1:8080/images/ukeslutt/600.jpg");
    EXPECT_EQ(plug->startPoint(), "PT2M");

    // The second plug lacks the optional parts: the single record is null, while the lists are
    // empty and can be looped over without a check.
    EXPECT_EQ(plugs[1]->image(), nullptr);
    EXPECT_EQ(plugs[1]->promoLinks().size(), 0u);
    EXPECT_EQ(plugs[1]->otherTitles().size(), 0u);
}

}  // namespace
}  // namespace radio
