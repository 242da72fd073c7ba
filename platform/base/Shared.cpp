#include "base/Shared.h"

#include <deque>

namespace base {

namespace {
std::deque<std::function<bool()>>& registry() {
    static auto* r = new std::deque<std::function<bool()>>();
    return *r;
}
}  // namespace

void Shared::registerReset(std::function<bool()> reset) { registry().push_back(std::move(reset)); }

void Shared::resetAll() {
    for (int pass = 0; pass < 8; ++pass) {
        bool dropped = false;
        auto& r = registry();
        // Latest first: objects made later may lean on earlier ones.
        for (std::size_t i = r.size(); i-- > 0;) dropped = r[i]() || dropped;
        if (!dropped) break;
    }
}

}  // namespace base
