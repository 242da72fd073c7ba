/*
 * Keeps the shown month as a year and month number and does date arithmetic on whole day numbers,
 * turning to base::Date only at the edges through dayOf and startOfDay. The constructor builds 42
 * day buttons once; after that, refresh rewrites their texts, states and colours for the current
 * month. Swipes, taps and selection from code change pages through setCurrentPage, which holds the
 * range check and the page callback. Frames are set in layoutSubviews, and the selection circle is
 * placed again after either a refresh or a layout.
 */
#include "ui/CalendarView.h"

#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/TextCase.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Layer.h"

#include <algorithm>
#include <cstdio>

namespace ui {

UI_DEFINE_VIEW_CLASS(CalendarView, View)

namespace {

// A calendar day by its number since 1 January 1970 (civil days).
long daysFromCivil(int y, int m, int d) {
    // Years are counted from March, so a leap day falls at the end of its year and needs no
    // special case. For 1 January 1970, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4
    // * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil: it finds the 400-year era, the year within it, then the
// March-based month, and moves January and February back into the following calendar year.
void civilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yoe + era * 400 + (m <= 2));
}

// 1 Sunday ... 7 Saturday; day 0 was a Thursday.
int weekdayOf(long days) { return int(((days + 4) % 7 + 7) % 7) + 1; }

// The day of a date in the device's time zone.
long dayOf(base::Date date) {
    // Going through text takes the time zone from the formatter. If the text does not parse, the
    // date counts as 1 January 1970.
    const std::string text = base::DateFormatter::fixedFormat("yyyy-MM-dd").stringFromDate(date);
    int y = 1970, m = 1, d = 1;
    std::sscanf(text.c_str(), "%d-%d-%d", &y, &m, &d);
    return daysFromCivil(y, m, d);
}

// The start of a day in the device's time zone.
base::Date startOfDay(long days) {
    int y, m, d;
    civilFromDays(days, y, m, d);
    char text[32];
    // Noon is parsed rather than midnight because some time zones skip midnight when the clocks
    // change; the calendar then finds the real start of that day.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d 12", y, m, d);
    auto noon = base::DateFormatter::fixedFormat("yyyy-MM-dd HH").dateFromString(text);
    return base::Calendar::gregorian().startOfDay(noon.value_or(base::Date(double(days) * 86400)));
}

}  // namespace

CalendarView::CalendarView() : header_(View::make<Label>()), selection_(View::make<View>()) {
    long today = dayOf(base::Date::now());
    int d;
    civilFromDays(today, year_, month_, d);
    header_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(header_);
    selection_->setUserInteractionEnabled(false);
    selection_->setHidden(true);
    // Added before the day buttons so that the circle lies beneath their numbers.
    addSubview(selection_);
    for (int i = 0; i < 7; ++i) {
        auto l = View::make<Label>();
        l->setTextAlignment(gfx::TextAlignment::Center);
        weekdays_.push_back(l);
        addSubview(l);
    }
    for (int i = 0; i < 42; ++i) {
        auto b = Button::withType(ButtonType::Custom);
        // The handler keeps the button's position, not a date, since the same button stands for
        // another day after each page turn.
        b->addTarget(this, [this, i](Control&) {
            const auto days = visibleDays();
            tapDate(days[std::size_t(i)]);
        }, ControlEvent::TouchUpInside);
        days_.push_back(b);
        addSubview(b);
    }
    // All four directions are recognised from the start, and direction_ is read when the swipe
    // happens, so a changed scroll direction applies without new recognizers.
    for (unsigned dir : {SwipeDirection::Left, SwipeDirection::Right, SwipeDirection::Up, SwipeDirection::Down}) {
        auto swipe = std::make_shared<SwipeGestureRecognizer>();
        swipe->direction = dir;
        swipe->addTarget(this, [this, dir](GestureRecognizer& g) {
            if (g.state() != GestureState::Recognized) return;
            const bool horizontal = direction_ == CalendarScrollDirection::Horizontal;
            if (horizontal && dir == SwipeDirection::Left) showNextMonth();
            if (horizontal && dir == SwipeDirection::Right) showPreviousMonth();
            if (!horizontal && dir == SwipeDirection::Up) showNextMonth();
            if (!horizontal && dir == SwipeDirection::Down) showPreviousMonth();
        });
        addGestureRecognizer(swipe);
    }
    // Must come last: refresh indexes all seven weekday labels and all 42 buttons.
    refresh();
}

void CalendarView::setFirstWeekday(int w) {
    // Out-of-range values are pulled to the nearest end: 0 becomes 1 and 9 becomes 7.
    firstWeekday_ = std::clamp(w, 1, 7);
    refresh();
}

void CalendarView::setLocaleIdentifier(std::string l) {
    locale_ = std::move(l);
    refresh();
}

void CalendarView::setWeekdayHeight(double h) {
    weekdayHeight_ = h;
    setNeedsLayout();
}

void CalendarView::setHeaderHeight(double h) {
    headerHeight_ = h;
    setNeedsLayout();
}

void CalendarView::reloadData() { refresh(); }

base::Date CalendarView::currentPage() const { return startOfDay(daysFromCivil(year_, month_, 1)); }

// A month passes when at least one of its days lies in the range. With a minimum of 20 March,
// March passes because its last day is the 31st, while February does not. The last day is the day
// before the next month's first, which for December is in the next year.
bool CalendarView::pageWithinRange(int year, int month) {
    const long first = daysFromCivil(year, month, 1);
    const long last = daysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) - 1;
    if (minimum_date && last < dayOf(minimum_date(*this))) return false;
    if (maximum_date && first > dayOf(maximum_date(*this))) return false;
    return true;
}

// Does nothing, and calls nothing, when the month is already shown or lies outside the range. The
// callback runs after refresh, so it finds the new page in place. The animation flag has no
// effect.
void CalendarView::setCurrentPage(base::Date date, bool) {
    int y, m, d;
    civilFromDays(dayOf(date), y, m, d);
    if (y == year_ && m == month_) return;
    if (!pageWithinRange(y, m)) return;
    year_ = y;
    month_ = m;
    refresh();
    if (current_page_did_change) current_page_did_change(*this);
}

void CalendarView::showNextMonth() {
    const int y = month_ == 12 ? year_ + 1 : year_, m = month_ == 12 ? 1 : month_ + 1;
    setCurrentPage(startOfDay(daysFromCivil(y, m, 1)));
}

void CalendarView::showPreviousMonth() {
    const int y = month_ == 1 ? year_ - 1 : year_, m = month_ == 1 ? 12 : month_ - 1;
    setCurrentPage(startOfDay(daysFromCivil(y, m, 1)));
}

// Compares whole days, so a minimum at 15:00 still leaves all of that day selectable. A bound
// without a callback is open.
bool CalendarView::isSelectable(base::Date date) {
    const long day = dayOf(date);
    if (minimum_date && day < dayOf(minimum_date(*this))) return false;
    if (maximum_date && day > dayOf(maximum_date(*this))) return false;
    return true;
}

// The range is not checked here. The selection is set before the page turns so that the page
// callback sees it, and the last refresh covers the case where setCurrentPage returns early.
void CalendarView::selectDate(base::Date date, bool scrollToDate) {
    selected_ = startOfDay(dayOf(date));
    if (scrollToDate) setCurrentPage(*selected_);
    refresh();
}

void CalendarView::deselectDate() {
    selected_.reset();
    refresh();
}

bool CalendarView::tapDate(base::Date date) {
    const base::Date day = startOfDay(dayOf(date));
    if (!isSelectable(day)) return false;
    if (should_select_date && !should_select_date(*this, day)) return false;
    // Holds the view while the callbacks below run, as they may release its last outside owner.
    auto self = sharedFromThis();
    selected_ = day;
    setCurrentPage(day);
    refresh();
    if (did_select_date) did_select_date(*this, day);
    return true;
}

std::string CalendarView::headerTitle() const {
    base::DateFormatter f(headerDateFormat);
    if (!locale_.empty()) f.setLocaleIdentifier(locale_);
    const std::string title = f.stringFromDate(currentPage());
    return headerUsesUpperCase ? base::TextCase::uppercased(title) : title;
}

std::vector<std::string> CalendarView::weekdaySymbols() const {
    base::DateFormatter f(weekdayUsesSingleUpperCase ? "ccccc" : "EEE");
    if (!locale_.empty()) f.setLocaleIdentifier(locale_);
    std::vector<std::string> out;
    // 4 January 1970 was a Sunday. With firstWeekday_ 2 the offsets run 1 to 6 and then 0, giving
    // Monday to Sunday.
    const long sunday = daysFromCivil(1970, 1, 4);
    for (int i = 0; i < 7; ++i) {
        const long day = sunday + (firstWeekday_ - 1 + i) % 7;
        std::string s = f.stringFromDate(startOfDay(day));
        out.push_back(weekdayUsesSingleUpperCase ? base::TextCase::uppercased(s) : s);
    }
    return out;
}

std::vector<base::Date> CalendarView::visibleDays() const {
    const long first = daysFromCivil(year_, month_, 1);
    // Steps back to the first weekday on or before the 1st; adding 7 keeps the remainder from
    // going negative. For May 2024, whose 1st is a Wednesday (4), with firstWeekday_ 2 the offset
    // is 2 and the grid starts on 29 April. At most 6 leading days and 31 of the month fit in 42.
    const long start = first - (weekdayOf(first) - firstWeekday_ + 7) % 7;
    std::vector<base::Date> out;
    for (long i = 0; i < 42; ++i) out.push_back(startOfDay(start + i));
    return out;
}

std::shared_ptr<Button> CalendarView::buttonForDate(base::Date date) const {
    const long day = dayOf(date);
    const long first = daysFromCivil(year_, month_, 1);
    // Must use the same grid start as visibleDays. A neighbouring month's day inside the grid
    // returns its hidden button, so callers check for that.
    const long index = day - (first - (weekdayOf(first) - firstWeekday_ + 7) % 7);
    if (index < 0 || index >= 42) return nullptr;
    return days_[std::size_t(index)];
}

void CalendarView::refresh() {
    header_->setText(headerTitle());
    header_->setFont(gfx::Font::systemFont(headerTitleTextSize));
    if (headerTitleColor) header_->setTextColor(*headerTitleColor);
    const auto symbols = weekdaySymbols();
    for (int i = 0; i < 7; ++i) {
        weekdays_[std::size_t(i)]->setText(symbols[std::size_t(i)]);
        if (weekdayTextColor) weekdays_[std::size_t(i)]->setTextColor(*weekdayTextColor);
    }
    base::DateFormatter spoken("d MMMM yyyy");
    if (!locale_.empty()) spoken.setLocaleIdentifier(locale_);
    const auto days = visibleDays();
    const long selectedDay = selected_ ? dayOf(*selected_) : -1000000;
    for (std::size_t i = 0; i < days.size(); ++i) {
        auto& b = days_[i];
        const long day = dayOf(days[i]);
        int y, m, d;
        civilFromDays(day, y, m, d);
        b->setTitle(std::to_string(d));
        b->setAccessibilityLabel(spoken.stringFromDate(days[i]));
        b->setEnabled(isSelectable(days[i]));
        b->setSelected(day == selectedDay);
        const int weekday = weekdayOf(day);
        const bool weekend = weekday == 1 || weekday == 7;
        // Black is set explicitly because a button's weekday changes with firstWeekday_, and an
        // earlier weekend colour would otherwise stay.
        b->setTitleColor(weekend && titleWeekendColor ? *titleWeekendColor : gfx::Color::black());
        b->setTitleColor(titleDisabledColor, ControlState::Disabled);
        b->setTitleColor(titleSelectionColor, ControlState::Selected);
        // The neighbouring months' days stay out of the grid: they belong
        // to the pages beside this one.
        b->setHidden(m != month_);
    }
    selection_->setBackgroundColor(selectionColor);
    // Runs after the loop because it reads the hidden flags set there.
    placeSelection();
}

void CalendarView::placeSelection() {
    std::shared_ptr<Button> selected;
    if (selected_) {
        selected = buttonForDate(*selected_);
        if (selected && selected->isHidden()) selected = nullptr;
    }
    selection_->setHidden(!selected);
    if (!selected) return;
    const gfx::Rect f = selected->frame();
    // The circle is 4 points smaller than the shortest of width, height and 44: a 50 by 36 button
    // gives 32 and a radius of 16. Before the first layout, an empty frame gives 0 instead of a
    // negative size.
    const double d = std::max(0.0, std::min({f.width(), f.height(), 44.0}) - 4);
    selection_->setFrame(gfx::Rect(f.midX() - d / 2, f.midY() - d / 2, d, d));
    selection_->layer()->setCornerRadius(d / 2);
}

void CalendarView::layoutSubviews() {
    View::layoutSubviews();
    const gfx::Rect b = bounds();
    header_->setFrame(gfx::Rect(0, 0, b.width(), headerHeight_));
    const double w = b.width() / 7;
    for (int i = 0; i < 7; ++i) weekdays_[std::size_t(i)]->setFrame(gfx::Rect(w * i, headerHeight_, w, weekdayHeight_));
    const double top = headerHeight_ + weekdayHeight_;
    const double h = std::max(0.0, (b.height() - top) / 6);
    // Row and column come from the index. In 350 by 305 with the default heights, cells are 50 by
    // 40, and button 10 sits in column 3, row 1, at (150, 105).
    for (int i = 0; i < 42; ++i) days_[std::size_t(i)]->setFrame(gfx::Rect(w * (i % 7), top + h * (i / 7), w, h));
    placeSelection();
}

}  // namespace ui
