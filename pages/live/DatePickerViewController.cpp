/*
 * Builds a calendar in code, lays a header from an interface file over it and turns the first
 * tapped day into one answer to the delegate. loadView creates the calendar, so it has to run
 * before viewDidLoad, which places the header relative to it and applies the stored date. A tap
 * goes from the calendar's handler to didSelectDate, which informs the delegate, blocks further
 * input and schedules close. The close button goes straight to close.
 */
#include "pages/live/DatePickerViewController.h"

#include "core/RuntimeSettings.h"
#include "pages/live/DatePickerHeaderView.h"
#include "pages/live/DatePickerViewControllerDelegate.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"
#include "uikit/NibLoadable.h"
#include "uikit/YxColors.h"

#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/Button.h"
#include "ui/CalendarView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"

#include <cstdio>
#include <string>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(DatePickerViewController, ui::ViewController)

namespace {

const gfx::Color kWeekendColor(0.776, 0.2, 0.165, 1.0);
// Weekdays count from Sunday as 1, so Monday is 2.
constexpr int kMonday = 2;
constexpr double kWeekdayHeight = 50;
constexpr double kHeaderHeight = 50;
constexpr double kHeaderTextSize = 13;

// Reads one part of a date by formatting and parsing it, so the pattern must yield digits only:
// "M" gives 3 for March, while "MMM" would make stoi throw.
int component(base::Date date, const char* pattern) {
    return std::stoi(base::DateFormatter::fixedFormat(pattern).stringFromDate(date));
}

}  // namespace

// Both limits are taken from the clock at each call, so they move on while a picker stays open.
base::Date DatePickerViewController::earliestDate() { return base::Date::now().addingTimeInterval(kEarliestOffset); }
base::Date DatePickerViewController::latestDate() { return base::Date::now().addingTimeInterval(kLatestOffset); }

// The date is only stored here because the calendar does not exist until the view loads;
// viewDidLoad selects it.
std::shared_ptr<DatePickerViewController> DatePickerViewController::initWithDate(std::optional<base::Date> date) {
    auto picker = ui::ViewController::make<DatePickerViewController>();
    picker->preselectedDate_ = date;
    return picker;
}

void DatePickerViewController::loadView() {
    ui::ViewController::loadView();
    view()->setAccessibilityIdentifier("datePicker");
    // The calendar starts below the status bar and the navigation bar: with heights of 20 and 44
    // it begins at 64 and, in a view 568 high, gets the remaining 504.
    double top = ui::Screen::main()->statusBarHeight();
    if (const auto& navigation = RootViewController::shared()->navigationController())
        top += navigation->navigationBar().frame().height();
    const gfx::Rect frame = view()->frame();
    calendar_ = std::make_shared<ui::CalendarView>();
    calendar_->setFrame(gfx::Rect(0, top, frame.width(), frame.height() - top));
    // The controller owns the calendar and the calendar keeps this handler, so a strong capture
    // would form a cycle and neither would be freed.
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    calendar_->minimum_date = [](ui::CalendarView&) { return earliestDate(); };
    calendar_->maximum_date = [](ui::CalendarView&) { return latestDate(); };
    calendar_->did_select_date = [weak](ui::CalendarView&, base::Date day) {
        if (auto self = std::static_pointer_cast<DatePickerViewController>(weak.lock())) self->didSelectDate(day);
    };

    calendar_->setFirstWeekday(kMonday);
    calendar_->setLocaleIdentifier(RuntimeSettings::currentLocale());
    calendar_->setScrollDirection(ui::CalendarScrollDirection::Horizontal);
    calendar_->setPagingEnabled(false);
    calendar_->setWeekdayHeight(kWeekdayHeight);
    calendar_->setHeaderHeight(kHeaderHeight);
    calendar_->setBackgroundColor(gfx::Color(1, 1, 1, 1));

    calendar_->titleWeekendColor = kWeekendColor;
    calendar_->headerTitleColor = gfx::Color(0, 0, 0, 1);
    calendar_->weekdayTextColor = gfx::Color(0, 0, 0, 1);
    calendar_->headerDateFormat = "MMMM yyyy";
    calendar_->headerUsesUpperCase = true;
    calendar_->headerTitleTextSize = kHeaderTextSize;
    calendar_->adjustsFontSizeToFitContentSize = false;
    calendar_->weekdayUsesSingleUpperCase = true;
    calendar_->reloadData();
    view()->addSubview(calendar_);
}

void DatePickerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const auto& bundle = base::Bundle::main();
    header_ = std::dynamic_pointer_cast<DatePickerHeaderView>(NibLoadable::loadFromNib<DatePickerHeaderView>());
    if (header_) {
        if (auto label = header_->pickDayLabel()) label->setText(bundle->localizedString("datepicker.header"));
        gfx::Rect frame = header_->frame();
        // The header keeps the height from its interface file and is only stretched to the
        // screen's width.
        frame.size.width = ui::Screen::main()->bounds().width();
        header_->setFrame(frame);
        if (auto button = header_->closeButton()) {
            button->setTitle(bundle->localizedString("searchcontroller.closebutton.placeholder"));
            std::weak_ptr<ui::ViewController> weak = sharedFromThis();
            button->addTarget(this, [weak](ui::Control&) {
                if (auto self = std::static_pointer_cast<DatePickerViewController>(weak.lock())) self->close();
            }, ui::ControlEvent::TouchUpInside);
        }
        view()->insertSubviewAbove(header_, calendar_.get());
    }
    view()->setBackgroundColor(YxColors::yx_pampasColor());
    if (preselectedDate_) selectDate(*preselectedDate_);
}

// Does nothing before loadView has made the calendar.
void DatePickerViewController::selectDate(base::Date date) {
    if (calendar_) calendar_->selectDate(date);
}

// The presenter does the dismissing; without one this has no effect.
void DatePickerViewController::close() {
    if (auto* presenting = presentingViewController()) presenting->dismissViewControllerAnimated(true);
}

void DatePickerViewController::didSelectDate(base::Date day) {
    // One answer per opening: the picker stops taking taps until it closes.
    if (answered_) return;
    // Set before the delegate is called, so a selection arriving during that call is already
    // turned away.
    answered_ = true;
    char line[48];
    // The fifth of March is logged as "5.3". Two int values and the dot need at most 24 characters
    // with the terminator, well within the buffer.
    std::snprintf(line, sizeof line, "%li.%li", long(component(day, "d")), long(component(day, "M")));
    base::SystemConsole::log(line);
    if (delegate_) {
        // The two answers are independent: a delegate that takes both gets the numbers first and
        // then the date.
        if (delegate_->respondsToUserSelectedDayMonthYear())
            delegate_->userSelectedDay(component(day, "d"), component(day, "M"), component(day, "yyyy"));
        // The time of day is dropped here, so the delegate receives the start of the day, unlike
        // with the wheel picker.
        if (delegate_->respondsToUserSelectedDate())
            delegate_->userSelectedDate(base::Calendar::gregorian().startOfDay(day));
    }
    // This covers the whole view, the header's close button included, so only the delayed task
    // below closes the picker from here on.
    view()->setUserInteractionEnabled(false);
    std::weak_ptr<ui::ViewController> weak = sharedFromThis();
    base::RunLoop::main().after(kCloseDelay, weak, [weak] {
        if (auto self = std::static_pointer_cast<DatePickerViewController>(weak.lock())) self->close();
    });
}

}  // namespace radio
