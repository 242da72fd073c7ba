#pragma once

#include "base/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace base {

class NotificationCenter;

// A registration that ends when the token is destroyed or reset: hold it as
// a member and the observer cannot outlive its owner. Moving it moves the
// registration.
class [[nodiscard]] ObserverToken {
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const;

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<NotificationCenter> center, std::uint64_t id) : center_(std::move(center)), id_(id) {}
    std::weak_ptr<NotificationCenter> center_;
    std::uint64_t id_ = 0;
};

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
//
// Main thread only (checked in debug builds): a worker posts to the main
// loop first.
class NotificationCenter : public std::enable_shared_from_this<NotificationCenter> {
public:
    using Callback = std::function<void(const Notification&)>;

    static const std::shared_ptr<NotificationCenter>& defaultCenter();

    // The observer is an identity used for removal. A sender filters posts
    // to those whose object is that sender; none hears every sender.
    void addObserver(const void* observer, const std::string& name, Callback callback,
                     const Object* sender = nullptr);
    // The self-releasing form: the registration lasts as long as the token.
    ObserverToken observe(const std::string& name, Callback callback, const Object* sender = nullptr);

    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const std::string& name, const Object* sender = nullptr);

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
    int delivering_ = 0;
    friend class ObserverToken;
    std::uint64_t addEntry(const void* observer, const std::string& name, Callback callback, const Object* sender);
    void removeEntry(std::uint64_t id);
    bool hasEntry(std::uint64_t id) const;
    void compact();
};

}  // namespace base
