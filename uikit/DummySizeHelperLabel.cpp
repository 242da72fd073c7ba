/*
 * Shares one label for measuring text; what one caller sets stays on it, so the next must set
 * everything its own measurement depends on.
 */
#include "uikit/DummySizeHelperLabel.h"

#include "base/Shared.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(DummySizeHelperLabel, ui::Label)

const std::shared_ptr<ui::Label>& DummySizeHelperLabel::shared() {
    static base::SharedSlot<ui::Label> slot;
    return slot.get([] { return ui::View::make<ui::Label>(); });
}

}  // namespace radio
