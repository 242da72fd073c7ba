#pragma once

#include "base/Date.h"
#include "gfx/Color.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;

enum class CalendarScrollDirection { Horizontal, Vertical };

// A month calendar: a header with the month's title, a row of weekday
// names and six weeks of days, in the device's time zone; the grid shows
// the month's own days only. Days outside the data source's earliest and
// latest dates cannot be chosen and are drawn dimmed; the selected day
// stands in a filled circle. A tap on a day
// (a button per day) selects it and tells the delegate the start of that
// day; selecting from code tells nothing. Swipes along the scroll
// direction turn the month, within the months of the selectable range.
class CalendarView : public View {
    UI_VIEW_CLASS(CalendarView)
public:
    CalendarView();

    // The data source and the delegate.
    std::function<base::Date(CalendarView&)> minimum_date;
    std::function<base::Date(CalendarView&)> maximum_date;
    std::function<bool(CalendarView&, base::Date day)> should_select_date;
    std::function<void(CalendarView&, base::Date day)> did_select_date;
    std::function<void(CalendarView&)> current_page_did_change;

    // Settings.
    int firstWeekday() const { return firstWeekday_; }  // 1 Sunday ... 7 Saturday
    void setFirstWeekday(int w);
    const std::string& localeIdentifier() const { return locale_; }
    void setLocaleIdentifier(std::string l);
    CalendarScrollDirection scrollDirection() const { return direction_; }
    void setScrollDirection(CalendarScrollDirection d) { direction_ = d; }
    bool isPagingEnabled() const { return paging_; }
    void setPagingEnabled(bool p) { paging_ = p; }
    double weekdayHeight() const { return weekdayHeight_; }
    void setWeekdayHeight(double h);
    double headerHeight() const { return headerHeight_; }
    void setHeaderHeight(double h);
    // Appearance.
    std::optional<gfx::Color> titleWeekendColor;
    std::optional<gfx::Color> headerTitleColor;
    std::optional<gfx::Color> weekdayTextColor;
    gfx::Color titleDisabledColor = gfx::Color(0.75, 0.75, 0.75, 1);
    gfx::Color selectionColor = gfx::Color(0.2, 0.2, 0.2, 1);
    gfx::Color titleSelectionColor = gfx::Color(1, 1, 1, 1);
    std::string headerDateFormat = "MMMM yyyy";
    double headerTitleTextSize = 15;
    bool adjustsFontSizeToFitContentSize = true;
    bool headerUsesUpperCase = false;
    bool weekdayUsesSingleUpperCase = false;
    // Applies changed appearance and texts.
    void reloadData();

    // The month shown (its first day) and the selected day.
    base::Date currentPage() const;
    void setCurrentPage(base::Date date, bool animated = false);
    void showNextMonth();
    void showPreviousMonth();
    const std::optional<base::Date>& selectedDate() const { return selected_; }
    void selectDate(base::Date date, bool scrollToDate = true);
    void deselectDate();
    bool isSelectable(base::Date date);

    // A tap on the day by the user; false when it cannot be chosen.
    bool tapDate(base::Date date);
    // What the calendar shows now.
    std::string headerTitle() const;
    std::vector<std::string> weekdaySymbols() const;
    std::vector<base::Date> visibleDays() const;  // six weeks from the grid's first day
    std::shared_ptr<Button> buttonForDate(base::Date date) const;

    void layoutSubviews() override;

private:
    void refresh();
    bool pageWithinRange(int year, int month);
    int year_ = 1970;
    int month_ = 1;
    int firstWeekday_ = 1;
    std::string locale_;
    CalendarScrollDirection direction_ = CalendarScrollDirection::Horizontal;
    bool paging_ = true;
    double weekdayHeight_ = 25;
    double headerHeight_ = 40;
    std::optional<base::Date> selected_;
    void placeSelection();
    std::shared_ptr<Label> header_;
    std::shared_ptr<View> selection_;
    std::vector<std::shared_ptr<Label>> weekdays_;
    std::vector<std::shared_ptr<Button>> days_;
};

}  // namespace ui
