/*
 * Tests how channel records and their now/next guides, fetched by two separate requests, are
 * merged into one list, and how the channel answer feeds the search index. combine() is checked
 * directly with records built in memory; the other tests go through fetchCombined(), which
 * collects the callbacks of a whole fetch and returns once the closing one has come. describe()
 * turns guides into short texts, so that order, ids, entry counts and the flag compare at once.
 * Index writes run on a queue of their own, so drainSearchIndex() has to come before the index is
 * read.
 */
#include "services/ChannelsAPIService.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "uikit/YoxLogos.h"

#include "base/RunLoop.h"
#include "net/HttpError.h"
#include "search/SearchIndex.h"

#include "ServiceTestFixture.h"
#include "support/TableRows.h"

#include <atomic>

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;
using Strings = std::vector<std::string>;

std::shared_ptr<ChannelDO> channel(const std::string& id, std::optional<bool> hasEpg) {
    base::Value d = base::Dictionary{{"id", id}, {"title", "Title " + id}};
    // Without a value the key is left out altogether, so a test can tell an absent flag from one
    // set to false.
    if (hasEpg) d.set("hasEpg", *hasEpg);
    return ChannelDO::createFromDictionary(d);
}

std::shared_ptr<EpgDO> guide(const std::string& channelId) {
    return EpgDO::createFromDictionary(
        base::Dictionary{{"channel", base::Dictionary{{"id", channelId}, {"hasEpg", true}}},
                         {"entries", base::Array{base::Dictionary{{"title", "now on " + channelId}}}}});
}

// "<channel id>/<entries>[/noEpg]" per guide, for comparing lists.
Strings describe(const Records<EpgDO>& guides) {
    Strings out;
    for (const auto& g : guides) {
        auto c = g->channel();
        std::string text = (c ? c->channelId().value_or("?") : "none") + "/" + std::to_string(g->entries().size());
        // hasEpg() is optional, and an empty optional does not equal false: the suffix marks a
        // flag set to false, while a channel without the flag shows as plain "b/0".
        if (c && c->hasEpg() == false) text += "/noEpg";
        out.push_back(text);
    }
    return out;
}

class ChannelsAPIServiceTest : public test::ServiceTest {
protected:
    static constexpr const char* kChannels = "/medium/radio/channels";
    static constexpr const char* kGuides = "/medium/radio/nownextliveepg";

    struct Outcome {
        Strings order;
        Records<EpgDO> guides;
        base::ErrorPtr error;
    };

    std::shared_ptr<Outcome> fetchCombined() {
        // The callbacks share ownership of the outcome, so one arriving after the wait has given
        // up still writes to live memory.
        auto outcome = std::make_shared<Outcome>();
        ChannelsAPIService::fetchCombinedChannelsOnSuccess(
            [outcome](const Records<EpgDO>& guides) {
                outcome->order.push_back("success");
                outcome->guides = guides;
            },
            [outcome](const base::ErrorPtr& error) {
                outcome->order.push_back("failure");
                outcome->error = error;
            },
            [outcome](const base::Value& value, const base::ErrorPtr& error) {
                // The closing callback must bring neither value nor error; otherwise this other
                // text makes the test's order comparison fail.
                outcome->order.push_back(value.isAbsent() && !error ? "finally" : "finally with something");
            });
        EXPECT_TRUE(runUntil([&] {
            return !outcome->order.empty() && outcome->order.back() != "success" && outcome->order.back() != "failure";
        }));
        advance(0);
        return outcome;
    }

    // Everything queued on the index so far has been stored.
    void drainSearchIndex() {
        // Atomic because it is written on the index's queue and read from the main loop; shared so
        // that a completion later than a timed-out wait still has it.
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The completion runs on the index's queue: it wakes the main loop
        // the wait runs (else the wait only looks again when it runs out).
        search::SearchIndex::defaultIndex()->indexItems({}, [done](const base::ErrorPtr&) {
            *done = true;
            // The flag is set before this wake-up, so the woken loop finds it true when it looks
            // again.
            base::RunLoop::main().wake();
        });
        ASSERT_TRUE(runUntil([&] { return done->load(); }));
    }

    static Strings indexedIdentifiers() {
        Strings out;
        for (const auto& item : search::SearchIndex::defaultIndex()->items()) out.push_back(item.uniqueIdentifier);
        return out;
    }

    // The second channel has no hasEpg, so it gets an empty guide when the two answers are merged.
    static constexpr const char* kThreeChannels = R"([{"id":"yox1","title":"Yox 1","hasEpg":true},)"
                                                  R"({"id":"yox2","title":"Yox 2"},)"
                                                  R"({"id":"yox3","title":"Yox 3","hasEpg":true}])";
    // Order and letter case both differ from the channels', so the merge has to match ids
    // regardless of case and take its order from the channels.
    static constexpr const char* kTwoGuides = R"([{"channel":{"id":"YOX3"},"entries":[{"title":"a"},{"title":"b"}]},)"
                                              R"({"channel":{"id":"YOX1"},"entries":[{"title":"c"}]}])";
};

TEST_F(ChannelsAPIServiceTest, CombiningKeepsTheChannelOrderAndMatchesIdsWhateverTheirCase) {
    const Records<ChannelDO> three = {channel("a", true), channel("b", std::nullopt), channel("C", true)};
    const Records<EpgDO> forCAndA = {guide("c"), guide("A")};
    struct Case {
        std::string name;
        Records<ChannelDO> channels;
        Records<EpgDO> guides;
        Strings expected;
    };
    // With both lists present, the channels are walked in order: a flagged one takes its guide or
    // is dropped, an unflagged one gets an empty guide. In the first row a gives "A/1", b gives
    // "b/0" and C gives "c/1", the id being the guide's own spelling. With no guides at all the
    // channels stay, their flag set to false; with no channels the guides pass in their own order.
    // Case folding reaches past ASCII but keeps ø and O apart.
    const std::vector<Case> cases = {
        {"both", three, forCAndA, {"A/1", "b/0", "c/1"}},
        {"a guide missing", three, {guide("A")}, {"A/1", "b/0"}},
        {"no flag counts as no guide", {channel("a", std::nullopt)}, {guide("a")}, {"a/0"}},
        {"every guide missing", {channel("a", true)}, {guide("z")}, {}},
        {"a non-ASCII letter in another case", {channel("yox1_østlandet", true)}, {guide("YOX1_ØSTLANDET")},
         {"YOX1_ØSTLANDET/1"}},
        {"a letter beyond Latin-1 in another case", {channel("yox_čohkka", true)}, {guide("YOX_ČOHKKA")},
         {"YOX_ČOHKKA/1"}},
        {"another letter is no match", {channel("yox1_østlandet", true)}, {guide("YOX1_OSTLANDET")}, {}},
        {"only channels", {channel("a", true), channel("b", std::nullopt)}, {}, {"a/0/noEpg", "b/0/noEpg"}},
        {"only guides", {}, forCAndA, {"c/1", "A/1"}},
        {"neither", {}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(ChannelsAPIService::combine(c.channels, c.guides)), c.expected) << c.name;

    // A channel without a guide keeps its whole source dictionary.
    auto combined = ChannelsAPIService::combine(three, forCAndA);
    EXPECT_TRUE(combined[1]->channel()->baseDictionary()["title"] == base::Value("Title b"));
    // Only channels: the flag is set on a copy, the channel itself is unchanged.
    auto onlyChannels = ChannelsAPIService::combine({three[0]}, {});
    EXPECT_EQ(onlyChannels[0]->channel()->hasEpg(), false);
    EXPECT_EQ(three[0]->hasEpg(), true);
    // The source dictionary is checked as well as the field, since a copy that shared it could
    // change the caller's record unseen.
    EXPECT_EQ(three[0]->baseDictionary()["hasEpg"], base::Value(true));
}

TEST_F(ChannelsAPIServiceTest, ReportsOnceAfterBothAnswersInEitherOrder) {
    test::forEachRow({true, false}, [&](bool guidesFirst) {
        // One answer comes at once and the other after 0.3 seconds, and the rows swap them, so a
        // merge that depended on arrival order would fail one row.
        Answer channels = Answer::json(kThreeChannels);
        Answer guides = Answer::json(kTwoGuides);
        (guidesFirst ? channels : guides).delay = 0.3;
        server.answer(kChannels, channels);
        server.answer(kGuides, guides);
        // Without this the second row would also count the first row's requests and find two per
        // path.
        server.clearRequests();

        auto outcome = fetchCombined();
        EXPECT_EQ(outcome->order, (Strings{"success", "finally"})) << guidesFirst;
        EXPECT_EQ(describe(outcome->guides), (Strings{"YOX1/1", "yox2/0", "YOX3/2"})) << guidesFirst;
        test::forEachRow({kChannels, kGuides}, [&](const char* path) {
            auto seen = server.requestsFor(path);
            ASSERT_EQ(seen.size(), 1u) << path;
            EXPECT_EQ(seen[0].params.size(), 1u) << path;
            EXPECT_EQ(seen[0].param("APIKey"), kKey) << path;
        });
    });
}

TEST_F(ChannelsAPIServiceTest, OneAnswerIsEnoughUnlessTheResultIsEmpty) {
    // A row with neither status nor customError set expects a success, and guidesExpected is
    // compared in that case alone.
    struct Case {
        std::string name;
        Answer channels;
        Answer guides;
        Strings guidesExpected;      // for a success
        std::optional<long> status;  // for a failure with the transfer's error
        bool customError = false;    // for a failure with the service's own error
    };
    auto delayed = [](Answer a) {
        a.delay = 0.3;
        return a;
    };
    // When both requests fail, the later one's error is passed on: delaying the 503 gives 503,
    // delaying the 500 gives 500. When one succeeds but the merge leaves nothing, the service
    // reports its own error, even if the other request was refused. A body that is not JSON counts
    // as a failed request, whereas JSON of the wrong kind counts as empty.
    const std::vector<Case> cases = {
        {"guides refused",
         Answer::json(R"([{"id":"yox1","hasEpg":true},{"id":"yox2"}])"),
         Answer::withStatus(500),
         {"yox1/0/noEpg", "yox2/0/noEpg"},
         std::nullopt},
        {"channels refused", Answer::withStatus(500), Answer::json(kTwoGuides), {"YOX3/2", "YOX1/1"}, std::nullopt},
        {"guides not JSON",
         Answer::json(kThreeChannels),
         Answer::json("<html>"),
         {"yox1/0/noEpg", "yox2/0/noEpg", "yox3/0/noEpg"},
         std::nullopt},
        {"both refused, channels last", delayed(Answer::withStatus(503)), Answer::withStatus(500), {}, 503},
        {"both refused, guides last", Answer::withStatus(503), delayed(Answer::withStatus(500)), {}, 500},
        {"both empty", Answer::json("[]"), Answer::json("[]"), {}, std::nullopt, true},
        {"channels empty, guides refused", Answer::json("[]"), Answer::withStatus(500), {}, std::nullopt, true},
        {"every guide-carrying channel without its guide",
         Answer::json(R"([{"id":"yox_jazz","hasEpg":true}])"),
         Answer::json(kTwoGuides),
         {},
         std::nullopt,
         true},
        {"objects where arrays belong",
         Answer::json(R"({"id":"yox1"})"),
         Answer::json(R"({"channel":{}})"),
         {},
         std::nullopt,
         true},
    };
    test::forEachRow(cases, [&](const auto& c) {
        server.answer(kChannels, c.channels);
        server.answer(kGuides, c.guides);
        auto outcome = fetchCombined();
        if (!c.status && !c.customError) {
            EXPECT_EQ(outcome->order, (Strings{"success", "finally"})) << c.name;
            EXPECT_EQ(describe(outcome->guides), c.guidesExpected) << c.name;
            return;
        }
        EXPECT_EQ(outcome->order, (Strings{"failure", "finally"})) << c.name;
        // The lines below dereference the error, so a missing one ends this row; the assertion
        // returns from the lambda, not from the test.
        ASSERT_TRUE(outcome->error) << c.name;
        if (c.status) {
            EXPECT_EQ(net::HttpError::statusCode(outcome->error), *c.status) << c.name;
        }
        if (c.customError) {
            EXPECT_EQ(outcome->error->domain(), "radio.yox.example") << c.name;
            EXPECT_EQ(outcome->error->code(), 1) << c.name;
            EXPECT_EQ(outcome->error->userInfo()["source"], base::Value("ChannelsAPIService")) << c.name;
        }
    });
    // Channel answers in the rows above queue index writes that fetchCombined() does not wait for;
    // they finish here rather than running on into another test.
    drainSearchIndex();
}

TEST_F(ChannelsAPIServiceTest, EverySuccessfulChannelAnswerRewritesTheSearchIndex) {
    // No channel answer below contains this item, so its absence later shows that the index is
    // replaced rather than added to.
    search::SearchableItem old;
    old.uniqueIdentifier = "old:isNotDistrict";
    search::SearchIndex::defaultIndex()->indexItems({old});

    // The first channel has no isDistrictChannel and the third has it false; both end in
    // ":isNotDistrict".
    server.answer(kChannels, Answer::json(R"([{"id":"yox1","title":"Yox 1"},)"
                                          R"({"id":"yox1_vestland","title":"Yox 1 Vestland","isDistrictChannel":true},)"
                                          R"({"id":"elsewhere","title":"Elsewhere","isDistrictChannel":false}])"));
    // Refusing the guides shows that the index is written from the channel answer by itself.
    server.answer(kGuides, Answer::withStatus(500));
    fetchCombined();
    const Strings rewritten = {"yox1:isNotDistrict", "yox1_vestland:isDistrict", "elsewhere:isNotDistrict"};
    drainSearchIndex();
    // Asserted rather than expected, because the checks below read items by position.
    ASSERT_EQ(indexedIdentifiers(), rewritten);

    auto items = search::SearchIndex::defaultIndex()->items();
    for (const auto& item : items) {
        EXPECT_EQ(item.domainIdentifier, "Channel");
        EXPECT_EQ(item.contentType, search::SearchableItem::kContentTypeAudio);
        EXPECT_EQ(item.keywords, (Strings{item.title, "radio"}));
    }
    EXPECT_EQ(items[1].title, "Yox 1 Vestland");
    EXPECT_FALSE(items[0].thumbnailData.empty());
    EXPECT_EQ(items[1].thumbnailData, items[0].thumbnailData);  // a district shares its channel's logo
    EXPECT_EQ(items[0].thumbnailData, YoxLogos::coreSpotlightLogoForChannelId("yox1"));
    // A channel without a logo is still indexed, with empty thumbnail data.
    EXPECT_TRUE(items[2].thumbnailData.empty());

    // A refused or empty channel answer leaves the index as it is.
    test::forEachRow({Answer::withStatus(500), Answer::json("[]")}, [&](const Answer& refused) {
        server.answer(kChannels, refused);
        server.answer(kGuides, Answer::json(kTwoGuides));
        fetchCombined();
        drainSearchIndex();
        // The refused row comes first and still finds the three items. The second row's empty
        // array arrives with status 200 and leaves no items, so swapping the rows would break the
        // comparison.
        EXPECT_EQ(indexedIdentifiers(), refused.status == 200 ? Strings{} : rewritten);
    });
}

}  // namespace
}  // namespace radio
