#include "ui/ScreenActivity.h"

namespace ui {

namespace {
std::size_t gMoving = 0;
}  // namespace

ScreenActivity::Token ScreenActivity::begin() {
    ++gMoving;
    return Token(static_cast<void*>(&gMoving), [](void*) {
        if (gMoving > 0) --gMoving;
    });
}

bool ScreenActivity::isMoving() { return gMoving > 0; }

std::size_t ScreenActivity::count() { return gMoving; }

}  // namespace ui
