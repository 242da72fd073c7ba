#pragma once

#include "base/UserDefaults.h"
#include "base/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace radio {

class ProgramDOHistoryEntry;

// The storing side of the history store: arrays of keyed archives in the
// standard user defaults, one per key, trimmed from the oldest end. Every
// write is synchronised at once.
struct HistoryManagerHelper {
    static const std::shared_ptr<base::UserDefaults>& userDefaults();

    // Absent removes the key.
    static void setValue(const base::Value& value, const std::string& key);
    static base::Value getValueForKey(const std::string& key);

    // The keyed-archive data of the value (an object, a dictionary, a text).
    static std::optional<base::Data> encode(const base::Value& object);
    // The value back; absent for absent data or data that does not unarchive.
    static base::Value decode(const base::Value& data);

    // A new array of the decoded elements, in stored order; elements that do
    // not decode are left out. An empty array when nothing is stored.
    static base::Value getDecodedArrayWithKey(const std::string& key);
    // Archives every element and stores the array of data (elements that do
    // not archive are left out).
    static void encodeAndSaveArray(const base::Value& array, const std::string& key);
    static void addItem(const base::Value& object, const std::string& key);
    // Drops elements from the front, without decoding them, until at most
    // the count remain; an absent key becomes an empty array.
    static void removeOldItemsFromArrayWithKey(const std::string& key, int keepNumberOfItems);
    // Takes out the first stored entry with the same programme id, then
    // appends the entry.
    static void updateHistory(const std::shared_ptr<ProgramDOHistoryEntry>& entry, const std::string& key);
    // Sets the newest entry's offset; nothing when the array is empty.
    static void updateHistoryPlaytimeWithKey(const std::string& key, float offset);
};

}  // namespace radio
