#pragma once

#include "base/Date.h"
#include "ui/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class Label;

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// The date wheels: a date (now when made) kept within the minimum and the
// maximum. Setting the date or a limit from code sends nothing; a turn of
// the wheels by the user (spinToDate) sends ValueChanged. It shows its date
// as a text in the mode's pattern.
class DatePicker : public Control {
    UI_VIEW_CLASS(DatePicker)
public:
    DatePicker();

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode m);
    base::Date date() const { return date_; }
    void setDate(base::Date d, bool animated = false);
    const std::optional<base::Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<base::Date> d);
    const std::optional<base::Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<base::Date> d);
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int m) { minuteInterval_ = m > 0 ? m : 1; }
    const std::string& localeIdentifier() const { return locale_; }
    void setLocaleIdentifier(std::string l);

    // The user turns the wheels to the date (kept within the limits).
    void spinToDate(base::Date d);
    // What the wheels show.
    std::string dateText() const;

    gfx::Size sizeThatFits(gfx::Size size) const override { return {size.width, 216}; }
    void layoutSubviews() override;

protected:
    bool defaultIsAccessibilityElement() const override { return true; }
    std::optional<std::string> defaultAccessibilityValue() const override { return dateText(); }
    std::uint64_t defaultAccessibilityTraits() const override { return AccessibilityTraits::Adjustable; }

private:
    base::Date clamped(base::Date d) const;
    void refresh();
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    base::Date date_;
    std::optional<base::Date> minimum_;
    std::optional<base::Date> maximum_;
    int minuteInterval_ = 1;
    std::string locale_;
    std::shared_ptr<Label> label_;
};

}  // namespace ui
