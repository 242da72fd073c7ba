/*
 * Exercises the stored histories of programmes, channels, searches, played durations and the last
 * played items. HistoryManager writes them through HistoryManagerHelper as arrays under a key,
 * oldest first, and trims them at the front: ten programmes, five searches, 250 durations. Tests
 * go in through the manager's static calls, and use the helper to count raw elements or to plant
 * damaged ones. simulateRestart() separates what is stored from what is merely in memory, and
 * advance() moves the clock behind the dates and the progress ticks.
 */
#include "services/HistoryManager.h"
#include "services/HistoryManagerHelper.h"
#include "services/HistoryManagerRX.h"
#include "services/ProgramDOHistoryEntry.h"
#include "services/SearchHistoryObject.h"

#include "core/ChannelPlayDateObject.h"
#include "core/MediaElementDO.h"
#include "core/ProgramPlayDurationObject.h"
#include "core/RuntimeSettings.h"

#include "base/UserDefaults.h"

#include "support/RadioTest.h"

#include <cmath>
#include <limits>
#include <vector>

namespace radio {
namespace {

constexpr const char* kPrograms = HistoryManager::PROGRAM_HISTORY_KEY;
// NaN fails both "below 0" and "above 100", so range checks alone let it through and it needs
// cases of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::shared_ptr<ProgramDOHistoryEntry> entry(const std::string& id) {
    auto e = std::make_shared<ProgramDOHistoryEntry>();
    e->setProgramId(id);
    e->setTitle("Title " + id);
    // A known starting offset lets a test tell a fresh entry from one whose playtime was updated.
    e->setOffsetFromZero(0);
    return e;
}

// Gives the ids in stored order, oldest first. An entry without an id shows up as "?" instead of
// vanishing from the comparison.
std::vector<std::string> programIds() {
    std::vector<std::string> ids;
    for (auto& e : HistoryManager::getProgramHistory()) ids.push_back(e->programId().value_or("?"));
    return ids;
}

std::vector<std::string> queries() {
    std::vector<std::string> out;
    for (auto& e : HistoryManager::getSearchHistory()) out.push_back(e->query().value_or("?"));
    return out;
}

// Counts raw elements without decoding them, so unreadable ones are included, unlike in the typed
// getters.
std::size_t storedCount(const std::string& key) { return HistoryManagerHelper::getValueForKey(key).size(); }

class HistoryManagerTest : public test::RadioTest {};

TEST_F(HistoryManagerTest, ProgrammeHistoryKeepsTheNewestTenAndMovesARepeatToTheNewestEnd) {
    int updates = 0;
    HistoryManager::addUpdateProgramHistoryBlock([&] { ++updates; });
    // Eleven entries against a limit of ten: prog1 falls out at the front, and the block has run
    // once per update.
    for (int i = 1; i <= 11; ++i) HistoryManager::updateProgramHistory(entry("prog" + std::to_string(i)));
    EXPECT_EQ(updates, 11);
    EXPECT_EQ(programIds(), (std::vector<std::string>{"prog2", "prog3", "prog4", "prog5", "prog6", "prog7", "prog8",
                                                      "prog9", "prog10", "prog11"}));

    // The playtime goes to the newest entry of the array, here prog11.
    HistoryManagerHelper::updateHistoryPlaytimeWithKey(kPrograms, 42.0f);
    EXPECT_EQ(HistoryManager::getProgramHistory().back()->offsetFromZero(), 42.0f);

    // prog11 is already last, so its place stays but the new entry replaces the one holding 42.
    // prog3 then moves from the second place to the end, which leaves prog11 at index 8 with
    // offset 0.
    HistoryManager::updateProgramHistory(entry("prog11"));
    HistoryManager::updateProgramHistory(entry("prog3"));
    auto history = HistoryManager::getProgramHistory();
    EXPECT_EQ(programIds(), (std::vector<std::string>{"prog2", "prog4", "prog5", "prog6", "prog7", "prog8", "prog9",
                                                      "prog10", "prog11", "prog3"}));
    EXPECT_EQ(history[8]->offsetFromZero(), 0.0f) << "heard again: fresh data";

    // A playtime update for a key without a stored array creates nothing.
    HistoryManagerHelper::updateHistoryPlaytimeWithKey("NOTHING_STORED_KEY", 42.0f);
    EXPECT_TRUE(HistoryManagerHelper::getValueForKey("NOTHING_STORED_KEY").isAbsent());
    HistoryManager::updateProgramHistoryWithMediaElement(nullptr);
    // Eleven first plays and two repeats make 13. Neither the playtime updates nor the null
    // element runs the block.
    EXPECT_EQ(updates, 13);
}

TEST_F(HistoryManagerTest, AnEntryFromAMediaElement) {
    auto element = MediaElementDO::createFromDictionary(base::Value::parseJSON(R"({
        "id": "EPIS01004516", "title": "Dagsnytt", "seriesId": "dagsnytt", "episodeNumberOrDate": "02.12.2026",
        "images": {"webImages": [{"pixelWidth": 300, "imageUrl": "http://img/300"},
                                 {"pixelWidth": 600, "imageUrl": "http://img/600"}]}})")
                                                            .value);
    ASSERT_TRUE(element);
    HistoryManager::updateProgramHistoryWithMediaElement(element);
    auto e = HistoryManager::getProgramHistory().at(0);
    EXPECT_EQ(e->programId(), "EPIS01004516");
    EXPECT_EQ(e->title(), "Dagsnytt");
    EXPECT_EQ(e->seriesId(), "dagsnytt");
    // A date in the episode field gets its Norwegian weekday put in front; 2 December 2026 is a
    // Wednesday.
    EXPECT_EQ(e->subtitle(), "Onsdag 02.12.2026");
    EXPECT_EQ(e->imageUrl(), "http://img/600");
    EXPECT_EQ(e->offsetFromZero(), 0.0f);

    auto episode = MediaElementDO::createFromDictionary(
        base::Value::parseJSON(R"({"id": "E1", "episodeNumberOrDate": "3:8"})").value);
    EXPECT_EQ(ProgramDOHistoryEntry::initWithElement(episode)->subtitle(), "3:8") << "an episode number stays as it is";
}

TEST_F(HistoryManagerTest, SearchesMoveToTheNewestEndAndKeepTheNewestFive) {
    // The repeated A leaves its first place and goes to the end, giving B, A and not A, B, A.
    for (const char* q : {"A", "B", "A"}) HistoryManager::addToSearchHistory(q);
    EXPECT_EQ(queries(), (std::vector<std::string>{"B", "A"}));
    // Five more searches make seven, so the two oldest, B and A, drop out.
    for (const char* q : {"c", "d", "e", "f", "g"}) HistoryManager::addToSearchHistory(q);
    EXPECT_EQ(queries(), (std::vector<std::string>{"c", "d", "e", "f", "g"}));
}

TEST_F(HistoryManagerTest, PlayedDurationsStoreNonNegativeNumbersAndSkipNaNAndMissingIds) {
    struct Case {
        float seconds, percent;
        std::optional<std::string> id;
        // Tells whether the call may add an entry; when false, the two expected values after it
        // are not looked at.
        bool stored;
        float storedSeconds, storedPercent;
    };
    // A negative number is raised to 0 and its partner is kept: -3 seconds with 12.5 percent is
    // stored as 0 and 12.5. NaN in either place rejects the whole update, even when the other
    // number is good.
    const std::vector<Case> cases = {
        {-3, 12.5f, "a", true, 0, 12.5f},
        {30, -1, "b", true, 30, 0},
        {-0.0f, -0.0f, "c", true, 0, 0},
        {10, kNaN, "d", false, 0, 0},
        {kNaN, 10, "e", false, 0, 0},
        {10, 10, std::nullopt, false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto before = HistoryManager::getPlayedDurationHistory().size();
        HistoryManager::updatePlayedDuration(c.seconds, c.percent, c.id);
        // The ids all differ, so a stored case must add exactly one entry and cannot update an
        // earlier one.
        EXPECT_EQ(HistoryManager::getPlayedDurationHistory().size(), before + (c.stored ? 1 : 0)) << c.id.value_or("-");
        if (!c.stored) continue;
        const float seconds = HistoryManager::playedDurationForProgramId(c.id);
        EXPECT_EQ(seconds, c.storedSeconds) << *c.id;
        // Negative zero compares equal to 0 and would pass the check above; the sign bit is what
        // tells the two apart.
        EXPECT_FALSE(std::signbit(seconds)) << *c.id;
        EXPECT_EQ(HistoryManager::percentPlayedForProgramId(c.id), c.storedPercent) << *c.id;
    }
    EXPECT_EQ(storedCount(HistoryManager::PLAYED_DURATION_KEY), 3u);

    // Too high a share does not reject the entry: its 95 seconds read back unchanged, and just the
    // share reads as 0.
    HistoryManager::updatePlayedDuration(95, 140, "over");
    EXPECT_EQ(HistoryManager::percentPlayedForProgramId("over"), 0.0f) << "above 100 reads 0";
    EXPECT_EQ(HistoryManager::playedDurationForProgramId("over"), 95.0f);
    // An unknown or missing id also reads as 0, so a caller cannot tell it from an entry that
    // holds 0.
    EXPECT_EQ(HistoryManager::percentPlayedForProgramId("unknown"), 0.0f);
    EXPECT_EQ(HistoryManager::percentPlayedForProgramId(std::nullopt), 0.0f);
    EXPECT_EQ(HistoryManager::playedDurationForProgramId(std::nullopt), 0.0f);
}

TEST_F(HistoryManagerTest, AStoredShareThatIsNotANumberReadsAsHeardToTheEnd) {
    // Built by hand and saved through the helper, since updatePlayedDuration() skips NaN and would
    // never store such an entry.
    auto nan = std::make_shared<ProgramPlayDurationObject>();
    nan->setProgramId("nan");
    nan->setPlayedDuration(12);
    nan->setPercentPlayed(kNaN);
    base::Value array = base::Value::array();
    array.append(base::Value(nan));
    HistoryManagerHelper::encodeAndSaveArray(array, HistoryManager::PLAYED_DURATION_KEY);
    EXPECT_EQ(HistoryManager::percentPlayedForProgramId("nan"), 100.0f);
}

TEST_F(HistoryManagerTest, PlayedDurationsWrittenAfterARestartKeepEveryOtherEntry) {
    // Fills the array exactly to its limit, prog0 to prog249, so the next new id must push one
    // out.
    for (int i = 0; i < 250; ++i) HistoryManager::updatePlayedDuration(float(i), 1, "prog" + std::to_string(i));
    // After the restart the next update has to start from the stored array. Starting from an empty
    // one would lose the other 249 entries.
    simulateRestart();
    // prog7 exists and is updated, which keeps the count at 250. prog250 is new and makes 251, so
    // prog0 is dropped and prog1 comes first.
    HistoryManager::updatePlayedDuration(500, 60, "prog7");
    HistoryManager::updatePlayedDuration(5, 2, "prog250");
    // A second restart makes the checks below read what was stored, not what the updates left in
    // memory.
    simulateRestart();
    auto all = HistoryManager::getPlayedDurationHistory();
    ASSERT_EQ(all.size(), 250u);
    EXPECT_EQ(all.front()->programId(), "prog1");
    EXPECT_EQ(HistoryManager::playedDurationForProgramId("prog7"), 500.0f);
    EXPECT_EQ(HistoryManager::percentPlayedForProgramId("prog7"), 60.0f);
    EXPECT_EQ(HistoryManager::playedDurationForProgramId("prog249"), 249.0f);
    EXPECT_EQ(HistoryManager::playedDurationForProgramId("prog250"), 5.0f);
}

TEST_F(HistoryManagerTest, TheOldestWrittenDurationGoesFirstEvenWhenJustUpdated) {
    for (int i = 0; i < 250; ++i) HistoryManager::updatePlayedDuration(float(i), 1, "prog" + std::to_string(i));
    // Unlike a repeated programme or search, a repeated duration does not move to the newest end.
    // Its age counts from the first write, so prog0 is still the one to go when prog250 arrives.
    HistoryManager::updatePlayedDuration(999, 50, "prog0");  // updated, keeps its place
    EXPECT_EQ(HistoryManager::getPlayedDurationHistory().front()->programId(), "prog0");
    HistoryManager::updatePlayedDuration(1, 1, "prog250");
    auto all = HistoryManager::getPlayedDurationHistory();
    ASSERT_EQ(all.size(), 250u);
    EXPECT_EQ(all.front()->programId(), "prog1");
    EXPECT_EQ(all.back()->programId(), "prog250");
    // The 999 seconds written just before are gone, and prog0 now reads like an id never played.
    EXPECT_EQ(HistoryManager::playedDurationForProgramId("prog0"), 0.0f);
    EXPECT_EQ(storedCount(HistoryManager::PLAYED_DURATION_KEY), 250u);
}

TEST_F(HistoryManagerTest, ChannelPlayDatesDistrictChannelAndClearing) {
    // A channel never played gives the zero date, not an absent value.
    EXPECT_EQ(HistoryManager::playDateForChannelId("yox1"), base::Date(0));
    HistoryManager::updateChannelPlayDate("yox1");
    // The test clock moves only through advance(), so now() still equals the date just stored.
    const base::Date first = now();
    advance(90);
    HistoryManager::updateChannelPlayDate("yox2");
    EXPECT_EQ(HistoryManager::playDateForChannelId("yox1"), first);
    advance(30);
    // A second play renews yox1's date in place: it stays at index 0, ahead of yox2.
    HistoryManager::updateChannelPlayDate("yox1");
    EXPECT_EQ(HistoryManager::playDateForChannelId("yox1"), now());
    ASSERT_EQ(HistoryManager::getChannelHistory().size(), 2u) << "one entry per channel, in order of first play";
    EXPECT_EQ(HistoryManager::getChannelHistory()[0]->channelId(), "yox1");

    // Until a district channel is chosen, the getter answers with the default from the settings.
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), RuntimeSettings::defaultDistrictChannelID());
    HistoryManager::setMyDistrictChannel("yox1_vestland");
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), "yox1_vestland");

    HistoryManager::updateProgramHistory(entry("x"));
    HistoryManager::addToSearchHistory("q");
    HistoryManager::updatePlayedDuration(1, 2, "x");
    // Clearing empties the programme and channel histories, while searches, played durations and
    // the district channel stay.
    HistoryManager::clearHistory();
    EXPECT_TRUE(HistoryManager::getProgramHistory().empty());
    EXPECT_TRUE(HistoryManager::getChannelHistory().empty());
    EXPECT_EQ(HistoryManager::playDateForChannelId("yox1"), base::Date(0));
    EXPECT_EQ(queries(), std::vector<std::string>{"q"});
    EXPECT_EQ(HistoryManager::playedDurationForProgramId("x"), 1.0f);
    EXPECT_EQ(HistoryManager::getMyDistrictChannel(), "yox1_vestland");
}

TEST_F(HistoryManagerTest, LastPlayedGivesTheItemsThatDecode) {
    EXPECT_EQ(HistoryManager::getLastPlayedChannelOrProgram().size(), 0u);
    base::Value channel = base::Value::dictionary();
    channel.set("channelId", "yox1");
    channel.set("offset", -120.0);
    // The channel's dictionary is stored first and the programme id second; a full list comes back
    // in that order.
    HistoryManager::storeLastPlayedChannel(channel, base::Value("EPIS01004516"));
    auto items = HistoryManager::getLastPlayedChannelOrProgram();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], channel);
    EXPECT_EQ(items[1], base::Value("EPIS01004516"));

    // The channel item spoiled: only the programme is left, at the first place.
    base::Value stored = HistoryManagerHelper::getValueForKey(HistoryManager::LAST_PLAYED_KEY);
    base::Value spoiled = base::Value::array();
    // Three bytes that are no valid encoding take the channel's place.
    spoiled.append(base::Value(base::Data{'n', 'o', 't'}));
    // The programme's element is carried over in its encoded form, so the array has one bad
    // element and one good one.
    spoiled.append(stored[1]);
    HistoryManagerHelper::setValue(spoiled, HistoryManager::LAST_PLAYED_KEY);
    items = HistoryManager::getLastPlayedChannelOrProgram();
    ASSERT_EQ(items.size(), 1u);
    // With the channel skipped, the programme sits at index 0. The place of an item therefore does
    // not tell what it is; a caller has to look at its type.
    EXPECT_EQ(items[0], base::Value("EPIS01004516"));
}

TEST_F(HistoryManagerTest, ElementsThatDoNotDecodeAreSkippedAndDroppedAtTheNextWrite) {
    HistoryManager::updateProgramHistory(entry("good"));
    base::Value stored = HistoryManagerHelper::getValueForKey(kPrograms);
    base::Value withBad = base::Value::array();
    // Two kinds of damage go in ahead of the good entry: bytes that do not decode, and below them
    // a dictionary that decodes but is not a history entry.
    withBad.append(base::Value(base::Data{1, 2, 3}));
    base::Value unknownClass = base::Value::dictionary();
    withBad.append(base::Value(*HistoryManagerHelper::encode(unknownClass)));  // decodes, but is no entry
    withBad.append(stored[0]);
    HistoryManagerHelper::setValue(withBad, kPrograms);

    EXPECT_EQ(programIds(), std::vector<std::string>{"good"});
    // Of three stored elements the helper decodes two, the dictionary and the good entry. The
    // typed getter above leaves out the dictionary as well and gives one.
    EXPECT_EQ(HistoryManagerHelper::getDecodedArrayWithKey(kPrograms).size(), 2u);
    // Three elements are below the limit of ten, so nothing is trimmed and the unreadable bytes
    // stay where they are.
    HistoryManagerHelper::removeOldItemsFromArrayWithKey(kPrograms, 10);
    EXPECT_EQ(storedCount(kPrograms), 3u) << "trimming does not decode";
    // This write rebuilds the array from what decodes: the dictionary, "good" and "next". The
    // count is three again, but with different contents.
    HistoryManager::updateProgramHistory(entry("next"));
    EXPECT_EQ(programIds(), (std::vector<std::string>{"good", "next"}));
    EXPECT_EQ(storedCount(kPrograms), 3u) << "the unreadable data went, the stray dictionary is kept";
}

TEST_F(HistoryManagerTest, EverythingSurvivesARestartWithItsStoredAtDate) {
    HistoryManager::updateProgramHistory(entry("first"));
    HistoryManager::updatePlayedDuration(60, 25, "first");
    const auto madeAt = HistoryManager::getProgramHistory()[0]->storedAtDate();
    ASSERT_EQ(madeAt, now());
    // An hour passes so that the two entries must carry different dates. If decoding or rewriting
    // stamped the entry anew, the first would take on the second's date.
    advance(3600);
    HistoryManager::updateProgramHistory(entry("second"));  // rewrites the whole array
    HistoryManager::addToSearchHistory("jazz");

    simulateRestart();
    // A separate UserDefaults object opened on the same file sees what reached the disk, whatever
    // the manager still holds in memory.
    base::UserDefaults reopened(base::UserDefaults::standardFilePath());
    EXPECT_EQ(reopened.arrayForKey(kPrograms).size(), 2u) << "written to the file";

    auto history = HistoryManager::getProgramHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0]->storedAtDate(), madeAt);
    EXPECT_EQ(history[1]->storedAtDate(), now());
    EXPECT_EQ(HistoryManager::percentPlayedForProgramId("first"), 25.0f);
    EXPECT_EQ(queries(), std::vector<std::string>{"jazz"});
}

TEST_F(HistoryManagerTest, PlayProgressTicksEverySecondWithTheShare) {
    // 50 percent is stored, while the streams below give the share as a fraction, 0.5.
    HistoryManager::updatePlayedDuration(600, 50, "p");
    std::vector<float> shares;
    auto subscription = HistoryManagerRX::playProgress("p").subscribe([&](const float& v) { shares.push_back(v); });
    // The older signal is followed alongside the observable to show that both give the same
    // shares, one as double and the other as float.
    std::vector<double> signalled;
    auto older = HistoryManager::signalForProgressUpdatesOnProgramWithId("p").subscribeNext(
        [&](const double& v) { signalled.push_back(v); });

    // Subscribing gives no value at once. The first one comes when a full second has passed, which
    // the remaining 0.001 completes.
    advance(0.999);
    EXPECT_TRUE(shares.empty());
    advance(0.001);
    EXPECT_EQ(shares, std::vector<float>{0.5f});
    // The new share is heard at the next tick and not before, so the stored duration is read again
    // at each tick.
    HistoryManager::updatePlayedDuration(900, 75, "p");
    advance(1);
    EXPECT_EQ(shares, (std::vector<float>{0.5f, 0.75f}));
    EXPECT_EQ(signalled, (std::vector<double>{0.5, 0.75}));

    subscription.dispose();
    older.dispose();
    // Five more seconds would bring five ticks to each stream; unchanged counts show that
    // disposing stopped both.
    advance(5);
    EXPECT_EQ(shares.size(), 2u);
    EXPECT_EQ(signalled.size(), 2u);
}

}  // namespace
}  // namespace radio
