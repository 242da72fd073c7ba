#pragma once

#include "base/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {

class Archivable;

// What an archivable object writes itself into and reads itself back from.
class Coder {
public:
    void encodeObject(const Value& value, const std::string& key) { values_.set(key, value); }
    Value decodeObject(const std::string& key) const { return values_[key]; }
    bool containsValueForKey(const std::string& key) const { return values_.contains(key); }
    const Value& values() const { return values_; }

private:
    friend class KeyedArchiver;
    Value values_ = Value::dictionary();
};

// An object the keyed archiver can store: it names its class and codes its
// own fields.
class Archivable : public Object {
public:
    virtual void encodeWithCoder(Coder& coder) const = 0;
    virtual void initWithCoder(const Coder& coder) = 0;
};

// Objects to and from property-list data, in a typed format that names each
// object's class. Reading makes only classes registered for it, so stored
// data can never choose an arbitrary class.
class KeyedArchiver {
public:
    using Factory = std::function<std::shared_ptr<Archivable>()>;
    static void registerClass(const std::string& className, Factory factory);
    static bool isRegistered(const std::string& className);

    // The archive of a value (objects inside it archived by their classes) as
    // a property-list value, and as property-list data.
    static std::optional<Value> archive(const Value& root);
    static std::optional<Data> archivedDataWithRootObject(const Value& root);

    // The value back; objects of classes that are not registered, or not in
    // the allowed list when one is given, make the whole read fail (absent).
    static Value unarchive(const Value& archive, const std::vector<std::string>& allowedClasses = {});
    static Value unarchiveObjectWithData(const Data& data, const std::vector<std::string>& allowedClasses = {});
};

}  // namespace base
