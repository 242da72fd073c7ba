#pragma once

#include "base/Date.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>

namespace ui {
class CalendarView;
}

namespace radio {

class DatePickerHeaderView;
class DatePickerViewControllerDelegate;

// A month calendar under a small header, presented over the radio guide.
// Days from a year back to four weeks ahead can be chosen; a tap on one
// tells the delegate and closes the picker 0.2 s later, and the header's
// close button closes it without an answer.
class DatePickerViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(DatePickerViewController)
public:
    // 365 days back and 28 days ahead of now, as the guide's day steps.
    static constexpr double kEarliestOffset = -31536000;
    static constexpr double kLatestOffset = 2419200;
    static constexpr double kCloseDelay = 0.2;
    static base::Date earliestDate();
    static base::Date latestDate();

    static std::shared_ptr<DatePickerViewController> initWithDate(std::optional<base::Date> date);

    // Held strongly while the picker is shown.
    const std::shared_ptr<DatePickerViewControllerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<DatePickerViewControllerDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<ui::CalendarView>& calendar() const { return calendar_; }
    const std::shared_ptr<DatePickerHeaderView>& header() const { return header_; }
    const std::optional<base::Date>& preselectedDate() const { return preselectedDate_; }

    void loadView() override;
    void viewDidLoad() override;
    void selectDate(base::Date date);
    void close();
    void close(const void* sender) { close(); }

private:
    void didSelectDate(base::Date day);

    std::shared_ptr<DatePickerViewControllerDelegate> delegate_;
    std::shared_ptr<ui::CalendarView> calendar_;
    std::shared_ptr<DatePickerHeaderView> header_;
    std::optional<base::Date> preselectedDate_;
    bool answered_ = false;
};

}  // namespace radio
