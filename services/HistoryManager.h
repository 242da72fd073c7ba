#pragma once

#include "base/Date.h"
#include "base/Value.h"
#include "rx/Signal.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ChannelPlayDateObject;
class MediaElementDO;
class ProgramDOHistoryEntry;
class ProgramPlayDurationObject;
class SearchHistoryObject;

// What the application remembers of the listener's own use, in the
// standard user defaults: the programmes heard, how far each was heard,
// recent searches, when each channel was last played, the chosen district
// channel and the last played item. Main thread only.
struct HistoryManager {
    static constexpr const char* PROGRAM_HISTORY_KEY = "PROGRAM_HISTORY_KEY";
    static constexpr const char* CHANNEL_HISTORY_KEY = "CHANNEL_HISTORY_KEY";
    static constexpr const char* SEARCH_HISTORY_KEY = "SEARCH_HISTORY_KEY";
    static constexpr const char* PLAYED_DURATION_KEY = "PLAYED_DURATION_KEY";
    static constexpr const char* MY_DISTRICT_CHANNEL_KEY = "MY_DISTRICT_CHANNEL_KEY";
    static constexpr const char* LAST_PLAYED_KEY = "LAST_PLAYED_KEY";

    static constexpr int kProgramHistoryLimit = 10;
    static constexpr int kSearchHistoryLimit = 5;
    static constexpr int kPlayedDurationLimit = 250;

    // ---- Programmes heard, oldest first.
    static std::vector<std::shared_ptr<ProgramDOHistoryEntry>> getProgramHistory();
    static void updateProgramHistoryWithMediaElement(const std::shared_ptr<MediaElementDO>& element);
    // Moves or adds the entry to the newest end, keeps the newest 10, then
    // runs the update callback.
    static void updateProgramHistory(const std::shared_ptr<ProgramDOHistoryEntry>& entry);
    // The one update callback; a later one replaces it.
    static void addUpdateProgramHistoryBlock(std::function<void()> block);

    // ---- Recent searches, oldest first; the newest 5.
    static std::vector<std::shared_ptr<SearchHistoryObject>> getSearchHistory();
    static void addToSearchHistory(const std::string& query);

    // ---- How far programmes were heard (cached in memory).
    static std::vector<std::shared_ptr<ProgramPlayDurationObject>> getPlayedDurationHistory();
    static float playedDurationForProgramId(const std::optional<std::string>& programId);
    // Percent; a stored share that is not a number reads 100, one above 100 reads 0.
    static float percentPlayedForProgramId(const std::optional<std::string>& programId);
    // Nothing for a NaN number or no id; negative numbers are stored as 0.
    static void updatePlayedDuration(float seconds, float percentPlayed, const std::optional<std::string>& programId);

    // ---- The chosen district channel.
    static void setMyDistrictChannel(const std::string& channelId);
    // The stored id, else the edition's default district channel.
    static std::string getMyDistrictChannel();

    // ---- When channels were last played.
    static std::vector<std::shared_ptr<ChannelPlayDateObject>> getChannelHistory();
    // 1970-01-01 00:00:00 UTC for a channel never played.
    static base::Date playDateForChannelId(const std::string& channelId);
    // The same in a channel history read before, for asking about many channels.
    static base::Date playDateForChannelId(const std::string& channelId,
                                           const std::vector<std::shared_ptr<ChannelPlayDateObject>>& history);
    static void updateChannelPlayDate(const std::string& channelId);
    static void buildFullChannelPriority(const std::string& channelId);

    // Empties the programme and channel histories.
    static void clearHistory();

    // ---- The last played item: the channel item, then the programme item.
    static void storeLastPlayedChannel(const base::Value& channel, const base::Value& program);
    // The items that decode, in order; an empty array when nothing is stored.
    static base::Value getLastPlayedChannelOrProgram();

    // The played share (0 to 1) every second, the first after one second.
    static rx::Signal<double> signalForProgressUpdatesOnProgramWithId(const std::string& programId);
};

}  // namespace radio
