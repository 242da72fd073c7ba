#pragma once

#include "base/WorkQueue.h"

#include <functional>

namespace base {

// A queue to submit work to: the main queue (the main run loop) or one of
// the global worker queues. Thread-safe.
class DispatchQueue {
public:
    static DispatchQueue& main();
    static DispatchQueue& global(WorkQueue::Priority priority);

    void async(std::function<void()> task);
    bool isMain() const { return worker_ == nullptr; }

private:
    explicit DispatchQueue(WorkQueue* worker) : worker_(worker) {}
    WorkQueue* worker_;
};

}  // namespace base
