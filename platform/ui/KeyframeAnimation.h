#pragma once

#include "ui/Animation.h"
#include "ui/AnimationValue.h"

#include <optional>
#include <vector>

namespace ui {

// Through a list of values at key times (fractions of the duration), or
// along a path for a position.
class KeyframeAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<KeyframeAnimation> withKeyPath(std::string keyPath) {
        return std::make_shared<KeyframeAnimation>(std::move(keyPath));
    }
    explicit KeyframeAnimation(std::string keyPath = {}) : PropertyAnimation(std::move(keyPath)) {}
    std::string className() const override { return "KeyframeAnimation"; }

    std::vector<AnimationValue> values;
    std::vector<double> keyTimes;
    std::vector<TimingFunction> timingFunctions;
    std::optional<gfx::Path> path;
    std::string calculationMode = "linear";
};

}  // namespace ui
