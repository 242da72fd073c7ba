#pragma once

#include "rx/Observable.h"

#include <memory>

namespace transfer {

// How far one piece of work has come, in units (bytes for a download). The
// counts may change on any thread; observers hear every change on the main
// loop, in the order the changes were made.
class Progress {
public:
    Progress();
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // Any thread. The completed share from 0 to 1; 0 while the total is
    // unknown.
    double fractionCompleted() const;
    long long completedUnitCount() const;
    // -1 while unknown.
    long long totalUnitCount() const;

    // Any thread: new counts, told to every observer.
    void setUnitCounts(long long completed, long long total);

    // Main loop: the fraction now, then after every change, until the
    // subscription is disposed or the progress goes away.
    rx::Observable<double> fractionCompletedValues() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace transfer
