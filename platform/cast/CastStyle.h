#pragma once

#include "gfx/Color.h"

#include <memory>
#include <optional>

namespace cast {

// The look of the package's own views. Changes count from apply() on, for
// the views made afterwards.
class CastStyle {
public:
    struct Values {
        // The device chooser, the session dialog and the media controls.
        std::optional<gfx::Color> deviceControlBackgroundColor;
        // The device chooser alone (kept for it; the chooser here is the
        // platform's action sheet, which keeps its own look).
        std::optional<gfx::Color> deviceChooserBackgroundColor;
        std::optional<gfx::Color> introductionOverlayBackgroundColor;
    };

    static const std::shared_ptr<CastStyle>& sharedInstance();

    Values& pending() { return pending_; }
    void setDeviceControlBackgroundColor(gfx::Color c) { pending_.deviceControlBackgroundColor = c; }
    void setDeviceChooserBackgroundColor(gfx::Color c) { pending_.deviceChooserBackgroundColor = c; }
    void setIntroductionOverlayBackgroundColor(gfx::Color c) { pending_.introductionOverlayBackgroundColor = c; }
    void apply() { applied_ = pending_; }
    const Values& applied() const { return applied_; }

private:
    Values pending_;
    Values applied_;
};

}  // namespace cast
