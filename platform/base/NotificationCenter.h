#pragma once

#include "base/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace base {

struct Notification {
    std::string name;
    std::shared_ptr<Object> object;  // the sender, may be none
    Value userInfo;                  // a dictionary, or absent
};

// The process-wide notification centre, with the platform's semantics:
// delivery is synchronous, in registration order; an observer registered
// twice for one name hears each post twice, and removing it by (observer,
// name) removes both registrations. Removal during delivery is safe: a
// removed registration hears nothing more, even from the post under way.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;

    static const std::shared_ptr<NotificationCenter>& defaultCenter();

    // The observer is an identity used for removal. A sender filters posts
    // to those whose object is that sender; none hears every sender.
    void addObserver(const void* observer, const std::string& name, Callback callback,
                     const Object* sender = nullptr);
    // The block form: the returned token is the observer to remove later.
    std::uintptr_t addObserverForName(const std::string& name, Callback callback, const Object* sender = nullptr);

    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const Object* sender = nullptr);
    void removeObserver(std::uintptr_t token) { removeObserver(reinterpret_cast<const void*>(token)); }

    void post(const std::string& name, std::shared_ptr<Object> object = nullptr, Value userInfo = {});
    void post(const Notification& notification);

    std::size_t observerCount(const std::string& name) const;

private:
    struct Entry {
        std::uint64_t id;
        const void* observer;
        std::string name;
        const Object* sender;
        Callback callback;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uintptr_t nextToken_ = 1;
    int delivering_ = 0;
    void compact();
};

}  // namespace base
