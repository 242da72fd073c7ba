/*
 * Keeps a log of posted notifications and a weak reference to the focused view in one shared slot.
 * A posted screen or layout change that carries an element also moves the focus. The reading order
 * is not stored: each request walks the view tree afresh, from the last modal view if there is
 * one.
 */
#include "ui/Accessibility.h"

#include "base/LaunchSettings.h"
#include "base/NotificationCenter.h"
#include "base/Shared.h"
#include "ui/View.h"

namespace ui {

namespace {
struct State {
    std::vector<Accessibility::Posted> posted;
    std::weak_ptr<View> focus;
};
State& state() {
    static base::SharedSlot<State> slot;
    return *slot.get();
}

// Depth first, in subview order. Custom elements stand in for the view and its subviews; a view
// that is itself an element ends the descent, so nothing beneath it is listed separately.
void collect(View& v, std::vector<View*>& out) {
    if (v.isHidden() || v.alpha() <= 0.01 || v.accessibilityElementsHidden()) return;
    auto custom = v.accessibilityElements();
    if (!custom.empty()) {
        for (auto& e : custom) collect(*e, out);
        return;
    }
    if (v.isAccessibilityElement()) {
        out.push_back(&v);
        return;
    }
    for (auto& s : v.subviews()) collect(*s, out);
}

// A later match replaces an earlier one, so a modal view nested in another wins over the outer
// one.
View* lastModal(View& v) {
    if (v.isHidden()) return nullptr;
    View* found = v.accessibilityViewIsModal() ? &v : nullptr;
    for (auto& s : v.subviews())
        if (View* m = lastModal(*s)) found = m;
    return found;
}
}  // namespace

bool Accessibility::isVoiceOverRunning() {
    auto v = base::LaunchSettings::get("voiceOver");
    return v && (*v == "1" || *v == "YES" || *v == "yes" || *v == "true");
}

void Accessibility::setVoiceOverRunning(bool running) {
    base::LaunchSettings::set("voiceOver", running ? "1" : "0");
    base::NotificationCenter::defaultCenter()->post(kVoiceOverStatusDidChangeNotification);
}

void Accessibility::post(AccessibilityNotification n, const std::shared_ptr<View>& element) {
    state().posted.push_back({n, element, {}});
    if (element && (n == AccessibilityNotification::ScreenChanged || n == AccessibilityNotification::LayoutChanged))
        setFocusedElement(element);
}

void Accessibility::post(AccessibilityNotification n, const std::string& text) { state().posted.push_back({n, {}, text}); }

std::vector<Accessibility::Posted> Accessibility::posted() { return state().posted; }
void Accessibility::clearPosted() { state().posted.clear(); }
std::shared_ptr<View> Accessibility::focusedElement() { return state().focus.lock(); }
void Accessibility::setFocusedElement(const std::shared_ptr<View>& e) {
    auto previous = state().focus.lock();
    // Stored before the callbacks, so one that asks for the focused element gets the new one.
    // `previous` keeps the old view alive until it has been told.
    state().focus = e;
    if (previous == e) return;
    if (previous) previous->accessibilityElementDidLoseFocus();
    if (e) e->accessibilityElementDidBecomeFocused();
}

std::vector<View*> Accessibility::elements(View& root) {
    std::vector<View*> out;
    View* modal = lastModal(root);
    collect(modal ? *modal : root, out);
    return out;
}

}  // namespace ui
