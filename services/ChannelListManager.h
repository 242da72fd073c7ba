#pragma once

#include "services/BaseManager.h"

#include "base/Date.h"
#include "base/RunLoop.h"
#include "base/Value.h"

#include <functional>
#include <memory>
#include <string>

namespace radio {

class ChannelDO;
class EpgDO;

// The channel list with each channel's now/next guide, for the whole
// application: fetched with the channel list service, kept, posted on
// "CHANNEL_LIST_TOKEN" and replayed to every listener when a new one
// arrives. A 30 s timer fetches again once the list has gone stale, while
// automatic updates are on and the application is active. Main thread.
class ChannelListManager : public BaseManager {
public:
    static constexpr const char* kToken = "CHANNEL_LIST_TOKEN";
    static constexpr double kUpdateInterval = 30.0;
    // A guide with fewer entries never makes the list stale.
    static constexpr std::size_t kMinimumEntriesForStaleness = 3;

    // Made once; making it runs start.
    static const std::shared_ptr<ChannelListManager>& shared();

    // Whether the application is in the active state: the application
    // object answers once the shell has set it; until then it counts as
    // active. Dropped with the shared objects.
    static void setApplicationActiveCheck(std::function<bool()> isActive);

    // The combined list: stored in the shared manager and posted; a failure
    // posts the error (or nothing) and keeps the stored list.
    static void fetchChannelList();
    // The same with the guides alone, and with the plain channel records
    // (stored as they are).
    static void fetchEpgChannelList();
    static void fetchBaseChannelList();

    // A listener on the token with no replay, no fetch and no timer change.
    // (The instance's addListener has the same arguments, so this one
    // carries its own name.)
    static void addPlainListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listenPlain(Selector selector);
    // Removes the observer's registration for the token.
    static void removeListener(const void* observer);
    using BaseManager::addListener;
    using BaseManager::listen;

    ChannelListManager() = default;
    ~ChannelListManager() override;
    std::string className() const override { return "ChannelListManager"; }

    // Registers, re-arms the timer, then posts the stored list to every
    // listener at once, or fetches when there is none.
    void addListener(const void* observer, Selector selector);
    // The same, for as long as the returned registration lives.
    [[nodiscard]] base::ObserverToken listen(Selector selector);

    // The last list received (an array of EpgDO records), or absent, and
    // when the request that brought it went out.
    const base::Value& latestData() const { return latestData_; }
    base::Date latestDataFetchDate() const { return latestDataFetchDate_; }
    void setLatestData(base::Value data, base::Date fetchDate = base::Date::now());
    // The channel of the first guide whose channel id is the given one.
    std::shared_ptr<ChannelDO> getChannelFromLatestDataWithChannelId(const std::string& channelId) const;

    // Re-arms and fetches now, whatever the state.
    void forceUpdate();
    void pauseUpdates() { automaticUpdateEnabled_ = false; }
    void resumeUpdates();
    bool automaticUpdateEnabled() const { return automaticUpdateEnabled_; }

    // Updates on, no list, then a tick.
    void start();
    // The tick: re-arm, then fetch when the list should be updated and the
    // application is active.
    void update();
    // Replaces the pending timer by one that fires 30 s from now.
    void scheduleUpdate();

    // No list yet, or a stale list while updates are on.
    bool shouldUpdate() const;
    // Some guide with 3 or more entries whose last entry has begun since the
    // list was fetched; also when there is no list.
    bool dataIsDirty() const;
    // Whether the guide's last entry began after the fetch date and has
    // begun by now (now at or after its start).
    static bool lastProgramPlaying(const std::shared_ptr<EpgDO>& guide, base::Date fetchDate);

    // Posts the stored list, when there is one.
    void forceListenersToUpdate();

    // The pending timer; none before the first re-arm.
    const std::shared_ptr<base::Timer>& timer() const { return timer_; }

private:
    // Re-arms the timer, then posts the stored list or fetches one.
    void listenerAdded();
    base::Value latestData_;
    base::Date latestDataFetchDate_;
    std::shared_ptr<base::Timer> timer_;
    bool automaticUpdateEnabled_ = false;
};

}  // namespace radio
