#include "base/NotificationCenter.h"

#include "base/Shared.h"

#include <algorithm>

namespace base {

const std::shared_ptr<NotificationCenter>& NotificationCenter::defaultCenter() {
    static SharedSlot<NotificationCenter> slot;
    return slot.get();
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Callback callback,
                                     const Object* sender) {
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->observer = observer;
    e->name = name;
    e->sender = sender;
    e->callback = std::move(callback);
    entries_.push_back(std::move(e));
}

std::uintptr_t NotificationCenter::addObserverForName(const std::string& name, Callback callback,
                                                      const Object* sender) {
    // Tokens are odd numbers, so they never equal an object's (aligned,
    // even) address; they are identities only and never dereferenced.
    std::uintptr_t token = (nextToken_++ << 1) | 1;
    addObserver(reinterpret_cast<const void*>(token), name, std::move(callback), sender);
    return token;
}

void NotificationCenter::removeObserver(const void* observer) {
    for (auto& e : entries_)
        if (e->observer == observer) e->alive = false;
    compact();
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name, const Object* sender) {
    for (auto& e : entries_)
        if (e->observer == observer && e->name == name && (sender == nullptr || e->sender == sender)) e->alive = false;
    compact();
}

void NotificationCenter::compact() {
    if (delivering_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->alive; }),
                   entries_.end());
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<Object> object, Value userInfo) {
    post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
    // Registrations made during delivery do not hear this post.
    std::vector<std::shared_ptr<Entry>> targets;
    for (auto& e : entries_)
        if (e->alive && e->name == n.name && (e->sender == nullptr || e->sender == n.object.get()))
            targets.push_back(e);
    auto keepAlive = defaultCenter().get() == this ? defaultCenter() : nullptr;
    ++delivering_;
    for (auto& e : targets) {
        if (!e->alive) continue;
        auto cb = e->callback;  // the callback may remove its own entry
        cb(n);
    }
    --delivering_;
    compact();
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](auto& e) { return e->alive && e->name == name; }));
}

}  // namespace base
