#include "base/WorkQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

struct WorkQueue::State {
    std::mutex mu;
    std::condition_variable cv;
    std::deque<std::function<void()>> tasks;
    std::size_t pending = 0;
    std::vector<std::thread> threads;
};

WorkQueue::WorkQueue() : state_(new State()) {
    for (int i = 0; i < 3; ++i) {
        state_->threads.emplace_back([s = state_] {
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock lock(s->mu);
                    s->cv.wait(lock, [s] { return !s->tasks.empty(); });
                    task = std::move(s->tasks.front());
                    s->tasks.pop_front();
                }
                if (task) task();
                std::lock_guard lock(s->mu);
                --s->pending;
            }
        });
        state_->threads.back().detach();
    }
}

WorkQueue& WorkQueue::global(Priority priority) {
    // Queues live for the whole process; their threads are never joined.
    static WorkQueue* queues[4] = {};
    static std::mutex mu;
    std::lock_guard lock(mu);
    auto& q = queues[static_cast<int>(priority)];
    if (!q) q = new WorkQueue();
    return *q;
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
