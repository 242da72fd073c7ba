#pragma once

#include "services/BaseManager.h"

#include "base/Timer.h"
#include "base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace radio {

class LiveElementDO;

// Keeps the live elements of the channel that is followed fresh and posts
// each new list (an array of LiveElementDO, ascending by start; empty after
// a failure, never an error) on "LIVE_ELEMENTS_POLLING_TOKEN". It ticks
// fast after a start, slower while nothing changes, much slower in the
// background or after a failed request, and asks the web service at every
// 4th tick in the foreground (10th in the background), at every tick while
// its newest element is long over. Main thread.
class LiveElementsPollingManager : public BaseManager {
public:
    static constexpr const char* kToken = "LIVE_ELEMENTS_POLLING_TOKEN";
    // The newest element counts as long over this long after its end.
    static constexpr double kOverdueAfter = 60.0;
    // The delayed schedule's wait in the foreground.
    static constexpr double kDelayedInterval = 15.0;

    static const std::shared_ptr<LiveElementsPollingManager>& shared();
    std::string className() const override { return "LiveElementsPollingManager"; }

    // Follows the channel from now on, with a tick at once.
    void startWithChannel(const std::string& channelId);
    // Stops polling and drops the list; no tick runs until a start or resume.
    void pauseUpdates();
    // Polling on again, from the next normal tick.
    void resumeUpdates();

    // Registers on the token after posting the list held (if any) to the
    // listeners already registered: a new listener hears only later posts.
    void addListener(const void* observer, Selector selector);
    [[nodiscard]] base::ObserverToken listen(Selector selector);
    void removeListener(const void* observer);
    // On the token without a post.
    static void addPlainListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listenPlain(Selector selector);
    static void removePlainListener(const void* observer);
    // Posts the list held (also an empty one).
    void notifyListeners();

    // The tick, the request decision, the request and the two schedules.
    void update();
    bool shouldUpdate();
    void fetchLiveElements();
    void scheduleUpdate();
    void scheduleDelayedUpdate();

    const std::optional<std::string>& channelId() const { return channelId_; }
    // An array of LiveElementDO; absent before the first answer after a
    // start, a pause or a resume.
    const base::Value& latestData() const { return latestData_; }
    // The newest element of the list (its last), or none.
    std::shared_ptr<LiveElementDO> newestElement() const;
    const std::shared_ptr<LiveElementDO>& lastElementBeforeRefresh() const { return lastElementBeforeRefresh_; }
    const std::shared_ptr<base::Timer>& timer() const { return timer_; }
    bool nilDataReceived() const { return nilDataReceived_; }
    bool automaticUpdateEnabled() const { return automaticUpdateEnabled_; }
    std::int32_t updateCounter() const { return updateCounter_; }

private:
    void replaceTimer(double seconds);
    // What a request found: the list, or none for a failure or an answer
    // without one. Dropped when the poller has moved on since it was sent.
    void received(std::uint64_t generation, const std::optional<base::Value>& list);

    std::optional<std::string> channelId_;
    base::Value latestData_;
    std::shared_ptr<LiveElementDO> lastElementBeforeRefresh_;
    std::shared_ptr<base::Timer> timer_;
    bool nilDataReceived_ = false;
    bool automaticUpdateEnabled_ = false;
    std::int32_t updateCounter_ = 0;
    // Each start and pause begins a generation; answers of an earlier one
    // are not wanted.
    std::uint64_t generation_ = 0;
};

}  // namespace radio
