/*
 * Checks what the resource services ask of the server and how they map the answer, mostly from one
 * shared table. In rows() each call is paired with its expected path, query and result check;
 * run() starts it and waits for the callbacks, which land in a Calls object. One test walks the
 * table against good answers, another against a refusal with 503. Expected values follow the
 * edition that RuntimeSettings::isYox() reports, so the table serves either one. Two further tests
 * cover ids with special characters and links that are not HTTP.
 */
#include "services/AvailableLettersService.h"
#include "services/CategoriesAPIService.h"
#include "services/EpgForChannelDayAPIService.h"
#include "services/EpisodesAPIService.h"
#include "services/IndexElementsAPIService.h"
#include "services/IndexElementsByCategoryAPIService.h"
#include "services/IndexElementsChannelAPIService.h"
#include "services/LiveelementsAPIService.h"
#include "services/MediaElementsAPIService.h"
#include "services/PlugsAPIService.h"
#include "services/ProgramAPIService.h"
#include "services/RecommendedProgramsAPIService.h"
#include "services/SearchAPIService.h"
#include "services/SearchManager.h"
#include "services/SeriesAPIService.h"

#include "core/AutocompleteResponseDO.h"
#include "core/CategoryDO.h"
#include "core/EpgDO.h"
#include "core/IndexElementDO.h"
#include "core/LetterElementDO.h"
#include "core/LiveElementDO.h"
#include "core/MediaElementDO.h"
#include "core/PlugDO.h"
#include "core/ProgramDO.h"
#include "core/RuntimeSettings.h"
#include "core/SearchResponseDO.h"
#include "core/SeriesDO.h"

#include "net/HttpError.h"

#include "ServiceTestFixture.h"
#include "support/TableRows.h"

#include <functional>
#include <map>

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;
using Query = std::multimap<std::string, std::string>;

class ResourceServicesTest : public test::ServiceTest {
protected:
    // One service call and what it must lead to. The start function gets the Calls object that its
    // callbacks record into, and check sees the value that was passed to success.
    struct Row {
        std::string name;
        std::function<void(const std::shared_ptr<Calls>&)> start;
        // Tells run() what to wait for and the tests whether to expect a closing finally. Set to
        // true for a call without that callback, it would make run() wait until it gave up.
        bool hasFinally;
        std::string path;  // as the server saw it, still escaped
        // A multimap, so that a parameter sent twice differs from one sent once.
        Query query;       // besides "APIKey"
        std::function<void(const base::Value& result)> check;
        bool withKey = true;
    };

    void SetUp() override {
        test::ServiceTest::SetUp();
        // Chooses the answer by path, so that the rows need no setup of their own. The first
        // condition looks for its word anywhere in the path and so takes the one ending in /now as
        // well.
        server.answerOthers([](const TestHttpServer::Request& r) {
            const std::string& p = r.decodedPath;
            if (p.find("/liveelements") != std::string::npos)
                return Answer::json(R"([{"title":"A"},{"title":"B"},{"title":"C"}])");
            if (p == "/mediaelement/two" || p == "/link/element")
                return Answer::json(R"([{"id":"m1","title":"M1"},{"id":"m2","title":"M2"}])");
            if (p == "/mediaelement/one") return Answer::json(R"({"id":"m1","title":"M1"})");
            // The search text chooses the shape of the answer: "many" gets an array of two empty
            // records, any other text a single object.
            if (p == "/search" || p == "/autocomplete")
                return Answer::json(r.param("q") == "many" ? "[{},{}]" : R"({"success":true})");
            // A series path gets a single record, but one with /seasons/ in it falls through to
            // the array at the end, because episodes are expected as a list.
            if (p.rfind("/programs/", 0) == 0 ||
                (p.rfind("/series/", 0) == 0 && p.find("/seasons/") == std::string::npos))
                return Answer::json(R"({"title":"T"})");
            if (p == "/mediaelement/none") return Answer::json("[]");
            return Answer::json(R"([{"title":"X"},{"title":"Y"}])");
        });
    }

    // A call without finally is done at its first callback, one with finally when that is the last
    // recorded. After a failed wait the function still returns what has come so far.
    std::shared_ptr<Calls> run(const Row& row) {
        auto calls = std::make_shared<Calls>();
        row.start(calls);
        EXPECT_TRUE(runUntil([&] {
            return !calls->order.empty() && (!row.hasFinally || calls->order.back() == "finally");
        })) << row.name;
        return calls;
    }

    static Query queryWithoutKey(const TestHttpServer::Request& r) {
        // The parameters are compared decoded, so a row writes %20 as a space. erase() drops all
        // entries of that name at once; the key is checked apart from the rest.
        Query q = r.params;
        q.erase("APIKey");
        return q;
    }

    // Reads the title from the dictionary beneath the mapped record, so it works alike for the
    // different record classes. An element that is not such a record gives "?", which fails the
    // comparison instead of reading through a null pointer.
    static std::vector<std::string> titles(const base::Value& array) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < array.size(); ++i) {
            auto record = array[i].objectAs<OvPropertyMappedObject>();
            out.push_back(record ? record->baseDictionary()["title"].stringValue() : "?");
        }
        return out;
    }

    std::vector<Row> rows() {
        using Strings = std::vector<std::string>;
        // The editions differ in the path of their national channel and in the limits for plugs
        // and recommendations; the rows below choose the expected value by this flag.
        const bool yox = RuntimeSettings::isYox();
        auto titlesAre = [](Strings expected) {
            return [expected](const base::Value& result) { EXPECT_EQ(titles(result), expected); };
        };
        auto two = titlesAre({"X", "Y"});
        // Checks the type before the title: ASSERT_TRUE leaves the inner lambda if success carried
        // something other than a mapped record.
        auto oneRecordTitled = [](std::string title) {
            return [title](const base::Value& result) {
                auto record = result.objectAs<OvPropertyMappedObject>();
                ASSERT_TRUE(record);
                EXPECT_EQ(record->baseDictionary()["title"], base::Value(title));
            };
        };
        // 1 March 2017, 00:30 in Oslo: still 28 February in UTC.
        const base::Date march1 = base::Date(1488324600.0);

        return {
            {"live elements of the national channel",
             [](auto c) {
                 // The server sends A, B, C and the service hands them over in reverse. In the yox
                 // edition the id is replaced in the path, yox1 by yox1_ostlandet; in the other
                 // edition it goes out unchanged.
                 LiveelementsAPIService::fetchLiveElementsForChannelId("yox1", onSuccess(c), onFailure(c),
                                                                       onFinally(c));
             },
             true,
             yox ? "/channels/yox1_ostlandet/liveelements" : "/channels/yox1/liveelements",
             {},
             titlesAre({"C", "B", "A"})},
            {"live elements of the other edition's national channel",
             [](auto c) {
                 // The counterpart of the row above: kalo4 becomes kalo_fyn in the other edition
                 // and stays as it is in yox.
                 LiveelementsAPIService::fetchLiveElementsForChannelId("kalo4", onSuccess(c), onFailure(c),
                                                                       onFinally(c));
             },
             true,
             yox ? "/channels/kalo4/liveelements" : "/channels/kalo_fyn/liveelements",
             {},
             titlesAre({"C", "B", "A"})},
            {"live elements compare ids exactly",
             [](auto c) {
                 // The replacement minds letter case, so YOX1 passes as an ordinary id in either
                 // edition.
                 LiveelementsAPIService::fetchLiveElementsForChannelId("YOX1", onSuccess(c), onFailure(c),
                                                                       onFinally(c));
             },
             true,
             "/channels/YOX1/liveelements",
             {},
             titlesAre({"C", "B", "A"})},
            {"now elements",
             [](auto c) {
                 // This list is reversed as well.
                 LiveelementsAPIService::fetchNowElementsForChannelId("yox3", onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/channels/yox3/liveelements/now",
             {},
             titlesAre({"C", "B", "A"})},
            {"guide of a day",
             [march1](auto c) {
                 // The day asked for is the day in Oslo. The instant is 23:30 on 28 February in
                 // UTC, so a date formatted in UTC would be sent as 2017-02-28 and fail the row.
                 EpgForChannelDayAPIService::fetchEpgForChannel("yox1", march1, onSuccess(c), onFailure(c),
                                                                onFinally(c));
             },
             true,
             "/epg/yox1",
             {{"date", "2017-03-01"}},
             two},
            {"guide of the service's day",
             [](auto c) {
                 // Without a date the parameter is left out entirely instead of being filled with
                 // today's, which leaves the choice of day to the service.
                 EpgForChannelDayAPIService::fetchEpgForChannel("yox1", std::nullopt, onSuccess(c), onFailure(c),
                                                                onFinally(c));
             },
             true,
             "/epg/yox1",
             {},
             two},
            {"media elements as an array",
             [](auto c) {
                 // Naming the callback type picks the overload: ArraySuccess receives a list,
                 // Success a single element.
                 MediaElementsAPIService::fetchMediaElement("two", MediaElementsAPIService::ArraySuccess(onSuccess(c)),
                                                            onFailure(c), onFinally(c));
             },
             true,
             "/mediaelement/two",
             {},
             titlesAre({"M1", "M2"})},
            {"a media element object as an array of one",
             [](auto c) {
                 // The server answers with a bare object here. The array form wraps it, so a
                 // caller that asked for a list gets a list for either shape.
                 MediaElementsAPIService::fetchMediaElement("one", MediaElementsAPIService::ArraySuccess(onSuccess(c)),
                                                            onFailure(c), onFinally(c));
             },
             true,
             "/mediaelement/one",
             {},
             titlesAre({"M1"})},
            {"the first media element",
             [](auto c) {
                 // The answer is the same pair as for the array form, but here M1 is passed on and
                 // M2 dropped.
                 MediaElementsAPIService::fetchMediaElement("two", MediaElementsAPIService::Success(onSuccess(c)),
                                                            onFailure(c));
             },
             false,
             "/mediaelement/two",
             {},
             oneRecordTitled("M1")},
            {"no media element in an empty answer",
             [](auto c) {
                 // An empty list is a success with an absent value and not a failure, so a caller
                 // has to look at the value before using it.
                 MediaElementsAPIService::fetchMediaElement("none", MediaElementsAPIService::Success(onSuccess(c)),
                                                            onFailure(c));
             },
             false,
             "/mediaelement/none",
             {},
             [](const base::Value& result) { EXPECT_TRUE(result.isAbsent()); }},
            {"a media element link, unchanged",
             [this](auto c) {
                 // The link goes out with its own query, whose %20 the server decodes to a space,
                 // and without the key, hence the false that closes the row. The lambda captures
                 // this because the address comes from the running server.
                 MediaElementsAPIService::fetchMediaElementWithLink(server.url("/link/element?a=1&b=%20"), onSuccess(c),
                                                                    onFailure(c));
             },
             false,
             "/link/element",
             {{"a", "1"}, {"b", " "}},
             oneRecordTitled("M1"),
             false},
            {"programme with index points",
             [](auto c) { ProgramAPIService::fetchProgramId("PROG9", true, onSuccess(c), onFailure(c), onFinally(c)); },
             true,
             "/programs/PROG9",
             {{"includeindexpoints", "true"}},
             oneRecordTitled("T")},
            {"programme without index points",
             [](auto c) { ProgramAPIService::fetchProgramId("PROG9", false, onSuccess(c), onFailure(c)); },
             false,
             "/programs/PROG9",
             {{"includeindexpoints", "false"}},
             oneRecordTitled("T")},
            {"programme by a path",
             [](auto c) {
                 // A path without its leading slash has to reach the same resource as the id does,
                 // and the index point flag is added to it in the same way.
                 ProgramAPIService::fetchProgramWithPath("programs/PROG9", true, onSuccess(c), onFailure(c));
             },
             false,
             "/programs/PROG9",
             {{"includeindexpoints", "true"}},
             oneRecordTitled("T")},
            {"series with on-demand seasons only",
             [](auto c) { SeriesAPIService::fetchSeriesId("s1", true, onSuccess(c), onFailure(c), onFinally(c)); },
             true,
             "/series/s1",
             {{"onlyOnDemandRightsSeasons", "true"}},
             oneRecordTitled("T")},
            {"series with every season",
             [](auto c) { SeriesAPIService::fetchSeriesWithID("s1", false, onSuccess(c), onFailure(c)); },
             false,
             "/series/s1",
             {{"onlyOnDemandRightsSeasons", "false"}},
             oneRecordTitled("T")},
            {"episodes of a season",
             [](auto c) {
                 // The capital E in Episodes is part of the path and is compared as it stands.
                 EpisodesAPIService::fetchEpisodesForSeriesId("S", "T", onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/series/S/seasons/T/Episodes",
             {},
             two},
            {"episodes of a season, two callbacks",
             [](auto c) { EpisodesAPIService::fetchEpisodesForSeriesId("S", "T", onSuccess(c), onFailure(c)); },
             false,
             "/series/S/seasons/T/Episodes",
             {},
             two},
            {"plugs",
             [](auto c) { PlugsAPIService::fetchPlugsOnSuccess(onSuccess(c), onFailure(c), onFinally(c)); },
             true,
             "/medium/radio/plugs",
             {{"maxnumber", yox ? "10" : "9"}},
             two},
            {"recommended programmes",
             [](auto c) {
                 // In the yox edition the limit equals that of the plugs, 10; in the other edition
                 // it is 15 against 9.
                 RecommendedProgramsAPIService::fetchRecommendedOnSuccess(onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/medium/radio/recommendedprograms",
             {{"maxnumber", yox ? "10" : "15"}},
             two},
            {"categories",
             [](auto c) {
                 CategoriesAPIService::fetchAvailableCategoriesOnSuccess(onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/medium/radio/categories",
             {},
             two},
            {"index elements",
             [](auto c) {
                 IndexElementsAPIService::fetchIndexElementsOnSuccess(onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/medium/radio/indexelements",
             {},
             two},
            {"index elements of a category",
             [](auto c) {
                 // Both flags are sent although they are false, unlike the search parameters
                 // further down, where a false one is left out.
                 IndexElementsByCategoryAPIService::fetchIndexElementsInCategory("jazz", onSuccess(c), onFailure(c),
                                                                                 onFinally(c));
             },
             true,
             "/medium/radio/categories/jazz/indexelements",
             {{"onlyOnDemandRights", "false"}, {"inSuperUniverse", "false"}},
             two},
            {"index elements of a channel",
             [](auto c) {
                 // For a channel the rights flag is true, where the category row has it false, and
                 // the super universe flag is not sent.
                 IndexElementsChannelAPIService::fetchIndexElementsForChannelId("yox1", onSuccess(c), onFailure(c),
                                                                                onFinally(c));
             },
             true,
             "/medium/radio/channels/yox1/indexelements",
             {{"onlyOnDemandRights", "true"}},
             two},
            {"available letters",
             [](auto c) {
                 AvailableLettersService::fetchAvailableLettersOnSuccess(onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/medium/radio/letters",
             {{"inSuperUniverse", "false"}},
             two},
            {"search answered with an array",
             [](auto c) {
                 // The arguments are text, page, page size, highlights, medium, super filter and
                 // category. The empty ones and the false super filter leave no trace, so four
                 // parameters remain in the query.
                 auto parameters = SearchManager::consturctSearchParametersWithQ("many", "2", 25, true, {}, false, {});
                 SearchAPIService::fetchSearchWithParameters(parameters, onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/search",
             {{"q", "many"}, {"page", "2"}, {"maxResultsPerPage", "25"}, {"includeHighlights", "true"}},
             [](const base::Value& result) {
                 // An array is mapped element by element: two empty objects still give two
                 // records.
                 ASSERT_EQ(result.size(), 2u);
                 EXPECT_TRUE(result[0].objectAs<SearchResponseDO>());
             }},
            {"search answered with an object",
             [](auto c) {
                 // The reverse choice of the row before: page, page size and highlights are left
                 // out and the rest is sent. The text travels escaped, so its & must not split it
                 // into a second parameter.
                 auto parameters =
                     SearchManager::consturctSearchParametersWithQ("rock & roll", {}, {}, false, "radio", true, "jazz");
                 SearchAPIService::fetchSearchWithParameters(parameters, onSuccess(c), onFailure(c), onFinally(c));
             },
             true,
             "/search",
             {{"q", "rock & roll"}, {"medium", "radio"}, {"superFilter", "true"}, {"categories", "jazz"}},
             [](const base::Value& result) {
                 auto response = result.objectAs<SearchResponseDO>();
                 ASSERT_TRUE(response);
                 EXPECT_EQ(response->success(), true);
             }},
            {"autocomplete",
             [](auto c) {
                 // The same builder serves autocomplete. With the other arguments empty or false,
                 // the text is the sole parameter besides the key.
                 auto parameters = SearchManager::consturctSearchParametersWithQ("ja", {}, {}, false, {}, false, {});
                 SearchAPIService::fetchAutocompleteWithParameters(parameters, onSuccess(c), onFailure(c),
                                                                   onFinally(c));
             },
             true,
             "/autocomplete",
             {{"q", "ja"}},
             [](const base::Value& result) { EXPECT_TRUE(result.objectAs<AutocompleteResponseDO>()); }},
        };
    }
};

TEST_F(ResourceServicesTest, EveryServiceAsksForItsResourceAndMapsTheAnswer) {
    test::forEachRow(rows(), [&](const auto& row) {
        // Forgets the requests of the row before, so that a count of one shows that this call sent
        // a single request.
        server.clearRequests();
        auto calls = run(row);
        auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u) << row.name;
        EXPECT_EQ(seen[0].method, "GET") << row.name;
        EXPECT_EQ(seen[0].path, row.path) << row.name;
        EXPECT_EQ(queryWithoutKey(seen[0]), row.query) << row.name;
        if (row.withKey)
            EXPECT_EQ(seen[0].param("APIKey"), kKey) << row.name;
        else
            EXPECT_FALSE(seen[0].param("APIKey")) << row.name;
        std::vector<std::string> expected = {"success"};
        if (row.hasFinally) expected.push_back("finally");
        // Checks order and count in one comparison: a second success, or a finally that came
        // first, would fail here.
        EXPECT_EQ(calls->order, expected) << row.name;
        if (row.hasFinally) {
            EXPECT_TRUE(calls->finallyValue.isArray() || calls->finallyValue.isDictionary()) << row.name;
        }
        row.check(calls->result);
    });
}

TEST_F(ResourceServicesTest, EveryServiceReportsARefusedRequestOnceAndThenFinally) {
    // Takes the place of the answers chosen by path in SetUp. The body would map to a record, so a
    // service that passed over the status would report success and fail the row.
    server.answerOthers([](const TestHttpServer::Request&) { return Answer::json(R"({"title":"T"})", 503); });
    for (const auto& row : rows()) {
        if (row.withKey == false) continue;  // the link row asks another path, answered the same below
        auto calls = run(row);
        std::vector<std::string> expected = {"failure"};
        if (row.hasFinally) expected.push_back("finally");
        EXPECT_EQ(calls->order, expected) << row.name;
        EXPECT_EQ(net::HttpError::statusCode(calls->failureError), 503) << row.name;
        if (row.hasFinally) {
            // Finally has to carry the error that failure got, so that a caller who uses finally
            // alone still learns the reason.
            EXPECT_EQ(calls->finallyError, calls->failureError) << row.name;
        }
    }
}

TEST_F(ResourceServicesTest, IdsStayOneSegmentOfTheirEndpoint) {
    struct Case {
        std::string name;
        std::function<void(const std::shared_ptr<Calls>&)> start;
        std::string path;  // escaped, as sent
        std::string decodedPath;
    };
    // The escaped path shows what was sent, the decoded one how the server reads it. In
    // ../../admin/x the slashes become %2F, so the id remains one segment and its dots can stay;
    // where the whole id is . or .. the dots are escaped too.
    const std::vector<Case> cases = {
        {"programme id with a slash",
         [](auto c) { ProgramAPIService::fetchProgramId("../../admin/x", true, onSuccess(c), onFailure(c)); },
         "/programs/..%2F..%2Fadmin%2Fx", "/programs/../../admin/x"},
        {"media element id with a query",
         [](auto c) {
             // With ? and & escaped, the id does not open a query of its own, and the text after
             // them stays part of the path.
             MediaElementsAPIService::fetchMediaElement("m?APIKey=stolen&x=1",
                                                        MediaElementsAPIService::Success(onSuccess(c)), onFailure(c));
         },
         "/mediaelement/m%3FAPIKey%3Dstolen%26x%3D1", "/mediaelement/m?APIKey=stolen&x=1"},
        {"series id with a fragment",
         [](auto c) { SeriesAPIService::fetchSeriesWithID("s#frag", true, onSuccess(c), onFailure(c)); },
         "/series/s%23frag", "/series/s#frag"},
        {"season id that climbs",
         [](auto c) { EpisodesAPIService::fetchEpisodesForSeriesId("S", "..", onSuccess(c), onFailure(c)); },
         "/series/S/seasons/%2E%2E/Episodes", "/series/S/seasons/../Episodes"},
        {"channel id that stays",
         [](auto c) {
             LiveelementsAPIService::fetchLiveElementsForChannelId(".", onSuccess(c), onFailure(c), onFinally(c));
         },
         "/channels/%2E/liveelements", "/channels/./liveelements"},
        {"category id with a slash and a space",
         [](auto c) {
             // A space in a path is written %20, as a + would be read there as a plus sign.
             IndexElementsByCategoryAPIService::fetchIndexElementsInCategory("a b/c", onSuccess(c), onFailure(c),
                                                                             onFinally(c));
         },
         "/medium/radio/categories/a%20b%2Fc/indexelements", "/medium/radio/categories/a b/c/indexelements"},
    };
    test::forEachRow(cases, [&](const auto& c) {
        server.clearRequests();
        auto calls = std::make_shared<Calls>();
        c.start(calls);
        ASSERT_TRUE(runUntil([&] { return !calls->order.empty(); })) << c.name;
        auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].path, c.path) << c.name;
        EXPECT_EQ(seen[0].decodedPath, c.decodedPath) << c.name;
        // Count and value are both checked: an id that contains the text APIKey= must neither add
        // a second key nor take the place of the right one.
        EXPECT_EQ(seen[0].params.count("APIKey"), 1u) << c.name;
        EXPECT_EQ(seen[0].param("APIKey"), kKey) << c.name;
    });
}

TEST_F(ResourceServicesTest, LinksOtherThanHttpAreNeverRequested) {
    // Three links have another scheme, and the last has none and contains spaces. The caller
    // learns of the refusal through the failure callback in all four cases.
    const std::vector<std::string> links = {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)",
                                            "not a link"};
    test::forEachRow(links, [&](const std::string& link) {
        // The call takes no finally, so the first callback ends the wait, and failure has to be
        // the whole record.
        auto calls = std::make_shared<Calls>();
        MediaElementsAPIService::fetchMediaElementWithLink(link, onSuccess(calls), onFailure(calls));
        ASSERT_TRUE(runUntil([&] { return !calls->order.empty(); })) << link;
        EXPECT_EQ(calls->order, (std::vector<std::string>{"failure"})) << link;
        ASSERT_TRUE(calls->failureError) << link;
        // The refusal comes in the same error domain as a failed transfer, so a caller can handle
        // both in one place.
        EXPECT_EQ(calls->failureError->domain(), net::HttpError::kErrorDomain) << link;
    });
}

}  // namespace
}  // namespace radio
