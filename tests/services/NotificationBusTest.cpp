/*
 * Checks how the service managers hand out their answers over one notification bus. A fetch sends
 * a request to the local server, and its answer or error is posted under a key made from a token,
 * with the payload under "data" in the user info. Plain listeners stay registered until they are
 * removed, while a target passed to a fetch is registered for that one answer and dropped after
 * it. Listeners of one token hear each other's answers, so tests wait on a plain listener to learn
 * that a post has gone out and then count the registrations left over.
 */
#include "services/BaseManager.h"
#include "services/CategoriesManager.h"
#include "services/EpisodesManager.h"
#include "services/ErrorPayload.h"
#include "services/IndexElementsByCategoryManager.h"
#include "services/IndexElementsByChannelManager.h"
#include "services/IndexElementsManager.h"
#include "services/LiveelementsManager.h"
#include "services/MediaElementsManager.h"
#include "services/PlugsManager.h"
#include "services/RecommendedProgramsManager.h"
#include "services/SearchManager.h"
#include "services/SeriesManager.h"
#include "services/SingleProgramManager.h"

#include "core/IndexElementsModel.h"
#include "core/LiveElementDO.h"
#include "core/PlugDO.h"
#include "core/ProgramDO.h"
#include "core/SearchParametersDO.h"

#include "net/HttpError.h"

#include "ServiceTestFixture.h"
#include "support/TableRows.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;

// A listener that keeps the user info of every notification it hears.
struct Listener {
    std::vector<base::Notification> heard;
    // The selector holds a bare pointer to this listener, so the listener must neither move nor
    // die while it is registered.
    BaseManager::Selector selector() {
        return [this](const base::Notification& n) { heard.push_back(n); };
    }
    // Gives "none" when the payload is no programme, an error for instance, so that a comparison
    // fails with readable text. An index past the end throws.
    std::string titleOf(std::size_t i) const {
        auto program = BaseManager::data(heard.at(i).userInfo).objectAs<ProgramDO>();
        return program ? program->baseDictionary()["title"].stringValue() : "none";
    }
};

class NotificationBusTest : public test::ServiceTest {
protected:
    void TearDown() override {
        // An ASSERT can leave a test before it removes this listener. Removing it here for all
        // names keeps the shared centre from holding a pointer into a fixture that is gone.
        base::NotificationCenter::defaultCenter()->removeObserver(&plain);
        test::ServiceTest::TearDown();
    }

    // Takes the bare token and adds the suffix itself, so "PLUGS_TOKEN" is looked up as
    // "PLUGS_TOKEN_BaseManager".
    static std::size_t registrations(const std::string& token) {
        return base::NotificationCenter::defaultCenter()->observerCount(BaseManager::uniqueKeyFrom(token));
    }

    // Answers a path's first two requests in the order they arrived: the
    // first once the second has come in, the second a little later; each
    // titled "answer <n>".
    void answerTwoRequestsInOrder(const std::string& path) {
        // Held by shared pointer, because the handler goes on using it after this function has
        // returned.
        struct Gate {
            std::mutex mu;
            std::condition_variable cv;
            int count = 0;
        };
        auto gate = std::make_shared<Gate>();
        server.answer(path, [gate](const TestHttpServer::Request&) {
            std::unique_lock lock(gate->mu);
            // Counted under the lock, so two requests handled at the same time cannot get the same
            // number.
            int n = ++gate->count;
            gate->cv.notify_all();
            // Waiting releases the lock, which lets the second request in to raise the count. The
            // limit of 5 s keeps the server from hanging when no second request comes.
            if (n == 1) gate->cv.wait_for(lock, std::chrono::seconds(5), [&] { return gate->count >= 2; });
            Answer a = Answer::json(R"({"title":"answer )" + std::to_string(n) + R"("})");
            // Both handlers are free to go once the second request is in; holding the second
            // answer back by a quarter of a second keeps the first one ahead.
            a.delay = n == 1 ? 0 : 0.25;
            return a;
        });
    }

    Listener plain;
};

TEST_F(NotificationBusTest, TokensNameOneSharedNamespace) {
    EXPECT_EQ(BaseManager::uniqueKeyFrom("PLUGS_TOKEN"), "PLUGS_TOKEN_BaseManager");
    struct Case {
        std::string token;
        std::string expected;
    };
    auto parameters = SearchManager::consturctSearchParametersWithQ("jazz", {}, {}, false, {}, false, {});
    // The tokens are spelled out because posters and listeners meet only if the text agrees. They
    // do not share one pattern: the live element list puts the id right after TOKEN, with no
    // underscore between.
    const std::vector<Case> cases = {
        {EpisodesManager::tokenForSeries("S", "T"), "EPISODES_TOKEN_S_T"},
        {LiveelementsManager::tokenForChannelId("C"), "LIVEELEMENT_LIST_TOKENC"},
        {SingleProgramManager::tokenForProgramId("42"), "SINGLE_PROGRAM_TOKEN_42"},
        {MediaElementsManager::tokenForProgramId("yox1"), "MEDIA_ELEMENTS_TOKEN_yox1"},
        {SeriesManager::tokenForSeries("s1"), "SERIES_TOKEN_s1"},
        {IndexElementsByCategoryManager::tokenForCategory("jazz"), "INDEX_ELEMENTS_TOKEN_jazz"},
        {IndexElementsByChannelManager::tokenForChannel("yox1"), "INDEX_ELEMENTS_BYCHANNEL_TOKEN_yox1"},
        {SearchManager::tokenForSearch(parameters), "SEARCH_TOKEN_jazz"},
        {SearchManager::tokenForAutocomplete(parameters), "AUTOCOMPLETE_TOKEN_jazz"},
    };
    test::forEachRow(cases, [&](const Case& c) { EXPECT_EQ(c.token, c.expected); });

    // Any poster of a token reaches its listeners; the object is the poster.
    BaseManager::addListener(&plain, plain.selector(), "PLUGS_TOKEN");
    auto poster = BaseManager::managerClass("CategoriesManager");
    // The manager posting here is not the one the token is named after, which shows that delivery
    // goes by the token alone.
    BaseManager::postNotificationWithData(base::Value("x"), "PLUGS_TOKEN", poster);
    BaseManager::postNotificationWithData(base::Value(), "PLUGS_TOKEN");
    ASSERT_EQ(plain.heard.size(), 2u);
    EXPECT_EQ(plain.heard[0].name, "PLUGS_TOKEN_BaseManager");
    EXPECT_EQ(plain.heard[0].object, poster);
    EXPECT_EQ(plain.heard[0].userInfo, base::Value(base::Dictionary{{"data", "x"}}));
    EXPECT_TRUE(plain.heard[1].userInfo.isAbsent());  // no payload, no user info
    BaseManager::removeListener(&plain, "PLUGS_TOKEN");
    BaseManager::removeListener(&plain, "PLUGS_TOKEN");  // holds none: nothing happens
    EXPECT_EQ(registrations("PLUGS_TOKEN"), 0u);
}

TEST_F(NotificationBusTest, TokenListenersHearTheBusUntilTheirOwnerGoes) {
    // Members are destroyed in reverse order, so the registration ends before the listener it
    // points to. With the two declared the other way round, a dying screen would stay registered
    // for a moment with its listener already gone.
    struct Screen {
        Listener listener;
        base::ObserverToken plugs;
    };
    auto screen = std::make_unique<Screen>();
    screen->plugs = PlugsManager::listen(screen->listener.selector());
    BaseManager::postNotificationWithData(base::Value("first"), "PLUGS_TOKEN");
    EXPECT_EQ(screen->listener.heard.size(), 1u);
    EXPECT_EQ(registrations("PLUGS_TOKEN"), 1u);
    screen.reset();
    // A post after the screen went would have reached a dead listener.
    BaseManager::postNotificationWithData(base::Value("second"), "PLUGS_TOKEN");
    EXPECT_EQ(registrations("PLUGS_TOKEN"), 0u);
}

TEST_F(NotificationBusTest, ListenersTellErrorsFromData) {
    auto error = base::Error::make("d", 7, "broken");
    struct Case {
        std::string name;
        base::Value userInfo;
        bool isError;
    };
    // Only a payload wrapped by ErrorPayload counts as an error; missing user info, an empty
    // dictionary and ordinary data do not.
    for (const auto& c : std::vector<Case>{
             {"no user info", base::Value(), false},
             {"no data", base::Value(base::Dictionary{}), false},
             {"an array", base::Value(base::Dictionary{{"data", base::Array{1, 2}}}), false},
             {"a record", base::Value(base::Dictionary{{"data", ProgramDO::createFromDictionary(base::Dictionary{})}}),
              false},
             {"an error", base::Value(base::Dictionary{{"data", ErrorPayload::valueFor(error)}}), true},
         }) {
        EXPECT_EQ(BaseManager::isError(c.userInfo), c.isError) << c.name;
        EXPECT_EQ(BaseManager::error(c.userInfo), c.isError ? error : nullptr) << c.name;
        // data() hands over whatever stands under "data", a wrapped error included, so a listener
        // has to ask isError() before it uses the result.
        EXPECT_EQ(BaseManager::data(c.userInfo), c.userInfo["data"]) << c.name;
    }
}

TEST_F(NotificationBusTest, FixedTokenListenersHearEveryAnswerAndStay) {
    server.answer("/medium/radio/plugs", Answer::json(R"([{"title":"a"},{"title":"b"}])"));
    server.answer("/medium/radio/indexelements", Answer::json(R"([{"title":"Abc","letter":"a"}])"));
    Listener plugs;
    Listener index;
    // Both listeners are registered before the fetches, since the bus keeps no earlier post for
    // those who come later.
    PlugsManager::addListener(&plugs, plugs.selector());
    IndexElementsManager::addListener(&index, index.selector());

    PlugsManager::fetchPlugs();
    IndexElementsManager::fetchIndexElements();
    ASSERT_TRUE(runUntil([&] { return plugs.heard.size() == 1 && index.heard.size() == 1; }));
    EXPECT_EQ(plugs.heard[0].name, "PLUGS_TOKEN_BaseManager");
    EXPECT_EQ(plugs.heard[0].object->className(), "PlugsManager");
    auto plugList = BaseManager::data(plugs.heard[0].userInfo);
    ASSERT_EQ(plugList.size(), 2u);
    EXPECT_TRUE(plugList[0].objectAs<PlugDO>());
    // The index arrives as one model object, unlike the plugs, which come as a list of records.
    EXPECT_TRUE(BaseManager::data(index.heard[0].userInfo).objectAs<IndexElementsModel>());

    server.answer("/medium/radio/plugs", Answer::withStatus(500));
    // No new registration is made for this fetch: the one from the start must still be there after
    // the first answer, and it hears the failure too.
    PlugsManager::fetchPlugs();
    ASSERT_TRUE(runUntil([&] { return plugs.heard.size() == 2; }));
    EXPECT_TRUE(BaseManager::isError(plugs.heard[1].userInfo));
    EXPECT_EQ(net::HttpError::statusCode(BaseManager::error(plugs.heard[1].userInfo)), 500);

    // These listeners are locals known to the centre by address, so they have to be taken off
    // before the test returns.
    PlugsManager::removeListener(&plugs);
    IndexElementsManager::removeListener(&index);
    EXPECT_EQ(registrations(PlugsManager::kToken), 0u);
    EXPECT_EQ(registrations(IndexElementsManager::kToken), 0u);
}

TEST_F(NotificationBusTest, AOneShotAnswerReachesEveryListenerOfItsTokenThenDropsTheTarget) {
    answerTwoRequestsInOrder("/programs/42");
    BaseManager::addListener(&plain, plain.selector(), SingleProgramManager::tokenForProgramId("42"));
    auto a = std::make_shared<Listener>();
    auto b = std::make_shared<Listener>();

    SingleProgramManager::fetchProgramId("42", a, a->selector());
    // The second fetch waits until the first request has reached the server, so that "answer 1"
    // surely belongs to A.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    SingleProgramManager::fetchProgramId("42", b, b->selector());
    // Registered before the request went out.
    EXPECT_EQ(registrations("SINGLE_PROGRAM_TOKEN_42"), 3u);

    // The plain listener hears each post once, so two entries mean that both answers have gone
    // out.
    ASSERT_TRUE(runUntil([&] { return plain.heard.size() == 2; }));
    // A was dropped after its own answer and so misses the second. An answer drops just the target
    // of its own fetch, which is why B stays for the second one.
    ASSERT_EQ(a->heard.size(), 1u);
    EXPECT_EQ(a->titleOf(0), "answer 1");
    ASSERT_EQ(b->heard.size(), 2u);  // B was still registered for A's answer
    EXPECT_EQ(b->titleOf(0), "answer 1");
    EXPECT_EQ(b->titleOf(1), "answer 2");
    EXPECT_EQ(plain.titleOf(1), "answer 2");
    EXPECT_EQ(registrations("SINGLE_PROGRAM_TOKEN_42"), 1u);  // only the plain listener
    EXPECT_EQ(server.requestsFor("/programs/42")[0].param("includeindexpoints"), "true");
}

TEST_F(NotificationBusTest, OneTargetAskingTwiceForOneTokenHearsTheFirstAnswerTwice) {
    // The notification centre delivers once per registration and removes
    // every registration of an observer for a name at once: the first
    // answer reaches the target twice, the second reaches it no more.
    answerTwoRequestsInOrder("/mediaelement/yox1");
    BaseManager::addListener(&plain, plain.selector(), MediaElementsManager::tokenForProgramId("yox1"));
    auto target = std::make_shared<Listener>();
    MediaElementsManager::fetchMediaElementById("yox1", target, target->selector());
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    MediaElementsManager::fetchMediaElementById("yox1", target, target->selector());

    // The target's own count would not do as a signal, since it reaches 2 with the first answer
    // already; the plain listener shows that the second has passed as well.
    ASSERT_TRUE(runUntil([&] { return plain.heard.size() == 2; }));
    ASSERT_EQ(target->heard.size(), 2u);
    // Both deliveries carry the first answer; had the second been heard, one of them would differ.
    for (const auto& n : target->heard) EXPECT_EQ(n.userInfo, plain.heard[0].userInfo);
    EXPECT_EQ(registrations("MEDIA_ELEMENTS_TOKEN_yox1"), 1u);
}

TEST_F(NotificationBusTest, ATargetGoneBeforeTheAnswerLeavesNoRegistration) {
    server.answer("/series/S/seasons/T/Episodes", Answer::json(R"([{"title":"e1"}])"));
    BaseManager::addListener(&plain, plain.selector(), EpisodesManager::tokenForSeries("S", "T"));
    auto target = std::make_shared<Listener>();
    bool heardAfterRelease = false;
    EpisodesManager::fetchEpisodesForSeriesId("S", "T", target,
                                              [&](const base::Notification&) { heardAfterRelease = true; });
    // Released before the loop runs, so the answer cannot have been delivered yet. A fetch that
    // kept its target alive would set the flag later on.
    target.reset();

    // The answer is still posted for others after its target has gone, so waiting here proves that
    // the moment of delivery is over.
    ASSERT_TRUE(runUntil([&] { return plain.heard.size() == 1; }));
    EXPECT_FALSE(heardAfterRelease);
    EXPECT_EQ(BaseManager::data(plain.heard[0].userInfo).size(), 1u);
    // The plain listener alone remains; the registration of the dead target did not stay behind.
    EXPECT_EQ(registrations("EPISODES_TOKEN_S_T"), 1u);
}

TEST_F(NotificationBusTest, AOneShotFailurePostsTheErrorOnTheSameToken) {
    server.answer("/series/s1", Answer::withStatus(404));
    auto target = std::make_shared<Listener>();
    SeriesManager::fetchSeriesWithId("s1", target, target->selector());
    ASSERT_TRUE(runUntil([&] { return target->heard.size() == 1; }));
    // The name is the one a success would carry, so a listener needs no second registration for
    // failures.
    EXPECT_EQ(target->heard[0].name, "SERIES_TOKEN_s1_BaseManager");
    EXPECT_TRUE(BaseManager::isError(target->heard[0].userInfo));
    EXPECT_EQ(net::HttpError::statusCode(BaseManager::error(target->heard[0].userInfo)), 404);
    EXPECT_EQ(server.requestsFor("/series/s1")[0].param("onlyOnDemandRightsSeasons"), "true");
    // A failure uses up the one-shot registration just as an answer does.
    EXPECT_EQ(registrations("SERIES_TOKEN_s1"), 0u);
}

TEST_F(NotificationBusTest, LiveElementListenersUseTheCallersIdAndStay) {
    // Answers whatever path is asked for, because the path itself is what the test looks at
    // afterwards.
    server.answerOthers(
        [](const TestHttpServer::Request&) { return Answer::json(R"([{"title":"A"},{"title":"B"}])"); });
    Listener live;
    LiveelementsManager::addListenerForChannelId("yox1", &live, live.selector());
    LiveelementsManager::fetchLiveelementsForChannelId("yox1");
    ASSERT_TRUE(runUntil([&] { return live.heard.size() == 1; }));
    EXPECT_EQ(live.heard[0].name, "LIVEELEMENT_LIST_TOKENyox1_BaseManager");
    auto elements = BaseManager::data(live.heard[0].userInfo);
    ASSERT_EQ(elements.size(), 2u);
    // The server sent A before B; the manager hands the list over last first.
    EXPECT_EQ(elements[0].objectAs<LiveElementDO>()->title(), "B");
    // The request goes to a regional form of the channel id, while the token keeps the id the
    // caller gave. A listener therefore registers with "yox1" and need not know the other form.
    EXPECT_EQ(server.requests()[0].path, "/channels/yox1_ostlandet/liveelements");
    LiveelementsManager::removeListenerForChannelId("yox1", &live);
    EXPECT_EQ(registrations("LIVEELEMENT_LIST_TOKENyox1"), 0u);
}

TEST_F(NotificationBusTest, SearchParametersHoldOnlyWhatWasGiven) {
    struct Case {
        std::shared_ptr<SearchParametersDO> parameters;
        base::Value expected;
    };
    // The first row shows that a false flag or an empty option leaves no key at all. In the
    // second, the flags become the text "true", while the result limit stays the number 20.
    for (const auto& c : std::vector<Case>{
             {SearchManager::consturctSearchParametersWithQ("q1", {}, {}, false, {}, false, {}),
              base::Dictionary{{"q", "q1"}}},
             {SearchManager::consturctSearchParametersWithQ("q2", "3", 20, true, "radio", true, "c1,c2"),
              base::Dictionary{{"q", "q2"},
                               {"page", "3"},
                               {"maxResultsPerPage", 20},
                               {"includeHighlights", "true"},
                               {"medium", "radio"},
                               {"superFilter", "true"},
                               {"categories", "c1,c2"}}},
         })
        EXPECT_EQ(c.parameters->toDictionary(), c.expected) << c.expected.description();
}

}  // namespace
}  // namespace radio
