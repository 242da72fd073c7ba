#pragma once

#include "base/Date.h"
#include "rx/Observable.h"
#include "rx/Signal.h"

namespace rx {

// Every period seconds on the run loop's clock, the first after one period:
// 0, 1, 2, ... Never completes; disposing stops its timer. Each subscription
// has its own timer.
Observable<long> interval(double period);

// The older form: every interval seconds, the run loop's current date.
Signal<base::Date> intervalSignal(double interval);

}  // namespace rx
