#include "base/UserDefaults.h"

#include "base/Error.h"
#include "base/FileSystem.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include "base/WorkQueue.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace base {

namespace {
// A key as a console line can show it: control characters as escapes.
std::string printable(const std::string& key) {
    std::string out;
    for (unsigned char c : key) {
        if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Numbers, booleans and data always have a property-list form, and so do
// arrays of them: no need to write such a value out to know.
bool isPlainPropertyList(const Value& v) {
    switch (v.type()) {
    case Value::Type::Bool:
    case Value::Type::Integer:
    case Value::Type::Double:
    case Value::Type::Data: return true;
    case Value::Type::Array:
        for (auto& e : *v.arrayRef())
            if (!isPlainPropertyList(e)) return false;
        return true;
    default: return false;
    }
}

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

// The background writer of one store. Its worker task holds it, not the
// store, so a task that runs after the store went finds nothing to do.
struct UserDefaults::Writer {
    std::string path;
    std::mutex mu;
    std::condition_variable done;
    std::optional<Value> pending;  // the newest snapshot not yet taken by the worker
    bool writing = false;          // the worker is writing one now
    bool failed = false;           // the last background write did not reach the file

    // Takes and writes snapshots until none is left.
    static void drain(const std::shared_ptr<Writer>& self) {
        for (;;) {
            Value snapshot;
            {
                std::lock_guard lock(self->mu);
                // One write at a time, in order: a worker already writing
                // takes the newest snapshot when it is done.
                if (self->writing || !self->pending) return;
                snapshot = std::move(*self->pending);
                self->pending.reset();
                self->writing = true;
            }
            auto text = snapshot.toPropertyList();
            const bool ok = text && FileSystem::writeFileAtomically(self->path, *text);
            if (!ok) {
                RunLoop::main().post([path = self->path] { SystemConsole::log("UserDefaults: could not write " + path); });
            }
            std::lock_guard lock(self->mu);
            self->writing = false;
            if (!ok) self->failed = true;
            self->done.notify_all();
        }
    }
};

UserDefaults::UserDefaults(std::string filePath) : path_(std::move(filePath)) {
    FileSystem::removeStaleTemporaryFiles(path_);
    takeInStoredFile();
}

UserDefaults::~UserDefaults() {
    *alive_ = false;
    settleBackgroundWrite();
    if (dirty_) synchronize();
}

void UserDefaults::settleBackgroundWrite() {
    if (!writer_) return;
    std::unique_lock lock(writer_->mu);
    if (writer_->pending) {
        // Not started yet: written here instead, with whatever came after.
        writer_->pending.reset();
        dirty_ = true;
    }
    writer_->done.wait(lock, [&] { return !writer_->writing; });
    if (writer_->failed) {
        writer_->failed = false;
        dirty_ = true;
    }
}

bool UserDefaults::synchronizeInBackground() {
    if (!dirty_) return true;
    if (fileKept_ && !takeInStoredFile()) {
        if (!refusalLogged_)
            SystemConsole::log("UserDefaults: changes not written: the stored defaults at " + path_ +
                               " are kept until they can be read");
        refusalLogged_ = true;
        return false;
    }
    refusalLogged_ = false;
    if (!writer_) {
        writer_ = std::make_shared<Writer>();
        writer_->path = path_;
    }
    // Stored values are never changed in place (each key gets a deep copy),
    // so a copy of the top level is a snapshot the worker may read.
    Value snapshot = values_.copy();
    bool start = false;
    {
        std::lock_guard lock(writer_->mu);
        start = !writer_->pending && !writer_->writing;
        writer_->pending = std::move(snapshot);
        if (writer_->failed) writer_->failed = false;
    }
    dirty_ = false;
    // A worker already draining takes the new snapshot after its write.
    if (start) WorkQueue::global(WorkQueue::Priority::Background).async([w = writer_] { Writer::drain(w); });
    return true;
}

// Reads the stored file into the store, under the keys changed while it
// could not be read. Answers whether the file may now be written.
bool UserDefaults::takeInStoredFile() {
    const bool wasKept = fileKept_;
    auto contents = FileSystem::read(path_);
    if (contents.missing) {
        fileKept_ = false;
        return true;
    }
    if (!contents.bytes) {
        if (!wasKept)
            SystemConsole::log("UserDefaults: the stored defaults at " + path_ + " exist but cannot be read (" +
                               contents.failure + "); kept as they are, and not written until they can be read");
        fileKept_ = true;
        return false;
    }
    auto parsed = Value::parsePropertyList(*contents.bytes);
    if (parsed.ok() && parsed.value.isDictionary()) {
        Value merged = parsed.value;
        for (const auto& key : changedWhileKept_) {
            if (values_.contains(key))
                merged.set(key, values_[key]);
            else
                merged.remove(key);
        }
        values_ = merged;
        changedWhileKept_.clear();
        fileKept_ = false;
        return true;
    }
    const std::string why = parsed.error ? parsed.error->localizedDescription() : std::string("not a dictionary");
    // Never over an earlier copy: a second corrupt file within the same second gets a number.
    const std::string stem = path_ + ".corrupt-" + std::to_string(static_cast<long long>(Date::now().timeIntervalSince1970()));
    std::string aside = stem, failure;
    bool moved = false;
    for (int n = 2; n <= 100; ++n) {
        moved = FileSystem::moveItemWithoutReplacing(path_, aside, &failure);
        if (moved || !FileSystem::exists(aside)) break;
        aside = stem + "-" + std::to_string(n);
    }
    if (!moved) {
        if (!wasKept)
            SystemConsole::log("UserDefaults: the stored defaults at " + path_ + " could not be read (" + why +
                               ") nor moved aside (" + failure + "); kept as they are, and not written until they can be read");
        fileKept_ = true;
        return false;
    }
    SystemConsole::log("UserDefaults: the stored defaults at " + path_ + " could not be read (" + why +
                       "); moved aside to " + aside + (wasKept ? "" : " and starting empty"));
    changedWhileKept_.clear();
    fileKept_ = false;
    return true;
}

Value UserDefaults::objectForKey(const std::string& key) const { return values_[key].deepCopy(); }

bool UserDefaults::setObject(const Value& value, const std::string& key) {
    if (value.isAbsent()) {
        removeObjectForKey(key);
        return true;
    }
    // What the file could not hold back exactly is refused now, not lost at the next write.
    const bool fits = isPlainPropertyList(value) ? key.find('\0') == std::string::npos
                                                 : isPropertyListValue(value) && Value(Dictionary{{key, value}}).toPropertyList();
    if (!fits) {
        SystemConsole::log("UserDefaults: refused to store a value that is not a property list under \"" +
                           printable(key) + "\"");
        return false;
    }
    values_.set(key, value.deepCopy());
    changed(key);
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (!values_.contains(key)) return;
    values_.remove(key);
    changed(key);
}

void UserDefaults::changed(const std::string& key) {
    if (fileKept_) changedWhileKept_.insert(key);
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
    // The write that follows changes goes to a worker, so the main thread
    // never waits on the disk for it; synchronize() still writes at once.
    RunLoop::main().post([this, alive] {
        if (alive.expired()) return;
        writeScheduled_ = false;
        if (dirty_) synchronizeInBackground();
    });
}

bool UserDefaults::synchronize() {
    settleBackgroundWrite();
    if (!dirty_) return true;
    if (fileKept_ && !takeInStoredFile()) {
        if (!refusalLogged_)
            SystemConsole::log("UserDefaults: changes not written: the stored defaults at " + path_ +
                               " are kept until they can be read");
        refusalLogged_ = true;
        return false;
    }
    refusalLogged_ = false;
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
