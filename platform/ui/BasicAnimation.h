#pragma once

#include "ui/Animation.h"
#include "ui/AnimationValue.h"

namespace ui {

// From one value to another (an empty end takes the layer's value).
class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> withKeyPath(std::string keyPath) {
        return std::make_shared<BasicAnimation>(std::move(keyPath));
    }
    explicit BasicAnimation(std::string keyPath = {}) : PropertyAnimation(std::move(keyPath)) {}
    std::string className() const override { return "BasicAnimation"; }

    AnimationValue fromValue;
    AnimationValue toValue;
    AnimationValue byValue;
};

// A spring: a basic animation whose settling time comes from its physics.
class SpringAnimation : public BasicAnimation {
public:
    explicit SpringAnimation(std::string keyPath = {}) : BasicAnimation(std::move(keyPath)) {}
    std::string className() const override { return "SpringAnimation"; }
    double mass = 1;
    double stiffness = 100;
    double damping = 10;
    double initialVelocity = 0;
    // The time until the spring rests within a small distance of its end.
    double settlingDuration() const;
};

}  // namespace ui
