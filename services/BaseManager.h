#pragma once

#include "services/ServiceRequest.h"

#include "base/NotificationCenter.h"

#include <functional>
#include <memory>
#include <string>

namespace radio {

// The notification bus of the data managers. A token names a notification
// ("<token>_BaseManager", one namespace for every manager); its user info
// is {"data": payload}, a record, an array of records, a model or an error,
// or nothing when there is no payload. Listeners register for a token with
// no sender filter, so they hear every poster of it.
class BaseManager : public base::Object {
public:
    using Selector = std::function<void(const base::Notification& notification)>;
    // The requester of a one-shot fetch, held weakly: a target that has gone
    // away hears nothing, and its registration is removed all the same.
    using Target = std::shared_ptr<const void>;

    std::string className() const override { return "BaseManager"; }

    static std::string uniqueKeyFrom(const std::string& token);
    static void addListener(const void* observer, Selector selector, const std::string& token);
    // The self-releasing form: the listener hears the token for as long as
    // the returned registration lives (hold it as a member).
    [[nodiscard]] static base::ObserverToken listen(const std::string& token, Selector selector);
    // Every registration of the observer for the token; nothing when none.
    static void removeListener(const void* observer, const std::string& token);
    // The sender is the notification's object: the posting manager.
    static void postNotification(const base::Value& userInfo, const std::string& token,
                                 const std::shared_ptr<base::Object>& sender = nullptr);
    // {"data": payload}, or no user info for an absent payload.
    static void postNotificationWithData(const base::Value& payload, const std::string& token,
                                         const std::shared_ptr<base::Object>& sender = nullptr);

    // Readers of a notification's user info (absent when there is none).
    static base::Value data(const base::Value& userInfo);
    static bool isError(const base::Value& userInfo);
    // The error under "data"; none when the payload is not an error.
    static base::ErrorPtr error(const base::Value& userInfo);

    // The object that stands for a manager class as the sender of its posts.
    static std::shared_ptr<base::Object> managerClass(const std::string& className);

protected:
    template <class T>
    static base::Value arrayPayload(const Records<T>& records) {
        base::Value array = base::Value::array();
        for (const auto& record : records) array.append(base::Value(record));
        return array;
    }

    // A one-shot fetch: registers the target before the request is sent ...
    static void addOneShotListener(const Target& target, Selector selector, const std::string& token);
    // ... and, with the answer, posts the payload and then removes the
    // target's registration.
    static void answerOneShot(const void* target, const base::Value& payload, const std::string& token,
                              const std::shared_ptr<base::Object>& sender);
    // Both steps for one fetch: registers the target now and gives back the
    // two ends of the answer, posting as the named manager: `answer` with
    // the payload, `fail` with the error's payload.
    struct OneShotAnswer {
        std::function<void(const base::Value& payload)> answer;
        std::function<void(const base::ErrorPtr& error)> fail;
    };
    static OneShotAnswer oneShot(const Target& target, Selector selector, const std::string& token,
                                 const std::string& managerName);
};

}  // namespace radio
