#pragma once

#include "base/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace base {

// The user-defaults store of the application home: property-list values by
// key, kept in one XML property-list file that is written atomically. A
// missing file is an empty store; a corrupt one is moved aside (with a
// console line) and the store starts empty.
class UserDefaults {
public:
    static const std::shared_ptr<UserDefaults>& standard();
    static std::string standardFilePath();

    explicit UserDefaults(std::string filePath);
    ~UserDefaults();

    Value objectForKey(const std::string& key) const;  // a deep copy; absent when missing
    // Stores a deep copy. Only property-list values can be stored (no null
    // markers or objects inside); anything else is refused with a console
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
    // Writes pending changes now. Changes are also written soon after they
    // are made (on the main loop) and when the store goes away.
    bool synchronize();
    const std::string& filePath() const { return path_; }

private:
    void load();
    void markDirty();
    std::string path_;
    Value values_ = Value::dictionary();
    bool dirty_ = false;
    bool writeScheduled_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace base
