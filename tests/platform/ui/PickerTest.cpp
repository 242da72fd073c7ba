/*
 * Drives the wheel picker, the date wheel and the month calendar both from code and by touch, and
 * checks what they show, select and report. The tests set the controls up through callbacks or
 * setters, act on them, and collect what comes back in vectors of rows or formatted dates. Setting
 * a value from code must leave those vectors alone, while a touch or a spin must add to them. The
 * expected dates rest on a clock that stands at 2026-12-02 12:00.
 */
#include "ui/Button.h"
#include "ui/CalendarView.h"
#include "ui/DatePicker.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "base/DateFormatter.h"
#include "support/RadioTest.h"

namespace ui {
namespace {

using gfx::Rect;

class PickerTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        window = Window::makeWithScreenBounds();
    }
    static base::Date local(const std::string& text) {
        return *base::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").dateFromString(text);
    }
    static std::string text(base::Date d) { return base::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").stringFromDate(d); }
    std::shared_ptr<Window> window;
};

TEST_F(PickerTest, PickerRowsSelectionAndReusedRowViews) {
    auto picker = View::make<PickerView>(Rect(0, 0, 300, 216));
    window->addSubview(picker);
    std::vector<std::string> entries;
    picker->number_of_components = [](PickerView&) { return 1L; };
    picker->number_of_rows_in_component = [&](PickerView&, long) { return long(entries.size()); };
    int made = 0, reused = 0;
    picker->view_for_row = [&](PickerView&, long row, long, std::shared_ptr<View> reusing) -> std::shared_ptr<View> {
        // Casting an empty pointer gives an empty label, so a call with nothing to reuse takes the
        // branch that makes one.
        auto label = std::dynamic_pointer_cast<Label>(reusing);
        if (label) ++reused;
        else {
            label = View::make<Label>();
            ++made;
        }
        // Set for made and reused labels alike, since a reused one still carries the text of its
        // former row.
        label->setText(entries[std::size_t(row)]);
        return label;
    };
    std::vector<long> chosen;
    picker->did_select_row = [&](PickerView&, long row, long) { chosen.push_back(row); };

    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->selectedRowInComponent(0), -1) << "no rows, no selection";
    EXPECT_EQ(picker->selectedRowInComponent(3), -1);
    for (int i = 0; i < 10; ++i) entries.push_back("Server " + std::to_string(i));
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    EXPECT_EQ(made, 3) << "the selected row and two below it";
    // Far enough from row 0 that none of rows 0 to 2 stays in sight, so all three labels can be
    // handed back; row 7 has a view afterwards and row 1 has none.
    picker->selectRow(6, 0, true);
    EXPECT_EQ(picker->selectedRowInComponent(0), 6);
    EXPECT_TRUE(chosen.empty()) << "from code the delegate hears nothing";
    EXPECT_EQ(reused, 3) << "the rows that went out of sight serve again";
    ASSERT_NE(picker->viewForRow(7, 0), nullptr);
    EXPECT_EQ(static_cast<Label&>(*picker->viewForRow(7, 0)).text(), "Server 7");
    EXPECT_EQ(picker->viewForRow(1, 0), nullptr);

    // A tap on the row below the middle turns the wheel to it.
    auto t = TouchDriver::down(*window, picker->convertPoint(picker->viewForRow(7, 0)->center(), nullptr));
    TouchDriver::up(t);
    EXPECT_EQ(chosen, std::vector<long>{7});
    // Row 7 is selected when the list shrinks to rows 0 to 2, so the reload has to bring the
    // selection back to the last row, 2.
    entries.resize(3);
    picker->reloadComponent(0);
    EXPECT_EQ(picker->selectedRowInComponent(0), 2) << "kept within the rows";
}

TEST_F(PickerTest, TheDateWheelStaysWithinItsLimits) {
    auto wheel = View::make<DatePicker>(Rect(0, 0, 320, 216));
    EXPECT_EQ(wheel->date(), now()) << "now when made";
    std::vector<std::string> changes;
    wheel->addTarget(this, [&](Control& c) { changes.push_back(text(static_cast<DatePicker&>(c).date())); },
                     ControlEvent::ValueChanged);
    // 365 days back and 28 days ahead, in seconds: from 2026-12-02 12:00 the limits are 2025-12-02
    // 12:00 and 2026-12-30 12:00.
    wheel->setMinimumDate(now().addingTimeInterval(-31536000));
    wheel->setMaximumDate(now().addingTimeInterval(2419200));
    wheel->setDate(local("2030-01-01 10:00"));
    EXPECT_EQ(text(wheel->date()), "2026-12-30 12:00") << "28 days ahead at most";
    // Unlike setDate, a spin sends ValueChanged. The single entry shows that neither the limits
    // nor setDate sent one, and that the handler already sees the limited date.
    wheel->spinToDate(local("2020-05-01 08:00"));
    EXPECT_EQ(changes, std::vector<std::string>{"2025-12-02 12:00"}) << "a year back at most";
    wheel->setDatePickerMode(DatePickerMode::Date);
    wheel->setLocaleIdentifier("nb_NO");
    EXPECT_EQ(wheel->dateText(), "2 desember 2025");
}

TEST_F(PickerTest, TheMonthCalendarOffersTheRangeAndReportsTheStartOfTheDay) {
    auto calendar = View::make<CalendarView>(Rect(0, 64, 375, 603));
    window->addSubview(calendar);
    // The limits fall at noon, yet whole days are offered: 30 December is enabled although the
    // range ends at 12:00 that day, and 31 December is not.
    calendar->minimum_date = [this](CalendarView&) { return now().addingTimeInterval(-31536000); };
    calendar->maximum_date = [this](CalendarView&) { return now().addingTimeInterval(2419200); };
    std::vector<std::string> picked;
    calendar->did_select_date = [&](CalendarView&, base::Date d) { picked.push_back(text(d)); };
    calendar->setFirstWeekday(2);
    calendar->setLocaleIdentifier("nb_NO");
    calendar->headerUsesUpperCase = true;
    calendar->weekdayUsesSingleUpperCase = true;
    calendar->reloadData();
    window->layoutIfNeeded();

    EXPECT_EQ(calendar->headerTitle(), "DESEMBER 2026");
    EXPECT_EQ(calendar->weekdaySymbols(), (std::vector<std::string>{"M", "T", "O", "T", "F", "L", "S"}));
    // 1 December 2026 is a Tuesday, so a grid that starts on Monday has to open with the last day
    // of November.
    EXPECT_EQ(text(calendar->visibleDays().front()), "2026-11-30 00:00") << "weeks begin on Monday";
    EXPECT_EQ(calendar->selectedDate(), std::nullopt);

    ASSERT_TRUE(TouchDriver::tap(*calendar->buttonForDate(local("2026-12-24 00:00"))));
    EXPECT_EQ(picked, std::vector<std::string>{"2026-12-24 00:00"}) << "the start of the day, no time of day";
    EXPECT_FALSE(calendar->tapDate(local("2026-12-31 09:00"))) << "beyond 28 days ahead";
    EXPECT_FALSE(calendar->buttonForDate(local("2026-12-31 00:00"))->isEnabled());
    EXPECT_TRUE(calendar->buttonForDate(local("2026-12-30 00:00"))->isEnabled());

    // The limit is 30 December, so January holds no day to offer and the calendar stays where it
    // is.
    calendar->showNextMonth();
    EXPECT_EQ(calendar->headerTitle(), "DESEMBER 2026") << "the range ends in December";
    calendar->selectDate(local("2026-03-05 15:00"));
    EXPECT_EQ(calendar->headerTitle(), "MARS 2026");
    EXPECT_EQ(text(*calendar->selectedDate()), "2026-03-05 00:00");
    EXPECT_EQ(picked.size(), 1u) << "selecting from code reports nothing";
    TouchDriver::swipe(*calendar, SwipeDirection::Left);
    EXPECT_EQ(calendar->headerTitle(), "APRIL 2026");
}

// What a person sees of the grid: the month's own days, the ones beyond the
// range dimmed, the selected one in its circle.
TEST_F(PickerTest, TheMonthCalendarShowsTheMonthsDaysAndCirclesTheSelectedOne) {
    auto calendar = View::make<CalendarView>(Rect(0, 64, 375, 603));
    window->addSubview(calendar);
    calendar->maximum_date = [this](CalendarView&) { return now().addingTimeInterval(2419200); };
    calendar->setFirstWeekday(2);
    window->layoutIfNeeded();
    EXPECT_TRUE(calendar->buttonForDate(local("2026-11-30 00:00"))->isHidden()) << "November's Monday";
    // The last week runs from 28 December to 3 January, so this day has a button in the grid, but
    // one that stays hidden.
    EXPECT_TRUE(calendar->buttonForDate(local("2027-01-01 00:00"))->isHidden());
    EXPECT_FALSE(calendar->buttonForDate(local("2026-12-01 00:00"))->isHidden());
    const auto beyond = calendar->buttonForDate(local("2026-12-31 00:00"));
    EXPECT_FALSE(beyond->isHidden());
    EXPECT_EQ(beyond->currentTitleColor(), calendar->titleDisabledColor);

    // Finds the circle by its colour among the direct subviews, looked up anew at each call. The
    // pointer is borrowed from the calendar, and null means that no subview has the colour.
    auto circle = [&]() -> View* {
        for (const auto& v : calendar->subviews())
            if (v->backgroundColor() == calendar->selectionColor) return v.get();
        return nullptr;
    };
    ASSERT_NE(circle(), nullptr);
    EXPECT_TRUE(circle()->isHidden()) << "nothing selected yet";
    calendar->selectDate(local("2026-12-24 10:00"));
    window->layoutIfNeeded();
    const auto day = calendar->buttonForDate(local("2026-12-24 00:00"));
    EXPECT_FALSE(circle()->isHidden());
    EXPECT_NEAR(circle()->center().x, day->center().x, 1e-9);
    EXPECT_NEAR(circle()->center().y, day->center().y, 1e-9);
    EXPECT_LE(circle()->frame().width(), std::min(day->frame().width(), day->frame().height()));
    EXPECT_EQ(day->currentTitleColor(), calendar->titleSelectionColor);

    // A selected day of another month leaves this page without a circle.
    calendar->selectDate(local("2026-11-30 00:00"), false);
    // No layout pass is asked for here: the circle has to be gone by the time selectDate returns.
    EXPECT_TRUE(circle()->isHidden());
}

}  // namespace
}  // namespace ui
