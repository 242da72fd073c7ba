/*
 * Turns touches into control events and passes each event to the registered actions whose mask
 * matches it. touchesBegan opens a touch sequence by setting tracking_, and the other touch
 * handlers return at once unless it is set. The setters call stateDidChange only when a flag
 * really changes, and state() folds the flags into one mask.
 */
#include "ui/Control.h"

#include "ui/InterfaceFile.h"
#include "ui/Touch.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(Control, View,
    cls.property("enabled", [](View& v, const base::Value& value) -> base::ErrorPtr {
        auto b = value.boolean();
        // A value that is not a boolean returns an error and leaves the control as it was.
        if (!b) return base::Error::make(InterfaceFile::kErrorDomain, InterfaceFile::BadValue, "Bad value for \"enabled\"");
        static_cast<Control&>(v).setEnabled(*b);
        return nullptr;
    });
    cls.property("selected", [](View& v, const base::Value& value) -> base::ErrorPtr {
        auto b = value.boolean();
        if (!b) return base::Error::make(InterfaceFile::kErrorDomain, InterfaceFile::BadValue, "Bad value for \"selected\"");
        static_cast<Control&>(v).setSelected(*b);
        return nullptr;
    });
)

void Control::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    stateDidChange();
}

void Control::setSelected(bool s) {
    if (selected_ == s) return;
    selected_ = s;
    stateDidChange();
}

void Control::setHighlighted(bool h) {
    // touchesMoved calls this on every tracked move, so the early return keeps stateDidChange to
    // real changes.
    if (highlighted_ == h) return;
    highlighted_ = h;
    stateDidChange();
}

unsigned Control::state() const {
    unsigned s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::addTarget(const void* target, std::function<void(Control&)> action, unsigned events) {
    // An empty std::function would throw when called, and a mask of 0 could never match an event.
    if (!action || events == 0) return;
    actions_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, unsigned events) {
    // Only the given bits are cleared. An entry for TouchDown | TouchUpInside (1 + 64 = 65) that
    // loses TouchDown stays with 64; one left with 0 is erased below.
    for (auto& e : actions_)
        if (!target || e.target == target) e.events &= ~events;
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](auto& e) { return e.events == 0; }), actions_.end());
}

std::size_t Control::actionCount(unsigned events) const {
    return std::size_t(std::count_if(actions_.begin(), actions_.end(), [&](auto& e) { return (e.events & events) != 0; }));
}

void Control::sendActionsForControlEvents(unsigned events) {
    // A copy, so that an action may add or remove actions.
    auto entries = actions_;
    // An entry runs at most once per call, however many bits match: an action registered for both
    // events of a completed tap runs once.
    for (auto& e : entries)
        if (e.events & events) e.action(*this);
}

void Control::touchesBegan(const std::vector<std::shared_ptr<Touch>>&) {
    if (!enabled_) return;
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
}

void Control::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (!tracking_ || touches.empty()) return;
    // The platform keeps a margin of 70 points around a control for drags.
    const gfx::Point p = touches.front()->locationInView(this);
    const bool inside = bounds().insetBy(-70, -70).contains(p);
    // This compares with the previous touchInside_, so it must come before the assignment. An
    // enter or exit event therefore precedes the drag event of the same move.
    if (inside != touchInside_) sendActionsForControlEvents(inside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit);
    touchInside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside);
}

void Control::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    // An empty touch list counts as a release inside.
    const bool inside = touches.empty() || bounds().insetBy(-70, -70).contains(touches.front()->locationInView(this));
    if (inside) {
        // Runs before the actions, so that they see the state the tap produced.
        didTapInside();
        sendActionsForControlEvents(ControlEvent::TouchUpInside | ControlEvent::PrimaryActionTriggered);
    } else {
        sendActionsForControlEvents(ControlEvent::TouchUpOutside);
    }
}

void Control::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&) {
    if (!tracking_) return;
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace ui
