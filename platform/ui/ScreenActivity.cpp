#include "ui/ScreenActivity.h"

#include <list>

namespace ui {

namespace {
// The tokens held now, each with its question (none: always seen).
std::list<std::function<bool()>>& held() {
    static auto* tokens = new std::list<std::function<bool()>>();
    return *tokens;
}
}  // namespace

ScreenActivity::Token ScreenActivity::begin(std::function<bool()> seen) {
    auto& tokens = held();
    auto at = tokens.insert(tokens.end(), std::move(seen));
    return Token(static_cast<void*>(&tokens), [at](void*) { held().erase(at); });
}

bool ScreenActivity::isMoving() {
    for (const auto& seen : held())
        if (!seen || seen()) return true;
    return false;
}

std::size_t ScreenActivity::count() { return held().size(); }

}  // namespace ui
