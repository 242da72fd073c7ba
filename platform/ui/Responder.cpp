/*
 * Keeps a single pointer to the responder that has the focus, and hands touches and remote-control
 * events along the chain of next responders until one overrides the method or the chain ends.
 */
#include "ui/Responder.h"

namespace ui {

namespace {
Responder* gFirst = nullptr;
}

Responder::~Responder() {
    // The pointer owns nothing, so a dying responder must clear it.
    if (gFirst == this) gFirst = nullptr;
}

bool Responder::becomeFirstResponder() {
    if (gFirst == this) return true;
    if (!canBecomeFirstResponder()) return false;
    // Asked after the new responder has agreed, so a refusal by either leaves the focus where it
    // was.
    if (gFirst && !gFirst->resignFirstResponder()) return false;
    gFirst = this;
    return true;
}

bool Responder::resignFirstResponder() {
    if (gFirst != this) return true;
    if (!canResignFirstResponder()) return false;
    // Cleared before the hook runs, which therefore already sees the focus gone.
    gFirst = nullptr;
    didResignFirstResponder();
    return true;
}

bool Responder::isFirstResponder() const { return gFirst == this; }
Responder* Responder::firstResponder() { return gFirst; }

void Responder::touchesBegan(const std::vector<std::shared_ptr<Touch>>& t) {
    if (auto* n = nextResponder()) n->touchesBegan(t);
}
void Responder::touchesMoved(const std::vector<std::shared_ptr<Touch>>& t) {
    if (auto* n = nextResponder()) n->touchesMoved(t);
}
void Responder::touchesEnded(const std::vector<std::shared_ptr<Touch>>& t) {
    if (auto* n = nextResponder()) n->touchesEnded(t);
}
void Responder::touchesCancelled(const std::vector<std::shared_ptr<Touch>>& t) {
    if (auto* n = nextResponder()) n->touchesCancelled(t);
}
void Responder::remoteControlReceivedWithEvent(const Event& e) {
    if (auto* n = nextResponder()) n->remoteControlReceivedWithEvent(e);
}

}  // namespace ui
