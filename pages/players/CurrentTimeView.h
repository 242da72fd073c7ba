#pragma once

#include "uikit/ComponentView.h"

#include <cstdint>
#include <memory>

namespace ui {
class Label;
}

namespace radio {

// An hours, minutes and seconds read-out with a sign: "-" behind the live
// edge, "(Live)" with dashes at it. Its content comes from its interface
// file; nothing in the application shows one yet.
class CurrentTimeView : public ComponentView {
    UI_VIEW_CLASS(CurrentTimeView)
public:
    // Each part as two digits of its size ("05" for 5 and -5, "123" for
    // 123); all three 0 is the live edge.
    void updateWithHours(std::int32_t hours, std::int32_t minutes, std::int32_t seconds);

    std::shared_ptr<ui::Label> hours() const { return hours_.lock(); }
    std::shared_ptr<ui::Label> minutes() const { return minutes_.lock(); }
    std::shared_ptr<ui::Label> seconds() const { return seconds_.lock(); }
    std::shared_ptr<ui::Label> negative() const { return negative_.lock(); }

private:
    std::weak_ptr<ui::Label> hours_;
    std::weak_ptr<ui::Label> minutes_;
    std::weak_ptr<ui::Label> seconds_;
    std::weak_ptr<ui::Label> negative_;
};

}  // namespace radio
