#pragma once

#include "base/DispatchQueue.h"

#include <functional>
#include <memory>

namespace radio {

using Block = std::function<void()>;

// Runs the block on the main queue once, the delay (seconds, fractions
// honoured) after the call.
void runOnMainQueueAfterDelay(Block block, double delay);
void runOnQueueAfterDelay(base::DispatchQueue& queue, Block block, double delay);
void runOnMainQueue(Block block);
// On the main thread the block runs at once; elsewhere it is submitted to
// the main queue and the call waits until it has run.
void runOnMainThreadSync(Block block);
void runOnMainThreadAsync(Block block);

base::DispatchQueue& highPriorityQueue();
base::DispatchQueue& defaultPriorityQueue();
base::DispatchQueue& lowPriorityQueue();
// The background-priority queue on systems from 5.0, else the low-priority
// one; chosen once for the process.
base::DispatchQueue& backgroundQueue();
void runOnHighPriorityQueue(Block block);
void runOnDefaultPriorityQueue(Block block);
void runOnLowPriorityQueue(Block block);
void runOnBackgroundQueue(Block block);

// Keeps the object alive until a task 0.1 s later on that queue has run.
void releaseLaterOnMainQueue(std::shared_ptr<void> object);
void releaseLaterOnDefaultQueue(std::shared_ptr<void> object);

// Runs the callback on the queue after the first delay and then every
// interval, both cut to whole seconds, until the callback sets its stop flag.
// Each run is planned from the previous planned time, so late runs do not
// shift later ones. An interval under one second repeats every second.
void runRepeatedly(base::DispatchQueue& queue, std::function<void(bool& stop)> callback, double firstDelay,
                   double interval);

// Submits an empty marker task and answers, without waiting, whether it has
// already run.
bool isQueueIdle(base::DispatchQueue& queue);

// A test that, once it has answered true, answers true without being asked
// again. Wrapping nothing gives a test that always answers false.
std::function<bool()> latchedTest(std::function<bool()> test);

}  // namespace radio
