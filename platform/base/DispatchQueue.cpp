/*
 * Sends each task to the worker queue it wraps, or to the main run loop when that pointer is null.
 */
#include "base/DispatchQueue.h"

#include "base/RunLoop.h"

namespace base {

DispatchQueue& DispatchQueue::main() {
    static DispatchQueue q(nullptr);
    return q;
}

DispatchQueue& DispatchQueue::global(WorkQueue::Priority priority) {
    static DispatchQueue* queues[4] = {};
    auto& q = queues[static_cast<int>(priority)];
    // Never deleted, so references stay valid; priorities must lie within 0 to 3.
    if (!q) q = new DispatchQueue(&WorkQueue::global(priority));
    return *q;
}

void DispatchQueue::async(std::function<void()> task) {
    if (worker_)
        worker_->async(std::move(task));
    else
        RunLoop::main().post(std::move(task));
}

}  // namespace base
