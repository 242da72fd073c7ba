/*
 * Stores each list as an array whose elements are separate archives, so one unreadable element
 * costs only itself and trimming needs no decoding. Changes follow one path: read the array, alter
 * the decoded copy, encode it and write it all back through setValue. Nothing is cached here, so a
 * change to a decoded object is lost unless the array is saved again.
 */
#include "services/HistoryManagerHelper.h"

#include "services/ProgramDOHistoryEntry.h"

#include "base/KeyedArchiver.h"

namespace radio {

const std::shared_ptr<base::UserDefaults>& HistoryManagerHelper::userDefaults() { return base::UserDefaults::standard(); }

void HistoryManagerHelper::setValue(const base::Value& value, const std::string& key) {
    auto& defaults = userDefaults();
    // An absent value removes the key, while an empty array is stored as such.
    if (value.isAbsent())
        defaults->removeObjectForKey(key);
    else
        defaults->setObject(value, key);
    // The file is written by a worker: the main thread never waits for the disk.
    defaults->synchronizeInBackground();
}

base::Value HistoryManagerHelper::getValueForKey(const std::string& key) { return userDefaults()->objectForKey(key); }

std::optional<base::Data> HistoryManagerHelper::encode(const base::Value& object) {
    return base::KeyedArchiver::archivedDataWithRootObject(object);
}

base::Value HistoryManagerHelper::decode(const base::Value& data) {
    const base::Data* bytes = data.data();
    // A value that holds no data decodes to absent, which getDecodedArrayWithKey then skips.
    if (!bytes) return {};
    return base::KeyedArchiver::unarchiveObjectWithData(*bytes);
}

base::Value HistoryManagerHelper::getDecodedArrayWithKey(const std::string& key) {
    base::Value out = base::Value::array();
    const base::Value stored = getValueForKey(key);
    // A value of another kind under the key reads as an empty list.
    if (!stored.isArray()) return out;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        base::Value element = decode(stored[i]);
        if (!element.isAbsent()) out.append(std::move(element));
    }
    return out;
}

void HistoryManagerHelper::encodeAndSaveArray(const base::Value& array, const std::string& key) {
    base::Value encoded = base::Value::array();
    for (std::size_t i = 0; i < array.size(); ++i)
        if (auto data = encode(array[i])) encoded.append(base::Value(std::move(*data)));
    setValue(encoded, key);
}

void HistoryManagerHelper::addItem(const base::Value& object, const std::string& key) {
    base::Value array = getDecodedArrayWithKey(key);
    array.append(object);
    encodeAndSaveArray(array, key);
}

void HistoryManagerHelper::removeOldItemsFromArrayWithKey(const std::string& key, int keepNumberOfItems) {
    const base::Value stored = getValueForKey(key);
    // Negative counts are taken as 0, before the conversion to unsigned could make them huge.
    const std::size_t keep = keepNumberOfItems > 0 ? static_cast<std::size_t>(keepNumberOfItems) : 0;
    base::Value kept = base::Value::array();
    if (stored.isArray()) {
        // With 12 stored and 10 to keep, copying starts at index 2; with 10 or fewer it starts at
        // 0.
        const std::size_t from = stored.size() > keep ? stored.size() - keep : 0;
        for (std::size_t i = from; i < stored.size(); ++i) kept.append(stored[i]);
    }
    setValue(kept, key);
}

void HistoryManagerHelper::updateHistory(const std::shared_ptr<ProgramDOHistoryEntry>& entry, const std::string& key) {
    if (!entry) return;
    base::Value array = getDecodedArrayWithKey(key);
    base::Value rest = base::Value::array();
    bool removed = false;
    for (std::size_t i = 0; i < array.size(); ++i) {
        auto stored = array[i].objectAs<ProgramDOHistoryEntry>();
        // An entry without a programme id matches nothing, so such entries are added side by side.
        if (!removed && stored && stored->programId() && stored->programId() == entry->programId()) {
            removed = true;
            continue;
        }
        rest.append(array[i]);
    }
    // Must be saved before addItem, which reads the array from the defaults again and would bring
    // the old entry back.
    encodeAndSaveArray(rest, key);
    addItem(base::Value(entry), key);
}

void HistoryManagerHelper::updateHistoryPlaytimeWithKey(const std::string& key, float offset) {
    base::Value array = getDecodedArrayWithKey(key);
    if (array.size() == 0) return;
    // The newest entry is the last one; if it is of another type, nothing is written.
    auto newest = array[array.size() - 1].objectAs<ProgramDOHistoryEntry>();
    if (!newest) return;
    newest->setOffsetFromZero(offset);
    encodeAndSaveArray(array, key);
}

}  // namespace radio
