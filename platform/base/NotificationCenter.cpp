/*
 * Delivers named notifications straight to registered callbacks on the caller's stack. A
 * registration is a shared Entry, kept in entries_ in the order of adding; removing one clears its
 * alive flag, and compact sweeps the dead entries out once no post is running. post first collects
 * the matching entries, then calls those still alive. An ObserverToken ties one entry to a
 * lifetime: it holds a weak reference to the center and the entry's id, with id 0 meaning that it
 * holds nothing.
 */
#include "base/NotificationCenter.h"

#include "base/RunLoop.h"
#include "base/Shared.h"

#include <algorithm>
#include <utility>

namespace base {

const std::shared_ptr<NotificationCenter>& NotificationCenter::defaultCenter() {
    // Never destroyed: shared objects that end at the process's exit, after
    // the function statics made before them, still remove their observers.
    static auto* slot = new SharedSlot<NotificationCenter>();
    return slot->get();
}

// The source's id becomes 0, so its destructor returns early and does not end the registration
// that moved here.
ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), id_(std::exchange(other.id_, 0)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::move(other.center_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken() { reset(); }

void ObserverToken::reset() {
    if (id_ == 0) return;
    if (auto center = center_.lock()) center->removeEntry(id_);
    id_ = 0;
    center_.reset();
}

bool ObserverToken::isActive() const {
    auto center = center_.lock();
    return id_ != 0 && center && center->hasEntry(id_);
}

void NotificationCenter::addObserver(const void* observer, const std::string& name, Callback callback,
                                     const Object* sender) {
    addEntry(observer, name, std::move(callback), sender);
}

std::uint64_t NotificationCenter::addEntry(const void* observer, const std::string& name, Callback callback,
                                           const Object* sender) {
    BASE_ASSERT_MAIN_THREAD();
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->observer = observer;
    e->name = name;
    e->sender = sender;
    e->callback = std::move(callback);
    // Read before the move below, which leaves e empty.
    auto id = e->id;
    entries_.push_back(std::move(e));
    return id;
}

ObserverToken NotificationCenter::observe(const std::string& name, Callback callback, const Object* sender) {
    // Token registrations have no observer identity: only the token ends them.
    auto id = addEntry(nullptr, name, std::move(callback), sender);
    return ObserverToken(weak_from_this(), id);
}

void NotificationCenter::removeEntry(std::uint64_t id) {
    BASE_ASSERT_MAIN_THREAD();
    for (auto& e : entries_)
        if (e->id == id) e->alive = false;
    compact();
}

bool NotificationCenter::hasEntry(std::uint64_t id) const {
    // A dead entry can still lie in the list while a post is running, so the id alone proves
    // nothing.
    return std::any_of(entries_.begin(), entries_.end(), [id](auto& e) { return e->id == id && e->alive; });
}

void NotificationCenter::removeObserver(const void* observer) {
    BASE_ASSERT_MAIN_THREAD();
    if (observer == nullptr) return;
    for (auto& e : entries_)
        if (e->observer == observer) e->alive = false;
    compact();
}

// Without a sender, the registrations for this name go whatever their sender. With one, a
// registration made for any sender stays, since its null does not equal the sender given.
void NotificationCenter::removeObserver(const void* observer, const std::string& name, const Object* sender) {
    BASE_ASSERT_MAIN_THREAD();
    if (observer == nullptr) return;
    for (auto& e : entries_)
        if (e->observer == observer && e->name == name && (sender == nullptr || e->sender == sender)) e->alive = false;
    compact();
}

void NotificationCenter::compact() {
    // A post made inside a callback raises delivering_ to 2 and leaves it at 1, so the sweep waits
    // for the outermost post.
    if (delivering_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->alive; }),
                   entries_.end());
}

void NotificationCenter::post(const std::string& name, std::shared_ptr<Object> object, Value userInfo) {
    post(Notification{name, std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
    BASE_ASSERT_MAIN_THREAD();
    // Registrations made during delivery do not hear this post.
    std::vector<std::shared_ptr<Entry>> targets;
    // The targets share ownership of their entries, so a callback may add registrations, and so
    // reallocate entries_, without disturbing the delivery loop.
    for (auto& e : entries_)
        if (e->alive && e->name == n.name && (e->sender == nullptr || e->sender == n.object.get()))
            targets.push_back(e);
    auto keepAlive = defaultCenter().get() == this ? defaultCenter() : nullptr;
    ++delivering_;
    for (auto& e : targets) {
        // An earlier callback in this same loop may have removed it.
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
