/*
 * Keeps a list of setters for each class, keyed by the address of its class object, and runs a
 * view's list on it in recording order.
 */
#include "ui/Appearance.h"

#include "base/Shared.h"
#include "ui/View.h"

#include <map>

namespace ui {

namespace {
struct Proxies {
    std::map<const ViewClass*, std::vector<std::function<void(View&)>>> setters;
};
Proxies& proxies() {
    static base::SharedSlot<Proxies> slot;
    return *slot.get();
}
}  // namespace

void Appearance::add(const ViewClass& cls, std::function<void(View&)> setter) {
    proxies().setters[&cls].push_back(std::move(setter));
}

std::size_t Appearance::count(const ViewClass& cls) {
    auto& s = proxies().setters;
    auto it = s.find(&cls);
    return it == s.end() ? 0 : it->second.size();
}

void Appearance::applyTo(View& view) {
    auto& s = proxies().setters;
    auto it = s.find(&view.isa());
    if (it == s.end()) return;
    // Works on a copy, so a setter that records or resets settings does not disturb the loop.
    auto setters = it->second;
    for (auto& f : setters) f(view);
}

void Appearance::reset() { proxies().setters.clear(); }

}  // namespace ui
