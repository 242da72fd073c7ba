#pragma once

#include <functional>

namespace base {

// The concurrent worker queues of the process, by priority. Work posted here
// runs off the main thread; results go back with RunLoop::main().post.
// Thread-safe.
class WorkQueue {
public:
    enum class Priority { High, Default, Low, Background };
    static WorkQueue& global(Priority priority = Priority::Default);

    void async(std::function<void()> task);
    // Tasks submitted and not yet finished.
    std::size_t pendingCount() const;
    // Waits (real time) until no task is pending; false when the timeout
    // passed first. For tests and orderly shutdown.
    bool waitUntilIdle(double timeoutSeconds) const;
    // The same for every queue made so far.
    static bool waitUntilAllIdle(double timeoutSeconds);

    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

private:
    WorkQueue();
    struct State;
    State* state_;
};

}  // namespace base
