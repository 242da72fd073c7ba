/*
 * Keeps one date within optional limits and shows it as text in a centred label. Changes to the
 * date or a limit pass through clamped() and then refresh(), which rewrites the label and asks for
 * layout; mode and locale changes need only the refresh. The user's route, spinToDate, also sends
 * ValueChanged. Interface-file properties use the same setters as code does.
 */
#include "ui/DatePicker.h"

#include "base/DateFormatter.h"
#include "ui/InterfaceValues.h"
#include "ui/Label.h"

#include <algorithm>

namespace ui {

namespace {
// Dates in interface files: seconds since 1970, or "yyyy-MM-dd'T'HH:mm:ssXXX".
std::optional<base::Date> dateValue(const base::Value& v) {
    if (auto n = v.number()) return base::Date(*n);
    if (auto s = v.string()) {
        auto f = base::DateFormatter::fixedFormat("yyyy-MM-dd'T'HH:mm:ssXXX");
        return f.dateFromString(*s);
    }
    // A value that is neither a number nor a string gives no date, which the properties report as
    // a bad value.
    return std::nullopt;
}
}  // namespace

UI_DEFINE_VIEW_CLASS(DatePicker, Control,
    cls.property<DatePicker>("datePickerMode", [](DatePicker& p, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string().value_or("");
        if (s == "time") p.setDatePickerMode(DatePickerMode::Time);
        else if (s == "date") p.setDatePickerMode(DatePickerMode::Date);
        else if (s == "dateAndTime") p.setDatePickerMode(DatePickerMode::DateAndTime);
        else if (s == "countDownTimer") p.setDatePickerMode(DatePickerMode::CountDownTimer);
        else return InterfaceValues::badValue("datePickerMode", v);
        return nullptr;
    });
    cls.property<DatePicker>("date", [](DatePicker& p, const base::Value& v) -> base::ErrorPtr {
        auto d = dateValue(v);
        if (!d) return InterfaceValues::badValue("date", v);
        p.setDate(*d);
        return nullptr;
    });
    cls.property<DatePicker>("minimumDate", [](DatePicker& p, const base::Value& v) -> base::ErrorPtr {
        auto d = dateValue(v);
        if (!d) return InterfaceValues::badValue("minimumDate", v);
        p.setMinimumDate(*d);
        return nullptr;
    });
    cls.property<DatePicker>("maximumDate", [](DatePicker& p, const base::Value& v) -> base::ErrorPtr {
        auto d = dateValue(v);
        if (!d) return InterfaceValues::badValue("maximumDate", v);
        p.setMaximumDate(*d);
        return nullptr;
    });
)

DatePicker::DatePicker() : date_(base::Date::now()), label_(View::make<Label>()) {
    label_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(label_);
    refresh();
}

// The maximum is applied last, so it wins if the limits cross: with minimum 10 and maximum 5, a
// date of 7 becomes 10 and then 5.
base::Date DatePicker::clamped(base::Date d) const {
    if (minimum_ && d < *minimum_) d = *minimum_;
    if (maximum_ && d > *maximum_) d = *maximum_;
    return d;
}

void DatePicker::setDatePickerMode(DatePickerMode m) {
    mode_ = m;
    refresh();
}

void DatePicker::setDate(base::Date d, bool) {
    date_ = clamped(d);
    refresh();
}

void DatePicker::setMinimumDate(std::optional<base::Date> d) {
    minimum_ = d;
    // The held date is moved at once, and the old one is not remembered: 3 under a new minimum of
    // 5 becomes 5, and stays 5 when the limit is lifted.
    date_ = clamped(date_);
    refresh();
}

void DatePicker::setMaximumDate(std::optional<base::Date> d) {
    maximum_ = d;
    date_ = clamped(date_);
    refresh();
}

void DatePicker::setLocaleIdentifier(std::string l) {
    locale_ = std::move(l);
    refresh();
}

void DatePicker::spinToDate(base::Date d) {
    if (!isEnabled()) return;
    date_ = clamped(d);
    refresh();
    // Sent last, so that actions read the new date and text. It is sent even if clamping left the
    // date unchanged.
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string DatePicker::dateText() const {
    const char* pattern = "EEE d MMM HH:mm";
    switch (mode_) {
    case DatePickerMode::Time: pattern = "HH:mm"; break;
    case DatePickerMode::Date: pattern = "d MMMM yyyy"; break;
    case DatePickerMode::DateAndTime: pattern = "EEE d MMM HH:mm"; break;
    // The countdown does not pad its hour: five past nine reads 9:05 here and 09:05 in Time mode.
    case DatePickerMode::CountDownTimer: pattern = "H:mm"; break;
    }
    base::DateFormatter f(pattern);
    // Without a locale of its own, the picker leaves the formatter at its default.
    if (!locale_.empty()) f.setLocaleIdentifier(locale_);
    return f.stringFromDate(date_);
}

void DatePicker::refresh() {
    label_->setText(dateText());
    setNeedsLayout();
}

void DatePicker::layoutSubviews() {
    Control::layoutSubviews();
    label_->setFrame(bounds());
}

}  // namespace ui
