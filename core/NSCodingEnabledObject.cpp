/*
 * Archives an object's declared properties by name, with the values held in one map. Encoding and
 * decoding both take their names from propertyNames(), so a property missing from the class's
 * declarations can be set and read but is not archived.
 */
#include "core/NSCodingEnabledObject.h"

#include <mutex>

namespace radio {

CodingProperty codingProperty(std::string name) {
    // Built before the return moves name away.
    std::string field = "_" + name;
    return {std::move(name), std::move(field)};
}

CodingProperty computedCodingProperty(std::string name) { return {std::move(name), ""}; }

const CodingClass& NSCodingEnabledObject::codingClass() {
    static const CodingClass cls{"NSCodingEnabledObject", nullptr, {codingProperty("storedAtDate")}};
    return cls;
}

NSCodingEnabledObject::NSCodingEnabledObject() { setStoredAtDate(base::Date::now()); }

std::vector<std::string> NSCodingEnabledObject::propertyNames() const {
    static std::mutex mu;
    static std::map<const CodingClass*, std::vector<std::string>> cache;
    // The cache is keyed by address, so codingClass() must return the same long-lived object each
    // time.
    const CodingClass* cls = &codingIsa();
    std::lock_guard lock(mu);
    auto it = cache.find(cls);
    if (it != cache.end()) return it->second;
    std::vector<std::string> names;
    // Own properties come first, then those of each superclass; computed ones drop out because
    // their field is empty.
    for (auto c = cls; c; c = c->superclass)
        for (auto& p : c->properties)
            if (!p.field.empty() && (p.field == p.name || p.field == "_" + p.name)) names.push_back(p.name);
    cache.emplace(cls, names);
    return names;
}

void NSCodingEnabledObject::encodeWithCoder(base::Coder& coder) const {
    for (auto& name : propertyNames()) coder.encodeObject(valueForProperty(name), name);
}

void NSCodingEnabledObject::initWithCoder(const base::Coder& coder) {
    setStoredAtDate(base::Date::now());
    // storedAtDate is among these names, so the archived date replaces the one just set.
    for (auto& name : propertyNames()) setValueForProperty(name, coder.decodeObject(name));
}

std::optional<base::Date> NSCodingEnabledObject::storedAtDate() const {
    return valueForProperty("storedAtDate").date();
}

base::Value NSCodingEnabledObject::valueForProperty(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? base::Value() : it->second;
}

void NSCodingEnabledObject::setValueForProperty(const std::string& name, base::Value value) {
    values_[name] = std::move(value);
}

}  // namespace radio
