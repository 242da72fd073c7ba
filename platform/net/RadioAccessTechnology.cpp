/*
 * Answers which radio technology is in use from one shared state. A value set at run time wins,
 * even when that value is none; otherwise the launch setting is read again at each query.
 */
#include "net/RadioAccessTechnology.h"

#include "base/LaunchSettings.h"
#include "base/Shared.h"

namespace net {

namespace {

struct State {
    // Kept apart from the technology, since none is also a value that can be set.
    bool set = false;
    std::optional<std::string> technology;
};

State& state() {
    static State s;
    // What a test set is dropped with the shared objects.
    static const bool registered = (base::Shared::registerReset([] {
                                        s = State{};
                                        return false;
                                    }),
                                    true);
    (void)registered;
    return s;
}

// An empty text counts as none, whether it was set or came from the launch setting.
std::optional<std::string> normalised(std::optional<std::string> technology) {
    if (technology && technology->empty()) return std::nullopt;
    return technology;
}

}  // namespace

std::optional<std::string> RadioAccessTechnology::current() {
    if (state().set) return state().technology;
    return normalised(base::LaunchSettings::get("radioAccessTechnology", LTE));
}

void RadioAccessTechnology::setCurrent(std::optional<std::string> technology) {
    state().set = true;
    state().technology = normalised(std::move(technology));
}

void RadioAccessTechnology::reset() { state() = State{}; }

}  // namespace net
