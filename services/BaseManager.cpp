/*
 * Carries results from data managers to their listeners over the default notification centre.
 * Every register, post and remove turns its token into the same key, which is what makes them
 * meet. Payloads and errors both travel under "data", and the readers take them out again. A
 * one-shot fetch registers its target, waits for one of two answer functions to be called, posts
 * the result and removes the registration.
 */
#include "services/BaseManager.h"

#include "services/ErrorPayload.h"

#include <map>

namespace radio {

namespace {

class ManagerClass : public base::Object {
public:
    explicit ManagerClass(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return name_; }
    std::string description() const override { return name_; }

private:
    std::string name_;
};

}  // namespace

// The token "letters" becomes "letters_BaseManager".
std::string BaseManager::uniqueKeyFrom(const std::string& token) { return token + "_" + "BaseManager"; }

void BaseManager::addListener(const void* observer, Selector selector, const std::string& token) {
    base::NotificationCenter::defaultCenter()->addObserver(observer, uniqueKeyFrom(token), std::move(selector));
}

base::ObserverToken BaseManager::listen(const std::string& token, Selector selector) {
    return base::NotificationCenter::defaultCenter()->observe(uniqueKeyFrom(token), std::move(selector));
}

void BaseManager::removeListener(const void* observer, const std::string& token) {
    base::NotificationCenter::defaultCenter()->removeObserver(observer, uniqueKeyFrom(token));
}

void BaseManager::postNotification(const base::Value& userInfo, const std::string& token,
                                   const std::shared_ptr<base::Object>& sender) {
    base::NotificationCenter::defaultCenter()->post(uniqueKeyFrom(token), sender, userInfo);
}

void BaseManager::postNotificationWithData(const base::Value& payload, const std::string& token,
                                           const std::shared_ptr<base::Object>& sender) {
    base::Value userInfo;
    // An absent payload leaves the user info absent too, so data() then reads as absent.
    if (!payload.isAbsent()) userInfo = base::Dictionary{{"data", payload}};
    postNotification(userInfo, token, sender);
}

base::Value BaseManager::data(const base::Value& userInfo) { return userInfo["data"]; }

bool BaseManager::isError(const base::Value& userInfo) { return error(userInfo) != nullptr; }

// Errors are recognised by the payload itself, so isError and error cannot disagree about a
// notification.
base::ErrorPtr BaseManager::error(const base::Value& userInfo) { return ErrorPayload::errorIn(data(userInfo)); }

std::shared_ptr<base::Object> BaseManager::managerClass(const std::string& className) {
    // Class objects live as long as the process, as classes do.
    static std::map<std::string, std::shared_ptr<base::Object>> classes;
    // Indexing creates an empty entry for a new name, which is filled just below. Later calls with
    // that name return the same object, so senders can be compared by pointer.
    auto& object = classes[className];
    if (!object) object = std::make_shared<ManagerClass>(className);
    return object;
}

void BaseManager::addOneShotListener(const Target& target, Selector selector, const std::string& token) {
    // The closure must not hold the target strongly, or the registration would keep a requester
    // alive until its answer came.
    std::weak_ptr<const void> weakTarget = target;
    addListener(
        target.get(),
        [weakTarget, selector = std::move(selector)](const base::Notification& notification) {
            if (weakTarget.expired() || !selector) return;
            selector(notification);
        },
        token);
}

BaseManager::OneShotAnswer BaseManager::oneShot(const Target& target, Selector selector, const std::string& token,
                                                const std::string& managerName) {
    // Registration happens before the answer functions exist, so even an immediate answer finds
    // its listener. It stays in place until one of them is called.
    addOneShotListener(target, std::move(selector), token);
    // The raw pointer serves only as the key for removal and is not dereferenced, so it may
    // outlive the target.
    const void* listener = target.get();
    auto sender = managerClass(managerName);
    return {[listener, token, sender](const base::Value& payload) { answerOneShot(listener, payload, token, sender); },
            [listener, token, sender](const base::ErrorPtr& error) {
                answerOneShot(listener, ErrorPayload::valueFor(error), token, sender);
            }};
}

void BaseManager::answerOneShot(const void* target, const base::Value& payload, const std::string& token,
                                const std::shared_ptr<base::Object>& sender) {
    // Posting has to come first: with the registration already removed, the requester would miss
    // its own answer.
    postNotificationWithData(payload, token, sender);
    removeListener(target, token);
}

}  // namespace radio
