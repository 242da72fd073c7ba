#pragma once

#include "ui/Animation.h"

#include <vector>

namespace ui {

// Animations that run together for the group's duration.
class AnimationGroup : public Animation {
public:
    std::string className() const override { return "AnimationGroup"; }
    std::vector<std::shared_ptr<Animation>> animations;
};

// A layer transition: the layer's content changes with a fade, push, move
// in or reveal.
class Transition : public Animation {
public:
    std::string className() const override { return "Transition"; }
    std::string type = "fade";
    std::string subtype;
};

}  // namespace ui
