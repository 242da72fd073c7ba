/*
 * Runs blocks on dispatch queues at once, after a delay or repeatedly, with a few small helpers
 * around that. Every delay is timed by the main run loop, which then hands the block to its target
 * queue, so delayed work on other queues also depends on the main loop turning. Repetition is
 * built on the delayed run: one shared state object passes from run to run, and the next run is
 * planned only after the callback has returned.
 */
#include "core/DispatchHelpers.h"

#include "base/Device.h"
#include "base/RunLoop.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <future>

namespace radio {

void runOnQueueAfterDelay(base::DispatchQueue& queue, Block block, double delay) {
    base::DispatchQueue* q = &queue;
    base::RunLoop::main().after(delay, [q, block = std::move(block)]() mutable {
        if (q->isMain()) {
            // Calling an empty std::function throws, so an empty block is skipped.
            if (block) block();
        } else {
            q->async(std::move(block));
        }
    });
}

void runOnMainQueueAfterDelay(Block block, double delay) {
    runOnQueueAfterDelay(base::DispatchQueue::main(), std::move(block), delay);
}

void runOnMainQueue(Block block) { base::DispatchQueue::main().async(std::move(block)); }

void runOnMainThreadSync(Block block) {
    // Posting and then waiting on the main thread would block the very loop that has to run the
    // block.
    if (base::RunLoop::isMainThread()) {
        if (block) block();
        return;
    }
    std::promise<void> done;
    auto finished = done.get_future();
    base::RunLoop::main().post([&] {
        if (block) block();
        done.set_value();
    });
    // The posted lambda refers to block and done in this stack frame, so the frame must last until
    // it has run.
    finished.wait();
}

void runOnMainThreadAsync(Block block) {
    if (base::RunLoop::isMainThread()) {
        if (block) block();
        return;
    }
    base::RunLoop::main().post(std::move(block));
}

base::DispatchQueue& highPriorityQueue() { return base::DispatchQueue::global(base::WorkQueue::Priority::High); }
base::DispatchQueue& defaultPriorityQueue() { return base::DispatchQueue::global(base::WorkQueue::Priority::Default); }
base::DispatchQueue& lowPriorityQueue() { return base::DispatchQueue::global(base::WorkQueue::Priority::Low); }

base::DispatchQueue& backgroundQueue() {
    static base::DispatchQueue* chosen = [] {
        // strtod reads the leading number only: "10.3.1" gives 10.3, and a text without a number
        // gives 0, which selects the low-priority queue.
        double version = std::strtod(base::Device::systemVersion().c_str(), nullptr);
        return version >= 5.0 ? &base::DispatchQueue::global(base::WorkQueue::Priority::Background)
                              : &base::DispatchQueue::global(base::WorkQueue::Priority::Low);
    }();
    return *chosen;
}

void runOnHighPriorityQueue(Block block) { highPriorityQueue().async(std::move(block)); }
void runOnDefaultPriorityQueue(Block block) { defaultPriorityQueue().async(std::move(block)); }
void runOnLowPriorityQueue(Block block) { lowPriorityQueue().async(std::move(block)); }
void runOnBackgroundQueue(Block block) { backgroundQueue().async(std::move(block)); }

void releaseLaterOnMainQueue(std::shared_ptr<void> object) {
    // The block does nothing; its capture is what holds the reference until the block is
    // destroyed.
    runOnMainQueueAfterDelay([object] {}, 0.1);
}

void releaseLaterOnDefaultQueue(std::shared_ptr<void> object) {
    runOnQueueAfterDelay(defaultPriorityQueue(), [object] {}, 0.1);
}

namespace {
// The queue is a bare pointer, so it must outlive the repetition.
struct RepeatState {
    base::DispatchQueue* queue;
    std::function<void(bool&)> callback;
    double interval;
    double planned;
};

void planRun(const std::shared_ptr<RepeatState>& state) {
    // With planned 10 and interval 5, a callback that ends at 12 leaves a delay of 3 until 15; one
    // that ends at 17 gives -2, which becomes 0 and runs without delay.
    double delay = state->planned - base::RunLoop::main().now();
    runOnQueueAfterDelay(
        *state->queue,
        [state] {
            bool stop = false;
            if (state->callback) state->callback(stop);
            if (stop) return;
            state->planned += state->interval;
            if (state->queue->isMain())
                planRun(state);
            else
                base::RunLoop::main().post([state] { planRun(state); });
        },
        delay < 0 ? 0 : delay);
}
}  // namespace

void runRepeatedly(base::DispatchQueue& queue, std::function<void(bool& stop)> callback, double firstDelay,
                   double interval) {
    double wholeFirst = std::trunc(firstDelay > 0 ? firstDelay : 0);
    double wholeInterval = std::trunc(interval > 0 ? interval : 0);
    if (wholeInterval < 1) wholeInterval = 1;  // never a zero interval, which would spin
    auto state = std::make_shared<RepeatState>(
        RepeatState{&queue, std::move(callback), wholeInterval, base::RunLoop::main().now() + wholeFirst});
    planRun(state);
}

bool isQueueIdle(base::DispatchQueue& queue) {
    auto ran = std::make_shared<std::atomic<bool>>(false);
    queue.async([ran] { ran->store(true); });
    return ran->load();
}

std::function<bool()> latchedTest(std::function<bool()> test) {
    if (!test) return [] { return false; };
    // The flag is shared by all copies of the returned function, so one true answer latches every
    // copy.
    auto latched = std::make_shared<bool>(false);
    return [test = std::move(test), latched] {
        if (*latched) return true;
        if (test()) *latched = true;
        return *latched;
    };
}

}  // namespace radio
