/*
 * Checks the programme and media element records and the smaller records nested in them. Both are
 * built from a dictionary by createFromDictionary, which also applies rules to the list of index
 * points: a "Fra start" point is put in front when the first one starts late, and a single point
 * is made when there are none. These rules write into the dictionary passed in, so tests that
 * reuse input copy it first or check the change itself. Other tests cover lookups by offset,
 * fallback texts, the choice of images by width, computed dates and the difference between a
 * missing list and a null one.
 */
#include "core/AudioDownloadableAssetDO.h"
#include "core/AudioDownloadableDO.h"
#include "core/BitrateInfoDO.h"
#include "core/CategoryDO.h"
#include "core/ContributorDO.h"
#include "core/ConvivaStatisticsDO.h"
#include "core/CropInfoDO.h"
#include "core/DownloadRightsDO.h"
#include "core/DownloadableDO.h"
#include "core/IllustrationDO.h"
#include "core/ImageInfoDO.h"
#include "core/IndexPointDO.h"
#include "core/LegalAgeDO.h"
#include "core/MediaAnalyticsDO.h"
#include "core/MediaAssetDO.h"
#include "core/MediaAssetsOnDemandDO.h"
#include "core/MediaElementDO.h"
#include "core/ProgramDO.h"
#include "core/ProgramTransmissionDO.h"
#include "core/ScoresStatisticsDO.h"
#include "core/ShortIndexPointDO.h"
#include "core/TitleDO.h"
#include "core/TitleTypeDO.h"
#include "core/UsageRightsDO.h"
#include "core/WebImageDO.h"

#include "support/JsonAnswers.h"
#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

class ProgrammeRecordsTest : public test::RadioTest {};

base::Value json(const char* text) { return base::Value::parseJSON(text).value; }

// Works for the points of programmes and of media elements alike. A point without a start becomes
// "-", so one comparison checks count, order and values together.
template <class Point>
std::vector<std::string> startPoints(const std::vector<std::shared_ptr<Point>>& points) {
    std::vector<std::string> out;
    for (auto& p : points) out.push_back(p->startPoint().value_or("-"));
    return out;
}

TEST_F(ProgrammeRecordsTest, DecodesAProgrammeAnswer) {
    auto p = ProgramDO::createFromDictionary(test::jsonAnswer("programme.json"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->programId(), "PROG01004526");
    EXPECT_EQ(p->programDescription(), "Ukas samtaler om vær, vind og det som skjedde.");
    EXPECT_EQ(p->seriesTitle(), "Ukeslutt");
    EXPECT_EQ(p->episodeNumber(), 48);
    EXPECT_EQ(p->seasonDisplayType(), 2);
    EXPECT_EQ(p->isInLiveBuffer(), false);
    EXPECT_TRUE(p->liveBufferTransmissionChannel().isAbsent());  // null

    ASSERT_EQ(p->otherTitles().size(), 1u);
    EXPECT_EQ(p->otherTitles()[0]->type()->type(), "EpisodeTitle");
    EXPECT_EQ(p->otherTitles()[0]->value(), "Vinterens første frost");
    ASSERT_EQ(p->contributors().size(), 1u);
    EXPECT_EQ(p->contributors()[0]->familyName(), "Nordmann");
    EXPECT_EQ(p->programAndIndexPointsContributors().at(0)->role(), "Programleder");
    // Subjects stay a plain JSON list of texts, so they are compared as a value and not as
    // records.
    EXPECT_EQ(p->subjectList(), json(R"(["Samfunn","Natur"])"));
    EXPECT_EQ(p->categories().at(0)->categoryId(), "samfunn");
    EXPECT_EQ(p->category()->isRadioCategory(), true);
    EXPECT_EQ(p->legalAge()->legalAgeId(), "A");
    EXPECT_EQ(p->mediaAssetsOnDemand().at(0)->hlsUrl(), "http://127.0.0.1:8080/ondemand/PROG01004526/master.m3u8");
    EXPECT_EQ(p->mediaAssetsOnDemand().at(0)->bitrates().size(), 2u);
    EXPECT_EQ(p->image()->imageInfo()->cropInfo()->y(), 12);
    EXPECT_EQ(p->firstTimeTransmitted()->channelId(), "yox1");
    EXPECT_EQ(p->nextPlannedTransmissions().size(), 1u);
    // Having no last transmission gives a null record, so callers must check before reading its
    // dates.
    EXPECT_EQ(p->lastTimeTransmitted(), nullptr);

    // The first point starts at 2 min, so a "Fra start" point leads.
    auto points = p->indexPoints();
    // Three points come from the answer, at 2 min, 15 min 30 s and 48 min, and one is put in front
    // of them.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0]->title(), "Fra start");
    EXPECT_EQ(points[0]->startPoint(), "PT0M00S");
    EXPECT_EQ(points[1]->indexPointId(), "ip-1");
    EXPECT_EQ(points[1]->indexPointDescription(), "Frosten kom tidlig");
    EXPECT_EQ(points[1]->contributors().at(0)->name(), "Ola Nordmann");
}

// The records keep the dates as texts and turn them into dates when asked. Expected values are
// seconds since 1970.
TEST_F(ProgrammeRecordsTest, ComputedDatesReadTheJsonDateTexts) {
    auto p = ProgramDO::createFromDictionary(test::jsonAnswer("programme.json"));
    EXPECT_EQ(p->usageRights()->availableFromNSDate(), base::Date(1795604400));
    EXPECT_EQ(p->usageRights()->availableToNSDate(), base::Date(1798801200));
    EXPECT_EQ(p->downloadRights()->availableFromNSDate(), base::Date(1795604400));
    EXPECT_EQ(p->downloadRights()->availableToNSDate(), base::Date(1798801200));
    EXPECT_EQ(p->firstTimeTransmitted()->publicationNSDate(), base::Date(1795860000));
    // Five seconds after the publication date above, which shows that the two dates are read from
    // separate fields.
    EXPECT_EQ(p->firstTimeTransmitted()->actualTransmissionNSDate(), base::Date(1795860005));
    // A null date text reads as 1970, as the date reader gives for no text.
    EXPECT_EQ(p->nextPlannedTransmissions().at(0)->actualTransmissionNSDate(), base::Date(0));
}

TEST_F(ProgrammeRecordsTest, LeadingPointOnlyWhenTheFirstPointStartsLaterThanOneSecond) {
    struct Case {
        const char* firstStart;
        bool leads;
    };
    // The first start must be more than one second: 2 min and 2 s lead, 1 s, 0.5 s and 0 s do not.
    // "PT2M#part2" begins like a late start but gets no leading point, and neither does a point
    // with no start.
    const std::vector<Case> cases = {{"PT2M", true},    {"PT2S", true},        {"PT1S", false}, {"PT0S", false},
                                     {"PT0.5S", false}, {"PT2M#part2", false}, {nullptr, false}};
    test::forEachRow(cases, [&](const Case& c) {
        SCOPED_TRACE(c.firstStart ? c.firstStart : "no start point");
        auto point = base::Value::dictionary();
        point.set("title", "Første");
        // With no start in the row the key is left out, which is not the same input as a null.
        if (c.firstStart) point.set("startPoint", c.firstStart);
        auto points = base::Value::array();
        points.append(point);

        auto programme = base::Value::dictionary();
        // Decoding rewrites its input, so each record gets its own copy of the points. With a
        // shared list, the media element could be handed one that already leads with "Fra start",
        // and its own rule would go untested.
        programme.set("indexPoints", points.deepCopy());
        auto p = ProgramDO::createFromDictionary(programme);
        ASSERT_EQ(p->indexPoints().size(), c.leads ? 2u : 1u);
        EXPECT_EQ(p->indexPoints()[0]->title(), c.leads ? "Fra start" : "Første");

        // The same rule has to hold for the media element, whose points lie under a different key.
        auto element = base::Value::dictionary();
        element.set("shortIndexPoints", points.deepCopy());
        auto m = MediaElementDO::createFromDictionary(element);
        ASSERT_EQ(m->shortIndexPoints().size(), c.leads ? 2u : 1u);
        EXPECT_EQ(m->shortIndexPoints()[0]->title(), c.leads ? "Fra start" : "Første");
        if (c.leads) {
            EXPECT_EQ(m->shortIndexPoints()[0]->startPoint(), "PT0M00S");
        }
    });
}

TEST_F(ProgrammeRecordsTest, NoIndexPointsGivesOneFromTheTitle) {
    struct Case {
        const char* json;
        std::optional<std::string> programmeTitle;  // of the programme's single point
        std::string elementTitle;                   // of the media element's single point
    };
    // The programme takes "title" whenever the key is there, and otherwise "originalTitle". The
    // media element looks at "title" alone and falls back to "Fra start": with only "Dagsnytt 18"
    // as original title, the programme's point bears that name and the element's does not.
    const std::vector<Case> cases = {
        {R"({"title":"Dagsnytt","originalTitle":"Dagsnytt 18"})", "Dagsnytt", "Dagsnytt"},
        {R"({"originalTitle":"Dagsnytt 18","indexPoints":null})", "Dagsnytt 18", "Fra start"},
        // A null title is a title, of no value.
        {R"({"title":null,"originalTitle":"Dagsnytt 18","indexPoints":[],"shortIndexPoints":[]})", std::nullopt,
         "Fra start"},
        // Neither title: the point simply has none, and nothing fails.
        {R"({})", std::nullopt, "Fra start"},
    };
    test::forEachRow(cases, [&](const Case& c) {
        SCOPED_TRACE(c.json);
        auto p = ProgramDO::createFromDictionary(json(c.json));
        auto points = p->indexPoints();
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0]->startPoint(), "PT0M00S");
        EXPECT_EQ(points[0]->title(), c.programmeTitle);
        // The single point uses the programme's title as its description too, so both are absent
        // together.
        EXPECT_EQ(points[0]->indexPointDescription(), c.programmeTitle);

        auto m = MediaElementDO::createFromDictionary(json(c.json));
        ASSERT_EQ(m->shortIndexPoints().size(), 1u);
        EXPECT_EQ(m->shortIndexPoints()[0]->startPoint(), "PT0M00S");
        EXPECT_EQ(m->shortIndexPoints()[0]->title(), c.elementTitle);
    });
}

TEST_F(ProgrammeRecordsTest, RulesRewriteTheInputAndNeverAddASecondLeadingPoint) {
    auto input = test::jsonAnswer("programme.json");
    // The first decode turns the three points of the input into four. The second then meets a
    // first point at PT0M00S, which is not later than one second, and adds nothing.
    auto first = ProgramDO::createFromDictionary(input);
    EXPECT_EQ(input["indexPoints"].size(), 4u);  // the caller's dictionary was normalised
    auto again = ProgramDO::createFromDictionary(input);
    EXPECT_EQ(again->indexPoints().size(), 4u);
    // A copy must not gain a point either: the four starts have to come out unchanged and in
    // order.
    auto copy = std::static_pointer_cast<ProgramDO>(first->deepCopy());
    EXPECT_EQ(startPoints(copy->indexPoints()), (std::vector<std::string>{"PT0M00S", "PT2M", "PT15M30S", "PT48M"}));

    // One point at 3 min becomes two in the element, and copying it must leave two.
    auto element = MediaElementDO::createFromDictionary(json(R"({"shortIndexPoints":[{"startPoint":"PT3M"}]})"));
    auto elementCopy = std::static_pointer_cast<MediaElementDO>(element->deepCopy());
    EXPECT_EQ(startPoints(elementCopy->shortIndexPoints()), (std::vector<std::string>{"PT0M00S", "PT3M"}));
}

TEST_F(ProgrammeRecordsTest, IndexPointForOffsetIsTheLastPointStartingStrictlyBefore) {
    const char* points = R"([{"title":"a","startPoint":"PT0S"},{"title":"b","startPoint":"PT1M"},
                             {"title":"c","startPoint":"PT2M"}])";
    auto p = ProgramDO::createFromDictionary(json((std::string(R"({"indexPoints":)") + points + "}").c_str()));
    auto m =
        MediaElementDO::createFromDictionary(json((std::string(R"({"shortIndexPoints":)") + points + "}").c_str()));
    struct Case {
        long long offset;
        const char* title;
    };
    // A point counts only when it starts before the offset, not at it. At 60 the answer is still
    // "a", because "b" starts at exactly 60; at 61 it is "b". At 0 nothing has started before, so
    // there is no point. Past the last start, "c" stays the answer however large the offset is.
    const std::vector<Case> cases = {{0, nullptr}, {1, "a"}, {60, "a"}, {61, "b"}, {120, "b"}, {121, "c"}, {9999, "c"}};
    test::forEachRow(cases, [&](const Case& c) {
        SCOPED_TRACE(c.offset);
        auto ip = p->indexPointForOffset(c.offset);
        auto sp = m->indexPointForOffset(c.offset);
        if (!c.title) {
            EXPECT_EQ(ip, nullptr);
            EXPECT_EQ(sp, nullptr);
            // Leaves this row only; going on would read titles through null pointers.
            return;
        }
        // These stop the row and not the whole test, since they return from the function called
        // for each row.
        ASSERT_NE(ip, nullptr);
        ASSERT_NE(sp, nullptr);
        EXPECT_EQ(ip->title(), c.title);
        EXPECT_EQ(sp->title(), c.title);
    });
    // The leading "Fra start" point of the fixture answers from the first second on.
    auto fixture = ProgramDO::createFromDictionary(test::jsonAnswer("programme.json"));
    // The put-in point starts at 0 and the next at 120 s, so 1 falls to the first and 121 to the
    // second.
    EXPECT_EQ(fixture->indexPointForOffset(1)->title(), "Fra start");
    EXPECT_EQ(fixture->indexPointForOffset(121)->title(), "Været");
}

TEST_F(ProgrammeRecordsTest, FallbacksAndDownloadableContent) {
    struct Case {
        const char* json;
        std::string description;
        std::string title;
        bool downloadable;
    };
    // An empty text counts as missing, so "" gives way to the long description or to the title.
    // When every candidate is empty the result is an empty text. Downloading needs hasRightsNow to
    // be a real true: the text "1" does not count, and neither does a programme with no rights
    // record.
    for (auto c : std::vector<Case>{
             {R"({"shortDescription":"kort","longDescription":"lang","episodeTitle":"ep","title":"t",
                  "downloadRights":{"hasRightsNow":true}})",
              "kort", "ep", true},
             {R"({"shortDescription":"","longDescription":"lang","episodeTitle":"","title":"t",
                  "downloadRights":{"hasRightsNow":false}})",
              "lang", "t", false},
             {R"({"longDescription":"","title":""})", "", "", false},
             // Another type than a text counts as no text.
             {R"({"shortDescription":5,"longDescription":"lang","episodeTitle":["x"],"title":"t",
                  "downloadRights":{"hasRightsNow":"1"}})",
              "lang", "t", false},
         }) {
        SCOPED_TRACE(c.json);
        auto p = ProgramDO::createFromDictionary(json(c.json));
        EXPECT_EQ(p->descriptionWithFallback(), c.description);
        EXPECT_EQ(p->titleWithFallback(), c.title);
        EXPECT_EQ(p->hasDownloadableContent(), c.downloadable);
    }
}

TEST_F(ProgrammeRecordsTest, IllustrationChoosesImagesByWidth) {
    // Builds an illustration from a list of images alone, so each case shows just the widths that
    // matter.
    auto widths = [](const char* webImages) {
        return IllustrationDO::createFromDictionary(json((std::string(R"({"webImages":)") + webImages + "}").c_str()));
    };
    // Turns a missing image into a missing address, so a wrong null fails the comparison and does
    // not break the test.
    auto urlOf = [](const std::shared_ptr<WebImageDO>& image) { return image ? image->imageUrl() : std::nullopt; };

    // Of 300, 600 and 960, the icon is the narrowest, the default size is the middle one and the
    // largest is the widest.
    auto three = widths(R"([{"pixelWidth":300,"imageUrl":"s"},{"pixelWidth":600,"imageUrl":"m"},
                            {"pixelWidth":960,"imageUrl":"l"}])");
    EXPECT_EQ(urlOf(three->largestImage()), "l");
    EXPECT_EQ(urlOf(three->iconImage()), "s");
    EXPECT_EQ(urlOf(three->defaultSizedImage()), "m");

    // A single image has to serve all three uses, however wide it is.
    auto one = widths(R"([{"pixelWidth":1200,"imageUrl":"xl"}])");
    EXPECT_EQ(urlOf(one->largestImage()), "xl");
    EXPECT_EQ(urlOf(one->iconImage()), "xl");
    EXPECT_EQ(urlOf(one->defaultSizedImage()), "xl");

    auto none = widths("[]");
    EXPECT_EQ(none->largestImage(), nullptr);
    EXPECT_EQ(none->iconImage(), nullptr);
    EXPECT_EQ(none->defaultSizedImage(), nullptr);

    // 600 and 600.0 are the same width, and on a tie the earlier image wins, for the default size
    // and the largest alike.
    auto twins = widths(R"([{"pixelWidth":600,"imageUrl":"first"},{"pixelWidth":600.0,"imageUrl":"second"}])");
    EXPECT_EQ(urlOf(twins->defaultSizedImage()), "first");
    EXPECT_EQ(urlOf(twins->largestImage()), "first");

    // The address is read from the source and survives writing back.
    auto nullUrl = WebImageDO::createFromDictionary(json(R"({"pixelWidth":300,"imageUrl":null})"));
    EXPECT_EQ(nullUrl->imageUrl(), std::nullopt);
    // A null address is left out when writing back; it is not written as null.
    EXPECT_FALSE(nullUrl->toDictionary().contains("imageUrl"));
    auto copy = std::static_pointer_cast<IllustrationDO>(three->deepCopy());
    EXPECT_EQ(urlOf(copy->largestImage()), "l");
}

TEST_F(ProgrammeRecordsTest, DecodesAChannelMediaElement) {
    auto m = MediaElementDO::createFromDictionary(test::jsonAnswer("media-element-channel.json"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->elementId(), "yox1");
    EXPECT_EQ(m->elementDescription(), "Direkte fra Yox 1");
    EXPECT_EQ(m->isLive(), true);
    EXPECT_EQ(m->mediaUrl(), "http://127.0.0.1:8080/live/yox1/master.m3u8");
    EXPECT_EQ(m->mediaAssets().at(0)->url(), m->mediaUrl());
    EXPECT_EQ(m->image()->imageId(), "img-yox1");
    // This image has no crop data, which gives a null record; the programme's image above does
    // have it.
    EXPECT_EQ(m->image()->cropInfo(), nullptr);
    EXPECT_EQ(m->images()->defaultSizedImage()->imageUrl(), "http://127.0.0.1:8080/images/channels/yox1/600.png");
    EXPECT_EQ(m->bitrateInfo()->maxIndex(), 3);
    EXPECT_EQ(m->scoresStatistics()->measurementStream(), "live/yox1");
    EXPECT_EQ(m->mediaAnalytics()->deliveryType(), "Live");
    EXPECT_EQ(m->convivialStatistics().at(0)->contentID(), "yox1");
    EXPECT_EQ(m->convivialStatistics().at(0)->isLive(), true);
    EXPECT_EQ(m->mediaAnalyticsBeacon(), "http://127.0.0.1:8080/beacon/yox1");
    EXPECT_EQ(m->legalAge(), "A");  // a plain text here, unlike the programme's record
    EXPECT_EQ(m->downloadRights(), nullptr);
    // A missing list gives an empty array, a null one nil.
    EXPECT_TRUE(m->valueForProperty("downloadables").isArray());
    // The list accessor shows only that there is nothing in it. valueForProperty shows what is
    // stored, and that is what tells a missing list from a null one.
    EXPECT_EQ(m->downloadables().size(), 0u);
    auto nulled = MediaElementDO::createFromDictionary(json(R"({"downloadables":null})"));
    EXPECT_TRUE(nulled->valueForProperty("downloadables").isAbsent());
    // The live element has no short index points: one from its title.
    ASSERT_EQ(m->shortIndexPoints().size(), 1u);
    EXPECT_EQ(m->shortIndexPoints()[0]->title(), "Yox 1");
}

TEST_F(ProgrammeRecordsTest, DecodesAnOnDemandMediaElement) {
    auto m = MediaElementDO::createFromDictionary(test::jsonAnswer("media-element-ondemand.json"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->isLive(), false);
    EXPECT_EQ(m->seriesId(), "ukeslutt");
    EXPECT_EQ(m->duration(), "PT55M30S");
    ASSERT_EQ(m->downloadables().size(), 1u);
    // The address lies three records down: the downloadable holds an audio record, which holds the
    // asset.
    auto asset = m->downloadables()[0]->audioDownloadable()->asset();
    EXPECT_EQ(asset->url(), "http://127.0.0.1:8080/download/PROG01004526.mp3");
    EXPECT_EQ(asset->mimeType(), "audio/mpeg");
    EXPECT_EQ(asset->bitrate(), 128);
    EXPECT_EQ(m->usageRights()->availableToNSDate(), base::Date(1798801200));
    // The first point starts at 0.5 s: no leading point.
    EXPECT_EQ(startPoints(m->shortIndexPoints()), (std::vector<std::string>{"PT0.5S", "PT15M30S", "PT48M"}));
    // Half a second is before offset 1, so the first point already answers there although it does
    // not start at zero.
    EXPECT_EQ(m->indexPointForOffset(1)->title(), "Åpning");
    // The downloadable's key is "Audio", capital A.
    EXPECT_TRUE(m->downloadables()[0]->baseDictionary().contains("Audio"));
    // The property has another name than its key, and the dictionary must carry the key alone, or
    // the answer's own spelling would be lost.
    EXPECT_FALSE(m->downloadables()[0]->baseDictionary().contains("audioDownloadable"));
}

TEST_F(ProgrammeRecordsTest, ProgrammeContributorsAreNeverNil) {
    // Null and missing are both tried, because contributors must end up as an array either way and
    // callers can loop over them unchecked.
    for (const char* text : {R"({"contributors":null})", R"({})"}) {
        auto p = ProgramDO::createFromDictionary(json(text));
        EXPECT_TRUE(p->valueForProperty("contributors").isArray()) << text;
        EXPECT_EQ(p->contributors().size(), 0u);
    }
    // Other lists keep the base's rule: null stays nil.
    auto p = ProgramDO::createFromDictionary(json(R"({"categories":null})"));
    EXPECT_TRUE(p->valueForProperty("categories").isAbsent());
}

}  // namespace
}  // namespace radio
