#pragma once

#include "base/NotificationCenter.h"
#include "gfx/Color.h"
#include "ui/Animation.h"
#include "ui/View.h"

#include <memory>

namespace radio {

// A disc that pulses (grows fivefold while it fades, 1.5 s) while a list
// or page waits for data, and disappears at the end of a pulse once
// dismissed. A pulse that ends while the application is not active, or
// after the loader left its view, is the last. A loader made while the
// application is not active waits, still, and starts pulsing once it is in
// a view and the application is active.
class YoxLoader : public ui::View {
    UI_VIEW_CLASS(YoxLoader)
public:
    static std::shared_ptr<YoxLoader> loaderWithRadius(float radius, const gfx::Color& color);

    void createCircleWithRadius(float radius, const gfx::Color& color);
    // One pulse.
    void startAnimating();
    // Disappears when the current pulse ends, or at once when none runs.
    void dismiss();

    bool shouldRemove() const { return shouldRemove_; }
    void setShouldRemove(bool remove) { shouldRemove_ = remove; }
    bool isPulsing() const { return pulse_ != nullptr; }

    void didMoveToSuperview() override;

    static constexpr double kPulseDuration = 1.5;
    static constexpr const char* kAnimationKey = "allAnimations";

private:
    void animationDidStop(ui::Animation& animation, bool finished);
    void waitForFirstPulse();
    void stopWaiting();
    void startIfReady();
    void vanish();

    bool shouldRemove_ = false;
    bool pulsedOnce_ = false;
    base::ObserverToken becameActive_;  // while waiting for the first pulse
    const ui::Animation* pulse_ = nullptr;
};

}  // namespace radio
