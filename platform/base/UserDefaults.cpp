#include "base/UserDefaults.h"

#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

namespace base {

namespace {
bool isPropertyListValue(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
    case Value::Type::Object:
    case Value::Type::Absent: return false;
    case Value::Type::Array:
        for (auto& e : *v.arrayRef())
            if (!isPropertyListValue(e)) return false;
        return true;
    case Value::Type::Dictionary:
        for (auto& [k, e] : *v.dictionaryRef())
            if (!isPropertyListValue(e)) return false;
        return true;
    default: return true;
    }
}
}  // namespace

std::string UserDefaults::standardFilePath() {
    return FileSystem::join(Home::preferencesPath(), "standard-user-defaults.plist");
}

const std::shared_ptr<UserDefaults>& UserDefaults::standard() {
    static SharedSlot<UserDefaults> slot;
    return slot.get([] { return std::make_shared<UserDefaults>(standardFilePath()); });
}

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) { load(); }

UserDefaults::~UserDefaults() {
    *alive_ = false;
    if (dirty_) synchronize();
}

void UserDefaults::load() {
    auto text = FileSystem::readFile(path_);
    if (!text) return;
    auto parsed = Value::parsePropertyList(*text);
    if (parsed.ok() && parsed.value.isDictionary()) {
        values_ = parsed.value;
        return;
    }
    std::string aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(Date::now().timeIntervalSince1970()));
    FileSystem::moveItem(path_, aside);
    SystemConsole::log("UserDefaults: the stored defaults at " + path_ + " could not be read (" +
                       (parsed.error ? parsed.error->localizedDescription() : std::string("not a dictionary")) +
                       "); moved aside to " + aside + " and starting empty");
}

Value UserDefaults::objectForKey(const std::string& key) const { return values_[key].deepCopy(); }

bool UserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isAbsent()) {
        removeObjectForKey(key);
        return true;
    }
    if (!isPropertyListValue(value)) {
        SystemConsole::log("UserDefaults: refused to store a value that is not a property list under \"" + key + "\"");
        return false;
    }
    values_.set(key, value.deepCopy());
    markDirty();
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (!values_.contains(key)) return;
    values_.remove(key);
    markDirty();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    Value v = values_[key];
    if (v.isString() || v.isNumber()) return v.stringValue();
    return std::nullopt;
}

long long UserDefaults::integerForKey(const std::string& key) const {
    Value v = values_[key];
    return (v.isNumber() || v.isString()) ? v.integerValue() : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
    Value v = values_[key];
    return (v.isNumber() || v.isString()) ? v.doubleValue() : 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
    Value v = values_[key];
    return (v.isNumber() || v.isString()) ? v.boolValue() : false;
}

std::optional<Data> UserDefaults::dataForKey(const std::string& key) const {
    Value v = values_[key];
    if (auto d = v.data()) return *d;
    return std::nullopt;
}

Value UserDefaults::arrayForKey(const std::string& key) const {
    Value v = values_[key];
    return v.isArray() ? v.deepCopy() : Value();
}

Value UserDefaults::dictionaryForKey(const std::string& key) const {
    Value v = values_[key];
    return v.isDictionary() ? v.deepCopy() : Value();
}

Value UserDefaults::dictionaryRepresentation() const { return values_.deepCopy(); }

void UserDefaults::markDirty() {
    dirty_ = true;
    if (writeScheduled_) return;
    writeScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().post([this, alive] {
        if (alive.expired()) return;
        writeScheduled_ = false;
        if (dirty_) synchronize();
    });
}

bool UserDefaults::synchronize() {
    if (!dirty_) return true;
    auto text = values_.toPropertyList();
    if (!text) return false;
    if (!FileSystem::writeFileAtomically(path_, *text)) {
        SystemConsole::log("UserDefaults: could not write " + path_);
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace base
