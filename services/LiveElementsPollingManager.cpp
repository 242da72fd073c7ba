/*
 * Runs a self-renewing poll for the followed channel. A tick, update(), plans the next timer and
 * then decides whether to ask the service; the answer comes back through received, which stores
 * the list and posts it. The stored list steers later ticks: its last element selects the normal
 * or the delayed schedule and shows whether a request is overdue. A generation number ties a
 * request to the start or pause before it, so late answers for a former channel are dropped.
 */
#include "services/LiveElementsPollingManager.h"

#include "services/LiveelementsAPIService.h"
#include "services/PlaybackSources.h"

#include "core/LiveElementDO.h"
#include "core/YoxFormat.h"

#include "ui/Application.h"

#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <algorithm>
#include <cstdio>

namespace radio {

namespace {

// The step of the normal schedule's ramp (1, 3, then 5 s): one for the
// process, shared by every channel and never set back (a restart of the
// process, as the tests' reset of shared objects stands for, begins anew).
std::int64_t& rampStep() {
    // Starting at -1 makes the first += 2 in scheduleUpdate give 1. The comma expression runs
    // registerReset once, on the first call, and yields true for the flag.
    static std::int64_t step = -1;
    static const bool registered = (base::Shared::registerReset([] {
                                        step = -1;
                                        return false;
                                    }),
                                    true);
    (void)registered;
    return step;
}

bool inBackground() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Background; }

void logRate(const char* pattern, long seconds) {
    char line[96];
    std::snprintf(line, sizeof line, pattern, seconds);
    base::SystemConsole::log(line);
}

std::shared_ptr<base::Object> sender() { return BaseManager::managerClass("LiveElementsPollingManager"); }

// Ascending by the start-time texts, compared as texts; equal starts keep
// the order the service gave.
base::Value sortedByStart(const Records<LiveElementDO>& elements) {
    Records<LiveElementDO> sorted = elements;
    // A missing start counts as an empty text and sorts first. Text order matches time order as
    // long as the texts share one format and offset. The newest element must end up last, where
    // newestElement reads it.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a->startTime().value_or("") < b->startTime().value_or("");
    });
    base::Value list = base::Value::array();
    for (const auto& element : sorted) list.append(base::Value(element));
    return list;
}

}  // namespace

const std::shared_ptr<LiveElementsPollingManager>& LiveElementsPollingManager::shared() {
    static base::SharedSlot<LiveElementsPollingManager> slot;
    return slot.get();
}

std::shared_ptr<LiveElementDO> LiveElementsPollingManager::newestElement() const {
    if (latestData_.size() == 0) return nullptr;
    return latestData_[latestData_.size() - 1].objectAs<LiveElementDO>();
}

// ---- Following a channel

void LiveElementsPollingManager::startWithChannel(const std::string& channelId) {
    nilDataReceived_ = false;
    if (timer_) timer_->invalidate();
    channelId_ = channelId;
    updateCounter_ = 0;
    automaticUpdateEnabled_ = true;
    latestData_ = base::Value();
    // Raised before update() so that the request sent there carries the new number, while an
    // answer still under way for the former channel no longer matches.
    ++generation_;
    update();
}

void LiveElementsPollingManager::pauseUpdates() {
    automaticUpdateEnabled_ = false;
    latestData_ = base::Value();
    if (timer_) timer_->invalidate();
    // Invalidating the timer does not stop a request already sent; the new number makes received
    // drop its answer.
    ++generation_;
}

void LiveElementsPollingManager::resumeUpdates() {
    automaticUpdateEnabled_ = true;
    // With no list held, shouldUpdate asks at the first tick, whatever updateCounter_ stands at.
    latestData_ = base::Value();
    scheduleUpdate();
}

// ---- Listeners

void LiveElementsPollingManager::addListener(const void* observer, Selector selector) {
    if (!latestData_.isAbsent()) notifyListeners();
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken LiveElementsPollingManager::listen(Selector selector) {
    if (!latestData_.isAbsent()) notifyListeners();
    return BaseManager::listen(kToken, std::move(selector));
}

void LiveElementsPollingManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

void LiveElementsPollingManager::addPlainListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken LiveElementsPollingManager::listenPlain(Selector selector) {
    return BaseManager::listen(kToken, std::move(selector));
}

void LiveElementsPollingManager::removePlainListener(const void* observer) {
    BaseManager::removeListener(observer, kToken);
}

void LiveElementsPollingManager::notifyListeners() {
    postNotificationWithData(latestData_.isAbsent() ? base::Value::array() : latestData_, kToken, sender());
}

// ---- Ticking

void LiveElementsPollingManager::update() {
    // Paused: no tick of an earlier schedule may poll again.
    if (!automaticUpdateEnabled_) return;
    // The next tick is planned first, so its wait does not depend on how
    // long the request takes.
    auto newest = newestElement();
    // Equal means that no newer element has arrived since the last request was sent, so the longer
    // delayed wait applies. With an empty list, as after a failure, newest is null and the normal
    // schedule runs. Both schedules must read nilDataReceived_ before fetchLiveElements below
    // clears it, or polling would not slow down after a failure.
    if (lastElementBeforeRefresh_ && newest && lastElementBeforeRefresh_->isEqualTo(newest))
        scheduleDelayedUpdate();
    else
        scheduleUpdate();
    if (shouldUpdate()) {
        base::SystemConsole::log("LiveElementsPollingManager calling fetchLiveElements - shouldUpdate");
        fetchLiveElements();
    }
}

bool LiveElementsPollingManager::shouldUpdate() {
    // Returns before the counter moves, so an empty list leads to a request without using up the
    // count.
    if (latestData_.size() == 0) return true;
    auto newest = newestElement();
    bool longOver = false;
    if (newest) {
        const base::Date end =
            newest->startTimeNSDate().addingTimeInterval(YoxFormat::parseISO8601Duration(newest->duration()));
        // With kOverdueAfter at 60, an element that starts at 10:00 and lasts 5 minutes is long
        // over after 10:06.
        longOver = base::Date::now().addingTimeInterval(-kOverdueAfter) > end;
    }
    const std::int32_t counter = updateCounter_;
    // In the foreground the counter runs 0, 1, 2, 3, 0 and a request is due at 0. A value above
    // the limit, such as 7 on coming back from the background, falls to 0, so the next tick asks.
    const std::int32_t limit = inBackground() ? 9 : 3;
    updateCounter_ = counter < limit ? counter + 1 : 0;
    return (longOver || counter == 0) && automaticUpdateEnabled_;
}

void LiveElementsPollingManager::replaceTimer(double seconds) {
    // Made at once, replacing the pending one: a pause, a new channel or a
    // second schedule never leaves another tick behind.
    if (timer_) timer_->invalidate();
    timer_ = base::Timer::singleShot(seconds, shared_from_this(), &LiveElementsPollingManager::update);
}

void LiveElementsPollingManager::scheduleUpdate() {
    if (timer_) timer_->invalidate();
    auto& step = rampStep();
    // In the foreground the waits are 1, 3, 5, then 5 s again, as min caps the growing step. The
    // multiplier stretches them: with the ramp full, 5 * 12 = 60 s while playing and 5 * 36 = 180
    // s otherwise.
    long multiplier = 1;
    if (inBackground() || nilDataReceived_) {
        multiplier = PlaybackSources::current().isPlaying() ? 12 : 36;
        step += 2;
        logRate("scheduleUpdate background polling rate at %lds", static_cast<long>(std::min<std::int64_t>(step, 5)) * multiplier);
    }
    step += 2;
    replaceTimer(static_cast<double>(std::min<std::int64_t>(step, 5) * multiplier));
}

void LiveElementsPollingManager::scheduleDelayedUpdate() {
    if (timer_) timer_->invalidate();
    long multiplier = 1;
    if (inBackground() || nilDataReceived_) {
        const bool playing = PlaybackSources::current().isPlaying();
        // Gives 15 * 4 = 60 s while playing and 15 * 12 = 180 s otherwise. The log line below
        // spells these results out, so change them together with kDelayedInterval.
        multiplier = playing ? 4 : 12;
        logRate("scheduleDelayedUpdate background polling rate at %lds", playing ? 60 : 180);
    }
    replaceTimer(kDelayedInterval * static_cast<double>(multiplier));
}

// ---- Requests

void LiveElementsPollingManager::fetchLiveElements() {
    // Kept for a later update(), which compares it with the newest element held by then.
    lastElementBeforeRefresh_ = newestElement();
    nilDataReceived_ = false;
    const auto generation = generation_;
    std::weak_ptr<LiveElementsPollingManager> weak =
        std::static_pointer_cast<LiveElementsPollingManager>(shared_from_this());
    // The list arrives with the success; the raw answer (a list or not)
    // with the finally that follows it.
    auto answered = std::make_shared<std::optional<Records<LiveElementDO>>>();
    LiveelementsAPIService::fetchLiveElementsForChannelId(
        channelId_.value_or(""),
        [answered](const Records<LiveElementDO>& elements) { *answered = elements; },
        [weak, generation](const base::ErrorPtr&) {
            if (auto self = weak.lock()) self->received(generation, std::nullopt);
        },
        [weak, generation, answered](const base::Value& value, const base::ErrorPtr& error) {
            auto self = weak.lock();
            // A failure has already gone through received. Testing answered as well covers a
            // failure that came without an error, which would otherwise be posted twice.
            if (!self || error || !answered->has_value()) return;
            if (!value.isArray())
                self->received(generation, std::nullopt);
            else
                self->received(generation, sortedByStart(**answered));
        });
}

void LiveElementsPollingManager::received(std::uint64_t generation, const std::optional<base::Value>& list) {
    if (generation != generation_) return;
    if (list) {
        latestData_ = *list;
    } else {
        // The timer already running keeps its wait; the update() it triggers sees nilDataReceived_
        // and plans the slower one. An empty list from the service leaves the flag false, so
        // polling stays at the normal pace.
        latestData_ = base::Value::array();
        nilDataReceived_ = true;
    }
    notifyListeners();
}

}  // namespace radio
