/*
 * Runs queued functions on three detached threads per queue; global() makes the queue of a
 * priority on first request. async() adds a task under the state's mutex and wakes one thread,
 * which takes the oldest task and runs it. Tasks start in order but may overlap and finish in
 * another.
 */
#include "base/WorkQueue.h"

#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

struct WorkQueue::State {
    std::mutex mu;
    std::condition_variable cv;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    // Tasks waiting plus tasks running: three running and two in the deque make 5.
    std::size_t pending = 0;
    std::vector<std::thread> threads;
};

WorkQueue::WorkQueue() : state_(new State()) {
    for (int i = 0; i < 3; ++i) {
        state_->threads.emplace_back([s = state_] {
            pthread_setname_np(pthread_self(), "work queue");
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock lock(s->mu);
                    s->cv.wait(lock, [s] { return !s->tasks.empty(); });
                    task = std::move(s->tasks.front());
                    s->tasks.pop_front();
                }
                // Runs with the mutex released, so a task may call async() on its own queue.
                if (task) task();
                task = nullptr;  // what the task held goes before the queue counts it done
                std::lock_guard lock(s->mu);
                if (--s->pending == 0) s->idle.notify_all();
            }
        });
        state_->threads.back().detach();
    }
}

namespace {
// Queues live for the whole process; their threads are never joined.
std::mutex queuesMu;
WorkQueue* queues[4] = {};
}  // namespace

WorkQueue& WorkQueue::global(Priority priority) {
    std::lock_guard lock(queuesMu);
    auto& q = queues[static_cast<int>(priority)];
    if (!q) q = new WorkQueue();
    return *q;
}

// False on timeout. A task that waits on its own queue is itself still counted, so it times out.
bool WorkQueue::waitUntilIdle(double timeoutSeconds) const {
    std::unique_lock lock(state_->mu);
    return state_->idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                 [s = state_] { return s->pending == 0; });
}

bool WorkQueue::waitUntilAllIdle(double timeoutSeconds) {
    std::vector<WorkQueue*> made;
    {
        std::lock_guard lock(queuesMu);
        for (auto* q : queues)
            if (q) made.push_back(q);
    }
    bool idle = true;
    // The wait stands left of && so that later queues are still waited for after one times out.
    // Each gets the full timeout: three busy queues at 2 seconds can take 6.
    for (auto* q : made) idle = q->waitUntilIdle(timeoutSeconds) && idle;
    return idle;
}

void WorkQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(state_->mu);
        state_->tasks.push_back(std::move(task));
        ++state_->pending;
    }
    state_->cv.notify_one();
}

std::size_t WorkQueue::pendingCount() const {
    std::lock_guard lock(state_->mu);
    return state_->pending;
}

}  // namespace base
