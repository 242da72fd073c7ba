/*
 * Writes a time into four labels, with the sign in a label of its own, so the numbers are shown
 * without their signs: 0, -5, -30 reads "-", "00", "05", "30".
 */
#include "pages/players/CurrentTimeView.h"

#include "ui/Label.h"

#include <string>

namespace radio {

UI_DEFINE_VIEW_CLASS(CurrentTimeView, ComponentView,
    cls.connections()
        .outlet("hours", &CurrentTimeView::hours_)
        .outlet("minutes", &CurrentTimeView::minutes_)
        .outlet("seconds", &CurrentTimeView::seconds_)
        .outlet("negative", &CurrentTimeView::negative_);
)

namespace {

// The size of the number, with a "0" before one digit.
std::string twoDigits(std::int32_t value) {
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const std::int64_t size = value < 0 ? -static_cast<std::int64_t>(value) : value;
    return (size < 10 ? "0" : "") + std::to_string(size);
}

}  // namespace

void CurrentTimeView::updateWithHours(std::int32_t hours, std::int32_t minutes, std::int32_t seconds) {
    const bool live = hours == 0 && minutes == 0 && seconds == 0;
    // An outlet that is not connected, or whose label is gone, locks to null and is skipped.
    if (auto label = this->hours()) label->setText(live ? "--" : twoDigits(hours));
    if (auto label = this->minutes()) label->setText(live ? "--" : twoDigits(minutes));
    if (auto label = this->seconds()) label->setText(live ? "--" : twoDigits(seconds));
    if (auto label = negative()) label->setText(live ? "(Live)" : "-");
}

}  // namespace radio
