#pragma once

#include "rx/Observable.h"

#include <string>

namespace radio {

// The history store's played share as a stream, for the newer screens.
class HistoryManagerRX {
public:
    HistoryManagerRX() = default;

    // Every second on the main loop, the first after one second: the
    // programme's played share from 0 to 1. Never completes by itself.
    static rx::Observable<float> playProgress(const std::string& programId);
};

}  // namespace radio
