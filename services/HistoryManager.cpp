/*
 * Keeps the listener's history by turning typed records into arrays of archives and back through
 * HistoryManagerHelper. Apart from the played durations, a list is decoded from the defaults at
 * each call, and a change counts only once the list is written back. Played durations are read
 * once into process memory, beside a second list with their archives, and later calls work on that
 * cache. There, an entry and its archive must share one index. Lists with a limit are trimmed from
 * the front.
 */
#include "services/HistoryManager.h"

#include "services/HistoryManagerHelper.h"
#include "services/ProgramDOHistoryEntry.h"
#include "services/SearchHistoryObject.h"

#include "core/ChannelPlayDateObject.h"
#include "core/ProgramPlayDurationObject.h"
#include "core/RuntimeSettings.h"

#include "base/Shared.h"
#include "rx/Timers.h"

#include <cmath>

namespace radio {

namespace {

// What lives in memory for the process: the played-duration cache and the
// programme-history callback.
struct HistoryMemory {
    // Without a value until the first read; a list that was read and found empty does have a
    // value, so it is not read again.
    std::optional<std::vector<std::shared_ptr<ProgramPlayDurationObject>>> playedDurations;
    // The archived form of each entry of playedDurations, in the same order,
    // once a write has made it: a write encodes only the entry it changed.
    std::vector<base::Value> playedDurationArchives;
    std::function<void()> updateBlock;
};

HistoryMemory& memory() {
    static base::SharedSlot<HistoryMemory> slot;
    return *slot.get();
}

// Elements that are not of type T are skipped, so the result can be shorter than the stored array.
template <class T>
std::vector<std::shared_ptr<T>> decodedObjects(const std::string& key) {
    std::vector<std::shared_ptr<T>> out;
    const base::Value array = HistoryManagerHelper::getDecodedArrayWithKey(key);
    for (std::size_t i = 0; i < array.size(); ++i)
        if (auto object = array[i].objectAs<T>()) out.push_back(std::move(object));
    return out;
}

template <class T>
base::Value arrayOf(const std::vector<std::shared_ptr<T>>& objects) {
    base::Value array = base::Value::array();
    for (auto& object : objects) array.append(base::Value(object));
    return array;
}

// The first match wins. The loop runs over a copy of the list, but its pointers are those of the
// cache, so the result is the cached entry itself.
std::shared_ptr<ProgramPlayDurationObject> playedDurationEntry(const std::optional<std::string>& programId) {
    if (!programId) return nullptr;
    for (auto& entry : HistoryManager::getPlayedDurationHistory())
        if (entry->programId() == programId) return entry;
    return nullptr;
}

// The test for equality turns negative zero into plain zero. NaN would pass through, so
// updatePlayedDuration rejects it beforehand.
float raisedToZero(float value) { return value < 0 || value == 0 ? 0.0f : value; }

}  // namespace

// ---- Programmes heard

std::vector<std::shared_ptr<ProgramDOHistoryEntry>> HistoryManager::getProgramHistory() {
    return decodedObjects<ProgramDOHistoryEntry>(PROGRAM_HISTORY_KEY);
}

void HistoryManager::updateProgramHistoryWithMediaElement(const std::shared_ptr<MediaElementDO>& element) {
    if (!element) return;
    updateProgramHistory(ProgramDOHistoryEntry::initWithElement(element));
}

// With 10 stored, a new programme makes 11 and the trim drops the first; one already stored is
// only moved, so 10 remain. The callback comes last so that it reads the finished list.
void HistoryManager::updateProgramHistory(const std::shared_ptr<ProgramDOHistoryEntry>& entry) {
    HistoryManagerHelper::updateHistory(entry, PROGRAM_HISTORY_KEY);
    HistoryManagerHelper::removeOldItemsFromArrayWithKey(PROGRAM_HISTORY_KEY, kProgramHistoryLimit);
    // Runs from a local copy, so the callback may replace itself meanwhile.
    if (auto block = memory().updateBlock) block();
}

void HistoryManager::addUpdateProgramHistoryBlock(std::function<void()> block) { memory().updateBlock = std::move(block); }

// ---- Recent searches

std::vector<std::shared_ptr<SearchHistoryObject>> HistoryManager::getSearchHistory() {
    return decodedObjects<SearchHistoryObject>(SEARCH_HISTORY_KEY);
}

// Queries are compared exactly, so a difference in case makes a second entry. The old match is
// left out before the new one is appended: a, b, c and then a gives b, c, a.
void HistoryManager::addToSearchHistory(const std::string& query) {
    std::vector<std::shared_ptr<SearchHistoryObject>> kept;
    for (auto& entry : getSearchHistory())
        if (entry->query() != query) kept.push_back(entry);
    auto added = std::make_shared<SearchHistoryObject>();
    added->setQuery(query);
    kept.push_back(added);
    HistoryManagerHelper::encodeAndSaveArray(arrayOf(kept), SEARCH_HISTORY_KEY);
    HistoryManagerHelper::removeOldItemsFromArrayWithKey(SEARCH_HISTORY_KEY, kSearchHistoryLimit);
}

// ---- Played durations

std::vector<std::shared_ptr<ProgramPlayDurationObject>> HistoryManager::getPlayedDurationHistory() {
    auto& cache = memory().playedDurations;
    if (!cache) {
        cache = decodedObjects<ProgramPlayDurationObject>(PLAYED_DURATION_KEY);
        // Without archives the two counts differ for any list with entries, which tells
        // updatePlayedDuration to encode them all once.
        memory().playedDurationArchives.clear();
    }
    return *cache;
}

// Zero stands both for an unknown programme and for an entry without a duration.
float HistoryManager::playedDurationForProgramId(const std::optional<std::string>& programId) {
    auto entry = playedDurationEntry(programId);
    if (!entry) return 0;
    return entry->playedDuration().value_or(0.0f);
}

float HistoryManager::percentPlayedForProgramId(const std::optional<std::string>& programId) {
    auto entry = playedDurationEntry(programId);
    if (!entry) return 0;
    // Read as stored: a share that is not a number counts as heard to the end.
    const auto stored = entry->valueForProperty("percentPlayed").number();
    if (!stored) return 0;
    const float percent = static_cast<float>(*stored);
    // Must come before the comparison below: NaN is not greater than 100 and would be returned as
    // it is.
    if (std::isnan(percent)) return 100;
    // Exactly 100 passes; 100.5 reads as 0.
    if (percent > 100) return 0;
    return percent;
}

// Changes one entry in the cache, encodes that entry, trims, then stores the whole array of
// archives. An updated entry keeps its place, so its age counts from when the id was added, not
// from when it was last heard.
void HistoryManager::updatePlayedDuration(float seconds, float percentPlayed,
                                          const std::optional<std::string>& programId) {
    if (std::isnan(seconds) || std::isnan(percentPlayed) || !programId) return;
    // Called for its effect: it fills the optional that is dereferenced below.
    getPlayedDurationHistory();
    auto& mem = memory();
    auto& entries = *mem.playedDurations;
    auto& archives = mem.playedDurationArchives;
    if (archives.size() != entries.size()) {
        // The first write since the history was read: every entry is archived
        // once; what does not archive is left out, as the stored array would.
        std::vector<std::shared_ptr<ProgramPlayDurationObject>> kept;
        archives.clear();
        for (auto& e : entries)
            if (auto data = HistoryManagerHelper::encode(base::Value(e))) {
                kept.push_back(e);
                archives.emplace_back(std::move(*data));
            }
        entries = std::move(kept);
    }
    // The size itself means not found, and is also the index a new entry will get.
    std::size_t at = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->programId() == programId) {
            at = i;
            break;
        }
    if (at == entries.size()) {
        auto added = std::make_shared<ProgramPlayDurationObject>();
        added->setProgramId(*programId);
        entries.push_back(added);
        // An empty place keeps the indexes equal until the archive is put in below.
        archives.emplace_back();
    }
    auto& entry = entries[at];
    entry->setPercentPlayed(raisedToZero(percentPlayed));
    entry->setPlayedDuration(raisedToZero(seconds));
    if (auto data = HistoryManagerHelper::encode(base::Value(entry))) {
        archives[at] = base::Value(std::move(*data));
    } else {
        // An entry that does not archive leaves both lists together; otherwise the entries after
        // it would be paired with the wrong archives.
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        archives.erase(archives.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The newest entries are kept; the oldest go first.
    if (entries.size() > static_cast<std::size_t>(kPlayedDurationLimit)) {
        // With 251 entries and a limit of 250 this is 1. The test above keeps the unsigned
        // subtraction from wrapping round.
        const auto drop = static_cast<std::ptrdiff_t>(entries.size() - kPlayedDurationLimit);
        entries.erase(entries.begin(), entries.begin() + drop);
        archives.erase(archives.begin(), archives.begin() + drop);
    }
    // The elements are archives already; encodeAndSaveArray would archive them a second time.
    HistoryManagerHelper::setValue(base::Value(base::Array(archives.begin(), archives.end())), PLAYED_DURATION_KEY);
}

// ---- District channel

void HistoryManager::setMyDistrictChannel(const std::string& channelId) {
    HistoryManagerHelper::setValue(base::Value(channelId), MY_DISTRICT_CHANNEL_KEY);
}

std::string HistoryManager::getMyDistrictChannel() {
    // A stored value that is not text also falls through to the default.
    if (auto stored = HistoryManagerHelper::getValueForKey(MY_DISTRICT_CHANNEL_KEY).string()) return *stored;
    return RuntimeSettings::defaultDistrictChannelID();
}

// ---- Channel play dates

std::vector<std::shared_ptr<ChannelPlayDateObject>> HistoryManager::getChannelHistory() {
    return decodedObjects<ChannelPlayDateObject>(CHANNEL_HISTORY_KEY);
}

base::Date HistoryManager::playDateForChannelId(const std::string& channelId) {
    return playDateForChannelId(channelId, getChannelHistory());
}

base::Date HistoryManager::playDateForChannelId(const std::string& channelId,
                                                const std::vector<std::shared_ptr<ChannelPlayDateObject>>& history) {
    // An entry without a date gives the same zero date as no entry.
    for (auto& entry : history)
        if (entry->channelId() == channelId) return entry->playDate().value_or(base::Date(0));
    return base::Date(0);
}

void HistoryManager::updateChannelPlayDate(const std::string& channelId) { buildFullChannelPriority(channelId); }

// Stamps the channel with the present time, adding it if needed. This list has no limit, and a
// known channel keeps its place, so the order of play is in the dates, not in the positions.
void HistoryManager::buildFullChannelPriority(const std::string& channelId) {
    auto entries = getChannelHistory();
    std::shared_ptr<ChannelPlayDateObject> found;
    for (auto& entry : entries)
        if (entry->channelId() == channelId) found = entry;
    if (found) {
        found->setPlayDate(base::Date::now());
    } else {
        auto added = std::make_shared<ChannelPlayDateObject>();
        added->setChannelId(channelId);
        added->setPlayDate(base::Date::now());
        entries.push_back(added);
    }
    HistoryManagerHelper::encodeAndSaveArray(arrayOf(entries), CHANNEL_HISTORY_KEY);
}

// Keeping 0 items leaves an empty array under each key. Searches, played durations, the district
// channel and the last played item stay, and the update callback does not run.
void HistoryManager::clearHistory() {
    HistoryManagerHelper::removeOldItemsFromArrayWithKey(PROGRAM_HISTORY_KEY, 0);
    HistoryManagerHelper::removeOldItemsFromArrayWithKey(CHANNEL_HISTORY_KEY, 0);
}

// ---- Last played item

void HistoryManager::storeLastPlayedChannel(const base::Value& channel, const base::Value& program) {
    // An item that does not archive is left out on saving, so a reader must not count on finding
    // two elements.
    base::Value items = base::Value::array();
    items.append(channel);
    items.append(program);
    HistoryManagerHelper::encodeAndSaveArray(items, LAST_PLAYED_KEY);
}

base::Value HistoryManager::getLastPlayedChannelOrProgram() {
    return HistoryManagerHelper::getDecodedArrayWithKey(LAST_PLAYED_KEY);
}

rx::Signal<double> HistoryManager::signalForProgressUpdatesOnProgramWithId(const std::string& programId) {
    // Each tick looks the entry up again, so an update shows at the next tick; 45 percent is sent
    // as 0.45.
    return rx::intervalSignal(1.0).map([programId](const base::Date&) {
        return static_cast<double>(percentPlayedForProgramId(programId)) / 100.0;
    });
}

}  // namespace radio
