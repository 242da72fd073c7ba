#pragma once

#include "ui/View.h"

#include <functional>
#include <vector>

namespace ui {

namespace ControlState {
constexpr unsigned Normal = 0;
constexpr unsigned Highlighted = 1 << 0;
constexpr unsigned Disabled = 1 << 1;
constexpr unsigned Selected = 1 << 2;
}  // namespace ControlState

namespace ControlEvent {
constexpr unsigned TouchDown = 1 << 0;
constexpr unsigned TouchDownRepeat = 1 << 1;
constexpr unsigned TouchDragInside = 1 << 2;
constexpr unsigned TouchDragOutside = 1 << 3;
constexpr unsigned TouchDragEnter = 1 << 4;
constexpr unsigned TouchDragExit = 1 << 5;
constexpr unsigned TouchUpInside = 1 << 6;
constexpr unsigned TouchUpOutside = 1 << 7;
constexpr unsigned TouchCancel = 1 << 8;
constexpr unsigned ValueChanged = 1 << 12;
constexpr unsigned PrimaryActionTriggered = 1 << 13;
constexpr unsigned EditingDidBegin = 1 << 16;
constexpr unsigned EditingChanged = 1 << 17;
constexpr unsigned EditingDidEnd = 1 << 18;
constexpr unsigned EditingDidEndOnExit = 1 << 19;
constexpr unsigned AllTouchEvents = 0x0fff;
constexpr unsigned AllEditingEvents = 0xf0000;
constexpr unsigned AllEvents = 0xffffffff;
}  // namespace ControlEvent

// A view that turns touches into control events and sends each event to
// the actions registered for it, in the order they were added.
class Control : public View {
    UI_VIEW_CLASS(Control)
public:
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool e);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);
    unsigned state() const;
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // The target is an identity, so that its actions can be removed; a
    // null target in removeTarget removes every target's actions for those events.
    void addTarget(const void* target, std::function<void(Control& sender)> action, unsigned events);
    void removeTarget(const void* target, unsigned events = ControlEvent::AllEvents);
    std::size_t actionCount(unsigned events) const;
    virtual void sendActionsForControlEvents(unsigned events);

    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches) override;
    void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches) override;

protected:
    // What a completed tap does besides the touch-up event (a switch flips).
    virtual void didTapInside() {}
    virtual void stateDidChange() {}

private:
    struct Entry {
        const void* target;
        std::function<void(Control&)> action;
        unsigned events;
    };
    std::vector<Entry> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

}  // namespace ui
