#include "ui/Switch.h"

#include "ui/InterfaceValues.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(Switch, Control,
    cls.property<Switch>("on", [](Switch& s, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("on", v);
        s.setOn(*b);
        return nullptr;
    });
)

Switch::Switch() { View::setFrame(gfx::Rect(0, 0, 51, 31)); }

void Switch::initWithFrame(const gfx::Rect& frame) { View::initWithFrame(gfx::Rect(frame.origin, {51, 31})); }

void Switch::setOn(bool on, bool) { on_ = on; }

void Switch::didTapInside() {
    on_ = !on_;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

}  // namespace ui
