#pragma once

#include "base/Error.h"
#include "rx/Observable.h"
#include "rx/Signal.h"

#include <string>
#include <utility>
#include <vector>

namespace rx::test {

inline std::string text(int v) { return std::to_string(v); }
inline std::string text(long v) { return std::to_string(v); }
inline std::string text(const std::string& v) { return v; }
template <class A, class B>
std::string text(const std::pair<A, B>& p) {
    return "(" + text(p.first) + "," + text(p.second) + ")";
}

// Writes down what a subscriber hears: each value as text, "|" for the
// completion and "!" followed by the domain for an error.
struct Recorder {
    std::vector<std::string> events;

    template <class T>
    Disposable subscribe(const Observable<T>& stream) {
        return stream.subscribe([this](const T& v) { events.push_back(text(v)); },
                                [this](const base::ErrorPtr& e) { events.push_back("!" + e->domain()); },
                                [this] { events.push_back("|"); });
    }
    template <class T>
    Disposable subscribe(const Signal<T>& signal) {
        return subscribe(signal.asObservable());
    }
};

inline base::ErrorPtr error(const std::string& domain) { return base::Error::make(domain, 1); }

}  // namespace rx::test
