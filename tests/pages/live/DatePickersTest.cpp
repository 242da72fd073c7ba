/*
 * Presents the two date pickers, a calendar and a wheel, over the root controller and checks which
 * dates they offer, what they send to their delegate and when they close. Time is moved by hand
 * with advance(), which also moves now(), so delays and date limits can be checked exactly.
 * Listener stands in for the delegate and records each answer it gets. The calendar answers at the
 * tap with the start of the day, while the wheel answers on closing with the time of day kept.
 */
#include "pages/live/GuideFixture.h"

#include "pages/live/DatePickerAccessibilityModeVC.h"
#include "pages/live/DatePickerHeaderView.h"
#include "pages/live/DatePickerViewController.h"
#include "pages/live/DatePickerViewControllerDelegate.h"

#include "base/Bundle.h"
#include "core/RuntimeSettings.h"
#include "ui/Screen.h"
#include "base/Calendar.h"
#include "ui/Button.h"
#include "ui/CalendarView.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"

#include <vector>

namespace radio::test {
namespace {

// A delegate that takes the answers it says it takes.
class Listener : public DatePickerViewControllerDelegate {
public:
    Listener(bool numbers, bool date) : numbers_(numbers), date_(date) {}
    bool respondsToUserSelectedDayMonthYear() const override { return numbers_; }
    void userSelectedDay(std::int32_t d, std::int32_t m, std::int32_t y) override { days.push_back({d, m, y}); }
    bool respondsToUserSelectedDate() const override { return date_; }
    void userSelectedDate(base::Date d) override { dates.push_back(d); }
    std::vector<std::vector<std::int32_t>> days;
    std::vector<base::Date> dates;

private:
    bool numbers_;
    bool date_;
};

class DatePickersTest : public GuideFixture {
protected:
    // Waits one second after presenting, so now() in a test is a second later than when the picker
    // was put up. Checks on limits taken at that moment have to allow for it.
    template <class T>
    std::shared_ptr<T> present(std::shared_ptr<T> picker) {
        RootViewController::shared()->presentViewController(picker, false);
        advance(1);
        return picker;
    }
    static bool presented() { return RootViewController::shared()->presentedViewController() != nullptr; }
    base::Date startOfDay(base::Date d) const { return base::Calendar::gregorian().startOfDay(d); }
};

TEST_F(DatePickersTest, TheCalendarOffersAYearBackToFourWeeksAheadOfNow) {
    auto picker = present(DatePickerViewController::initWithDate(now()));
    auto& calendar = *picker->calendar();
    EXPECT_EQ(calendar.selectedDate(), startOfDay(now()));
    EXPECT_EQ(calendar.firstWeekday(), 2);
    // The probes lie one day to either side of the limits: 364 days back is inside and 366
    // outside, 27 days ahead inside and 29 outside. None depends on how the limit day itself is
    // treated.
    EXPECT_TRUE(calendar.isSelectable(now().addingTimeInterval(-364 * 86400.0)));
    EXPECT_FALSE(calendar.isSelectable(now().addingTimeInterval(-366 * 86400.0)));
    EXPECT_TRUE(calendar.isSelectable(now().addingTimeInterval(27 * 86400.0)));
    EXPECT_FALSE(calendar.isSelectable(now().addingTimeInterval(29 * 86400.0)));
    // The range moves with the clock.
    advance(2 * 86400.0);
    // After two days, 27 days ahead is the day that was 29 ahead at the start and was refused
    // then. The same calendar must now take it, so its range cannot be fixed when the view loads.
    EXPECT_TRUE(calendar.isSelectable(now().addingTimeInterval(27 * 86400.0)));
    EXPECT_EQ(picker->header()->pickDayLabel()->text(), base::Bundle::main()->localizedString("datepicker.header"));

    auto none = DatePickerViewController::initWithDate(std::nullopt);
    // This picker is not presented, so its view is loaded by hand before its calendar is asked.
    // Without a date nothing is selected.
    none->loadViewIfNeeded();
    EXPECT_FALSE(none->calendar()->selectedDate());
}

TEST_F(DatePickersTest, ATappedDayIsSentAsTheStartOfItsDayOnceAndThePickerCloses) {
    auto both = std::make_shared<Listener>(true, true);
    auto picker = DatePickerViewController::initWithDate(now());
    picker->setDelegate(both);
    present(picker);
    const base::Date day = now().addingTimeInterval(-3 * 86400.0);  // Sunday 29 November 2026, noon
    ASSERT_TRUE(picker->calendar()->tapDate(day));
    // Checked before the clock moves: the answer goes out with the tap, and only the closing
    // waits. The tapped date is a noon, while the one sent is that day's midnight.
    ASSERT_EQ(both->dates.size(), 1u);
    EXPECT_EQ(both->dates[0], startOfDay(day));
    EXPECT_EQ(both->days, (std::vector<std::vector<std::int32_t>>{{29, 11, 2026}}));
    // A second day within the 0.2 s changes nothing.
    advance(0.1);
    picker->calendar()->tapDate(day.addingTimeInterval(-86400));
    EXPECT_EQ(both->dates.size(), 1u);
    EXPECT_TRUE(presented());
    // Together with the 0.1 above this makes 0.3 s, past the 0.2 s wait; the further second lets
    // the dismissal finish.
    advance(0.2);
    advance(1);
    EXPECT_FALSE(presented());

    // Each delegate hears only what it takes; with none the picker still closes.
    for (auto [numbers, date] : std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}) {
        auto listener = std::make_shared<Listener>(numbers, date);
        auto p = DatePickerViewController::initWithDate(now());
        // In the last case no delegate is set at all, so the listener must stay empty while the
        // picker closes as usual.
        if (numbers || date) p->setDelegate(listener);
        present(p);
        p->calendar()->tapDate(day);
        // Covers both the 0.2 s wait and the dismissal, so the next picker is presented over a
        // free root controller.
        advance(1.5);
        EXPECT_EQ(listener->days.size(), numbers ? 1u : 0u);
        EXPECT_EQ(listener->dates.size(), date ? 1u : 0u);
        EXPECT_FALSE(presented());
    }
}

TEST_F(DatePickersTest, TheHeadersCloseButtonClosesWithoutAnAnswer) {
    auto listener = std::make_shared<Listener>(true, true);
    auto picker = DatePickerViewController::initWithDate(now());
    picker->setDelegate(listener);
    present(picker);
    EXPECT_EQ(picker->header()->closeButton()->titleForState(ui::ControlState::Normal),
              base::Bundle::main()->localizedString("searchcontroller.closebutton.placeholder"));
    picker->header()->closeButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_FALSE(presented());
    // The listener takes both kinds of answer, so empty lists mean that nothing was sent, not that
    // it was held back.
    EXPECT_TRUE(listener->dates.empty());
    EXPECT_TRUE(listener->days.empty());
}

TEST_F(DatePickersTest, TheWheelSendsItsDateWithTheTimeOfDayWhenItCloses) {
    auto listener = std::make_shared<Listener>(true, true);
    auto wheel = ui::ViewController::make<DatePickerAccessibilityModeVC>();
    wheel->setDelegate(listener);
    present(wheel);
    ASSERT_TRUE(wheel->picker());
    // 31536000 s is 365 days and 2419200 s is 28 days. The extra second is the one present() let
    // pass after the wheel took its limits, so these are fixed from then on, unlike the calendar's
    // range.
    EXPECT_EQ(wheel->picker()->minimumDate(), now().addingTimeInterval(-31536000 - 1.0));
    EXPECT_EQ(wheel->picker()->maximumDate(), now().addingTimeInterval(2419200 - 1.0));
    const base::Date shown = wheel->picker()->date();
    wheel->closeBtn()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    advance(1);
    EXPECT_FALSE(presented());
    ASSERT_EQ(listener->dates.size(), 1u);
    EXPECT_EQ(listener->dates[0], shown);
    // Proves that the time of day is kept, since a date cut to midnight would equal its own start
    // of day. The numbers stay unsent although this listener takes them.
    EXPECT_NE(listener->dates[0], startOfDay(shown));
    EXPECT_TRUE(listener->days.empty());

    // The wheel keeps to the same window.
    auto again = present(ui::ViewController::make<DatePickerAccessibilityModeVC>());
    // 400 days back lies before the 365-day limit, so the wheel stops at its minimum date.
    again->picker()->spinToDate(now().addingTimeInterval(-400 * 86400.0));
    EXPECT_EQ(again->picker()->date(), *again->picker()->minimumDate());
}

TEST_F(DatePickersTest, TheWheelStaysInTheMiddleOfTheScreenInTheEditionsLanguage) {
    auto wheel = present(ui::ViewController::make<DatePickerAccessibilityModeVC>());
    ASSERT_TRUE(wheel->picker());
    // The view is laid out at the screen's size after it loaded; the wheel
    // keeps the centre it was given.
    ASSERT_EQ(wheel->view()->frame().height(), ui::Screen::main()->bounds().height());
    EXPECT_DOUBLE_EQ(wheel->picker()->frame().midY(), ui::Screen::main()->bounds().height() * 0.5);
    EXPECT_EQ(wheel->picker()->localeIdentifier(), RuntimeSettings::currentLocale());
    EXPECT_EQ(wheel->picker()->accessibilityLabel(), base::Bundle::main()->localizedString("datepicker.header"));
}

}  // namespace
}  // namespace radio::test
