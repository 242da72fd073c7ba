#pragma once

#include "base/Value.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace base {

// The user-defaults store of the application home: property-list values by
// key, kept in one XML property-list file that is written atomically. A
// missing file is an empty store; a corrupt one is moved aside (with a
// console line) and the store starts empty. A file that exists but cannot
// be read (or, corrupt, cannot be moved aside) is kept: a console line says
// why, and nothing is written over it until it can be read; then what it
// holds is taken in under the changes made meanwhile. Leftovers of killed
// writes are removed when the store opens.
class UserDefaults {
public:
    static const std::shared_ptr<UserDefaults>& standard();
    static std::string standardFilePath();

    explicit UserDefaults(std::string filePath);
    ~UserDefaults();

    Value objectForKey(const std::string& key) const;  // a deep copy; absent when missing
    // Stores a deep copy. Only what a property list holds can be stored (no
    // null markers or objects inside, no NUL character in a text or key, no
    // date beyond the year 9999); anything else is refused with a console
    // line and the store keeps what it had. Absent removes the key.
    bool setObject(const Value& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    std::optional<std::string> stringForKey(const std::string& key) const;  // texts, and numbers written out
    long long integerForKey(const std::string& key) const;
    double doubleForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;
    std::optional<Data> dataForKey(const std::string& key) const;
    Value arrayForKey(const std::string& key) const;
    Value dictionaryForKey(const std::string& key) const;
    void setInteger(long long v, const std::string& key) { setObject(Value(v), key); }
    void setDouble(double v, const std::string& key) { setObject(Value(v), key); }
    void setBool(bool v, const std::string& key) { setObject(Value(v), key); }

    Value dictionaryRepresentation() const;
    // Writes pending changes now. Changes are also handed to a worker soon
    // after they are made (from the main loop) and written when the store
    // goes away.
    bool synchronize();
    // Hands pending changes to a worker that writes the file, atomically,
    // off the calling thread; the newest handed wins over older ones not yet
    // written. synchronize() and the store's end first wait for a write under
    // way and take over one not yet started, so no change is lost. False when
    // the stored file is kept unread (as synchronize()).
    bool synchronizeInBackground();
    const std::string& filePath() const { return path_; }

private:
    struct Writer;
    bool takeInStoredFile();
    // Waits for a background write under way and takes back one not yet
    // started (the changes count as pending again).
    void settleBackgroundWrite();
    void changed(const std::string& key);
    void markDirty();
    std::string path_;
    Value values_ = Value::dictionary();
    // The stored file exists and could not be read or moved aside: it is
    // not written over. Keys changed since then win over what it holds.
    bool fileKept_ = false;
    std::set<std::string> changedWhileKept_;
    bool refusalLogged_ = false;
    bool dirty_ = false;
    bool writeScheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<Writer> writer_;
};

}  // namespace base
