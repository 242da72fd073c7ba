/*
 * Turns a tree of values and objects into plain property-list values and back. Encoding replaces
 * nulls, dictionaries and objects with small marker dictionaries, and decoding tells them apart by
 * the marker key it finds. Objects pass their fields through a Coder in both directions, and their
 * classes are looked up in one mutex-guarded registry, so a class must be registered before its
 * data is read. A failure at any depth fails the whole call, with no partial result.
 */
#include "base/KeyedArchiver.h"

#include "base/SystemConsole.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace base {

namespace {

constexpr const char* kClassKey = "$class";
constexpr const char* kPropertiesKey = "$properties";
constexpr const char* kDictionaryKey = "$dictionary";
constexpr const char* kNullKey = "$null";

struct Registry {
    std::mutex mu;
    std::map<std::string, KeyedArchiver::Factory> factories;
};
Registry& registry() {
    // Allocated once and never freed, so the registry stays usable while other static objects are
    // being destroyed at exit.
    static auto* r = new Registry();
    return *r;
}

std::optional<Value> encode(const Value& v, int depth) {
    // The root is at depth 0, so depth 256 still encodes and 257 fails. Objects that refer back to
    // each other end here too, as a failed archive instead of endless recursion. No identity is
    // tracked: an object reached by two paths is written out twice.
    if (depth > 256) return std::nullopt;
    switch (v.type()) {
    case Value::Type::Absent: return std::nullopt;
    // Property lists have no null, so a marker stands in for it; decode() looks only for the key,
    // not at its value.
    case Value::Type::Null: return Value(Dictionary{{kNullKey, Value(true)}});
    case Value::Type::Array: {
        Value out = Value::array();
        for (auto& e : *v.arrayRef()) {
            auto enc = encode(e, depth + 1);
            // An absent element fails the archive, unlike an absent dictionary entry, since
            // leaving it out would shift the indexes after it.
            if (!enc) return std::nullopt;
            out.append(*enc);
        }
        return out;
    }
    case Value::Type::Dictionary: {
        Value inner = Value::dictionary();
        for (auto& [k, e] : *v.dictionaryRef()) {
            if (e.isAbsent()) continue;
            auto enc = encode(e, depth + 1);
            if (!enc) return std::nullopt;
            inner.set(k, *enc);
        }
        // Every dictionary is wrapped, so its own keys can't be mistaken for markers: {"$null": 1}
        // becomes {"$dictionary": {"$null": 1}} and comes back as a dictionary, not as null.
        return Value(Dictionary{{kDictionaryKey, inner}});
    }
    case Value::Type::Object: {
        auto a = v.objectAs<Archivable>();
        if (!a) return std::nullopt;
        Coder coder;
        a->encodeWithCoder(coder);
        Value props = Value::dictionary();
        for (auto& [k, e] : *coder.values().dictionaryRef()) {
            if (e.isAbsent()) continue;  // nil properties are left out
            auto enc = encode(e, depth + 1);
            if (!enc) return std::nullopt;
            props.set(k, *enc);
        }
        return Value(Dictionary{{kClassKey, Value(a->className())}, {kPropertiesKey, props}});
    }
    default: return v;
    }
}

bool decode(const Value& v, const std::vector<std::string>& allowed, int depth, Value& out) {
    if (depth > 256) return false;
    if (v.isArray()) {
        Value arr = Value::array();
        for (auto& e : *v.arrayRef()) {
            Value d;
            if (!decode(e, allowed, depth + 1, d)) return false;
            arr.append(d);
        }
        out = arr;
        return true;
    }
    if (v.isDictionary()) {
        if (v.contains(kNullKey)) {
            out = Value::null();
            return true;
        }
        if (v.contains(kDictionaryKey)) {
            Value inner = v[kDictionaryKey];
            if (!inner.isDictionary()) return false;
            Value dict = Value::dictionary();
            for (auto& [k, e] : *inner.dictionaryRef()) {
                Value d;
                if (!decode(e, allowed, depth + 1, d)) return false;
                dict.set(k, d);
            }
            out = dict;
            return true;
        }
        auto cls = v[kClassKey].string();
        Value props = v[kPropertiesKey];
        if (!cls || !props.isDictionary()) return false;
        // An empty list allows every registered class. The same list is passed down to nested
        // values, so it must also name the classes of objects held inside other objects.
        if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), *cls) == allowed.end()) {
            SystemConsole::log("KeyedArchiver: class " + *cls + " is not allowed here");
            return false;
        }
        // The factory is copied out and the lock released before going on: decoding the properties
        // may come back here for a nested object, and locking this non-recursive mutex again on
        // the same thread would be undefined.
        KeyedArchiver::Factory factory;
        {
            auto& r = registry();
            std::lock_guard lock(r.mu);
            auto it = r.factories.find(*cls);
            if (it != r.factories.end()) factory = it->second;
        }
        if (!factory) {
            SystemConsole::log("KeyedArchiver: class " + *cls + " is not registered for reading");
            return false;
        }
        Coder coder;
        // Properties are decoded before the object is made, so initWithCoder sees finished values.
        // Fields that were absent when archived have no key in the coder.
        for (auto& [k, e] : *props.dictionaryRef()) {
            Value d;
            if (!decode(e, allowed, depth + 1, d)) return false;
            coder.encodeObject(d, k);
        }
        auto obj = factory();
        if (!obj) return false;
        obj->initWithCoder(coder);
        out = Value(std::static_pointer_cast<Object>(obj));
        return true;
    }
    out = v;
    return true;
}

}  // namespace

void KeyedArchiver::registerClass(const std::string& className, Factory factory) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    // Registering a name again replaces its earlier factory.
    r.factories[className] = std::move(factory);
}

bool KeyedArchiver::isRegistered(const std::string& className) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    return r.factories.count(className) > 0;
}

std::optional<Value> KeyedArchiver::archive(const Value& root) { return encode(root, 0); }

std::optional<Data> KeyedArchiver::archivedDataWithRootObject(const Value& root) {
    auto a = archive(root);
    if (!a) return std::nullopt;
    // A property list's top level must be a container.
    Value wrapped(Dictionary{{"root", *a}});
    auto text = wrapped.toPropertyList();
    if (!text) return std::nullopt;
    return Data(text->begin(), text->end());
}

Value KeyedArchiver::unarchive(const Value& archive, const std::vector<std::string>& allowedClasses) {
    Value out;
    // The partly decoded value is dropped on failure, so callers see either the whole tree or an
    // absent value.
    if (!decode(archive, allowedClasses, 0, out)) return {};
    return out;
}

Value KeyedArchiver::unarchiveObjectWithData(const Data& data, const std::vector<std::string>& allowedClasses) {
    auto parsed = Value::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    if (!parsed.ok() || !parsed.value.isDictionary()) return {};
    return unarchive(parsed.value["root"], allowedClasses);
}

}  // namespace base
