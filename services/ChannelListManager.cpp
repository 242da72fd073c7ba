#include "services/ChannelListManager.h"

#include "services/ChannelsAPIService.h"
#include "services/ErrorPayload.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"

#include "base/Date.h"
#include "base/Shared.h"

namespace radio {

namespace {

std::function<bool()>& activeCheck() {
    static std::function<bool()> check;
    static const bool registered = (base::Shared::registerReset([] {
                                        check = nullptr;
                                        return false;
                                    }),
                                    true);
    (void)registered;
    return check;
}

bool applicationIsActive() { return !activeCheck() || activeCheck()(); }

std::shared_ptr<base::Object> sender() { return BaseManager::managerClass("ChannelListManager"); }

template <class T>
base::Value recordsValue(const Records<T>& records) {
    base::Value array = base::Value::array();
    for (const auto& record : records) array.append(base::Value(record));
    return array;
}

// What a fetch does with its answer: the list goes to the manager that
// asked (if it is still the shared one), then to every listener. The list
// counts as fetched when the request went out: what the service knew then.
template <class T>
std::function<void(const Records<T>&)> storeAndPost(std::weak_ptr<ChannelListManager> manager) {
    return [manager, requested = base::Date::now()](const Records<T>& records) {
        base::Value list = recordsValue(records);
        if (auto m = manager.lock()) m->setLatestData(list, requested);
        BaseManager::postNotificationWithData(list, ChannelListManager::kToken, sender());
    };
}

void postFailure(const base::ErrorPtr& error) {
    BaseManager::postNotificationWithData(ErrorPayload::valueFor(error), ChannelListManager::kToken, sender());
}

}  // namespace

const std::shared_ptr<ChannelListManager>& ChannelListManager::shared() {
    static base::SharedSlot<ChannelListManager> slot;
    if (!slot.exists()) {
        // Stored before it starts: the start's fetch asks for the shared one.
        slot.get();
        slot.get()->start();
    }
    return slot.get();
}

void ChannelListManager::setApplicationActiveCheck(std::function<bool()> isActive) {
    activeCheck() = std::move(isActive);
}

ChannelListManager::~ChannelListManager() {
    if (timer_) timer_->invalidate();
}

// ---- Fetching

void ChannelListManager::fetchChannelList() {
    ChannelsAPIService::fetchCombinedChannelsOnSuccess(storeAndPost<EpgDO>(shared()), postFailure,
                                                       [](const base::Value&, const base::ErrorPtr&) {});
}

void ChannelListManager::fetchEpgChannelList() {
    ChannelsAPIService::fetchChannelsWithEpgOnSuccess(storeAndPost<EpgDO>(shared()), postFailure,
                                                      [](const base::Value&, const base::ErrorPtr&) {});
}

void ChannelListManager::fetchBaseChannelList() {
    ChannelsAPIService::fetchChannelsOnSuccess(storeAndPost<ChannelDO>(shared()), postFailure,
                                               [](const base::Value&, const base::ErrorPtr&) {});
}

// ---- Listeners

void ChannelListManager::addPlainListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

void ChannelListManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

base::ObserverToken ChannelListManager::listenPlain(Selector selector) {
    return BaseManager::listen(kToken, std::move(selector));
}

void ChannelListManager::addListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
    listenerAdded();
}

base::ObserverToken ChannelListManager::listen(Selector selector) {
    auto registration = BaseManager::listen(kToken, std::move(selector));
    listenerAdded();
    return registration;
}

void ChannelListManager::listenerAdded() {
    scheduleUpdate();
    if (!latestData_.isAbsent())
        forceListenersToUpdate();
    else
        fetchChannelList();
}

void ChannelListManager::forceListenersToUpdate() {
    if (!latestData_.isAbsent()) postNotificationWithData(latestData_, kToken, sender());
}

std::shared_ptr<ChannelDO> ChannelListManager::getChannelFromLatestDataWithChannelId(const std::string& channelId) const {
    for (std::size_t i = 0; i < latestData_.size(); ++i) {
        auto guide = latestData_[i].objectAs<EpgDO>();
        if (!guide) continue;
        auto channel = guide->channel();
        if (channel && channel->channelId() == channelId) return channel;
    }
    return nullptr;
}

// ---- Updating

void ChannelListManager::forceUpdate() {
    scheduleUpdate();
    fetchChannelList();
}

void ChannelListManager::resumeUpdates() {
    automaticUpdateEnabled_ = true;
    scheduleUpdate();
}

void ChannelListManager::start() {
    automaticUpdateEnabled_ = true;
    latestData_ = base::Value();
    update();
}

void ChannelListManager::update() {
    scheduleUpdate();
    if (!shouldUpdate()) return;
    if (!applicationIsActive()) return;
    fetchChannelList();
}

void ChannelListManager::scheduleUpdate() {
    if (timer_) timer_->invalidate();
    timer_ = base::Timer::singleShot(kUpdateInterval, shared_from_this(), &ChannelListManager::update);
}

bool ChannelListManager::shouldUpdate() const {
    if (latestData_.isAbsent()) return true;
    return dataIsDirty() && automaticUpdateEnabled_;
}

void ChannelListManager::setLatestData(base::Value data, base::Date fetchDate) {
    latestData_ = std::move(data);
    latestDataFetchDate_ = fetchDate;
}

bool ChannelListManager::dataIsDirty() const {
    bool dirty = false;
    for (std::size_t i = 0; i < latestData_.size(); ++i) {
        // Plain channel records (fetchBaseChannelList) carry no guide.
        auto guide = latestData_[i].objectAs<EpgDO>();
        if (!guide || guide->entries().size() < kMinimumEntriesForStaleness) continue;
        if (lastProgramPlaying(guide, latestDataFetchDate_)) dirty = true;
    }
    return dirty || latestData_.isAbsent();
}

bool ChannelListManager::lastProgramPlaying(const std::shared_ptr<EpgDO>& guide, base::Date fetchDate) {
    if (!guide) return false;
    auto entries = guide->entries();
    if (entries.empty()) return false;
    // A now/next guide is stale once the last programme it knew of when it
    // was fetched has begun, on air or over: a list that missed the
    // programme's time on air must still be fetched again. A list fetched
    // after that start is what the service has now, and fetching it again
    // would only bring the same.
    const base::Date start = entries.back()->actualStartNSDate();
    return fetchDate < start && base::Date::now() >= start;
}

}  // namespace radio
