#include "rx/Timers.h"

#include "base/RunLoop.h"

namespace rx {

Observable<long> interval(double period) {
    return Observable<long>::create([period](Observer<long> o) {
        auto count = std::make_shared<long>(0);
        // The run loop holds the timer and the timer the observer; the
        // disposal holds the timer weakly.
        std::weak_ptr<base::Timer> timer = base::Timer::repeating(period, [o, count] { o.onNext((*count)++); });
        return Disposable::create([timer] {
            if (auto t = timer.lock()) t->invalidate();
        });
    });
}

Signal<base::Date> intervalSignal(double interval) {
    return Signal<base::Date>(rx::interval(interval).map([](long) { return base::Date::now(); }));
}

}  // namespace rx
