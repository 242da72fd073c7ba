#pragma once

#include "ui/ViewController.h"

#include <memory>

namespace ui {
class Button;
class Control;
class DatePicker;
}  // namespace ui

namespace radio {

class DatePickerViewControllerDelegate;

// The date wheel used in place of the calendar while VoiceOver runs. It
// always answers: closing it tells the delegate the wheel's date, time of
// day included.
class DatePickerAccessibilityModeVC : public ui::ViewController {
    UI_CONTROLLER_CLASS(DatePickerAccessibilityModeVC)
public:
    const std::shared_ptr<DatePickerViewControllerDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<DatePickerViewControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<ui::DatePicker> picker() const { return picker_.lock(); }
    std::shared_ptr<ui::Button> closeBtn() const { return closeBtn_.lock(); }

    void viewDidLoad() override;
    void close(ui::Control& sender);

private:
    std::shared_ptr<DatePickerViewControllerDelegate> delegate_;
    std::weak_ptr<ui::DatePicker> picker_;
    std::weak_ptr<ui::Button> closeBtn_;
};

}  // namespace radio
