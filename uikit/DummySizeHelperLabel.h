#pragma once

#include "ui/Label.h"

#include <memory>

namespace radio {

// The off-screen label that measures text: callers set its lines, font,
// text and spacing and ask for the size that fits a width. It is never shown.
class DummySizeHelperLabel : public ui::Label {
    UI_VIEW_CLASS(DummySizeHelperLabel)
public:
    // One plain label (not of this class), made on first use.
    static const std::shared_ptr<ui::Label>& shared();
};

}  // namespace radio
