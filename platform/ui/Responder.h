#pragma once

#include "base/Value.h"
#include "ui/ConnectionTable.h"

#include <memory>
#include <vector>

namespace ui {

struct Event;
class Touch;

// What can take touches and the keyboard focus: views, and the screens'
// controllers. One responder at a time is first (has the focus).
class Responder : public base::Object, public Connectable {
public:
    ~Responder() override;

    virtual Responder* nextResponder() const { return nullptr; }
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // False when it cannot; the responder that was first resigns first.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static Responder* firstResponder();

    // Touches that reach this responder (and, unhandled, the next one).
    virtual void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches);
    virtual void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches);
    virtual void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches);
    virtual void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches);
    // A remote-control event (play, pause, next track...); unhandled, it
    // goes on to the next responder.
    virtual void remoteControlReceivedWithEvent(const Event& event);

protected:
    // Called when this responder stops being first for whatever reason.
    virtual void didResignFirstResponder() {}
};

}  // namespace ui
