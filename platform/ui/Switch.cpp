/*
 * Keeps an on/off state and paints it at a fixed size of 51 by 31; a tap flips the state and sends
 * ValueChanged, while setOn sends no action.
 */
#include "ui/Switch.h"

#include "gfx/ImageContext.h"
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

namespace ui {

void Switch::draw(gfx::ImageContext& ctx, const gfx::Rect&) {
    const gfx::Rect track(0, 0, 51, 31);
    const gfx::Path outline = gfx::Path::roundedRect(track, 15.5);
    if (on_) {
        ctx.setFillColor(onTint_.value_or(gfx::Color(0.3, 0.85, 0.39, 1)));
        ctx.fill(outline);
    } else {
        ctx.setFillColor(gfx::Color::whiteColor());
        ctx.fill(outline);
        ctx.setStrokeColor(gfx::Color(0.9, 0.9, 0.9, 1));
        ctx.setLineWidth(1.5);
        // The stroke is centred on its path, so the path lies half of 1.5 inside the track, with
        // the radius cut from 15.5 to 14.75 to match.
        ctx.stroke(gfx::Path::roundedRect(track.insetBy(0.75, 0.75), 14.75));
    }
    ctx.saveState();
    ctx.setShadow({0, 2}, 4, gfx::Color(0, 0, 0, 0.25));
    ctx.setFillColor(gfx::Color::whiteColor());
    // The knob leaves 2 points at its end of the track: when on, 51 - 27 - 2 = 22.
    ctx.fillEllipse(gfx::Rect(on_ ? 22 : 2, 2, 27, 27));
    ctx.restoreState();
}

}  // namespace ui
