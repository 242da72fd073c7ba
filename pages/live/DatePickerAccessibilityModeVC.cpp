/*
 * Limits a date wheel to the same range as the calendar picker when the view loads, then reports
 * its date on closing. The wheel and the button come from the interface file through weak outlets,
 * so each use checks that they exist. The delegate must be set before the close action runs, or
 * the date goes nowhere.
 */
#include "pages/live/DatePickerAccessibilityModeVC.h"

#include "core/RuntimeSettings.h"
#include "pages/live/DatePickerViewController.h"
#include "pages/live/DatePickerViewControllerDelegate.h"
#include "uikit/YxColors.h"

#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Screen.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(DatePickerAccessibilityModeVC, ui::ViewController,
    cls.connections()
        .outlet("picker", &DatePickerAccessibilityModeVC::picker_)
        .outlet("closeBtn", &DatePickerAccessibilityModeVC::closeBtn_)
        .action("close:", &DatePickerAccessibilityModeVC::close);
)

void DatePickerAccessibilityModeVC::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (auto wheel = picker()) {
        wheel->setMinimumDate(DatePickerViewController::earliestDate());
        wheel->setMaximumDate(DatePickerViewController::latestDate());
        // The edition's language, as the calendar shows it.
        wheel->setLocaleIdentifier(RuntimeSettings::currentLocale());
        // Only the height is recomputed: on a screen 568 points high the wheel's center lands at
        // 284.
        wheel->setCenter({wheel->center().x, ui::Screen::main()->bounds().height() * 0.5});
    }
    view()->setBackgroundColor(YxColors::yx_pampasColor());
    if (auto button = closeBtn())
        button->setTitle(base::Bundle::main()->localizedString("searchcontroller.closebutton.placeholder"));
}

void DatePickerAccessibilityModeVC::close(ui::Control&) {
    // A missing delegate or wheel skips the answer but not the dismissal below.
    if (delegate_ && delegate_->respondsToUserSelectedDate())
        if (auto wheel = picker()) delegate_->userSelectedDate(wheel->date());
    if (auto* presenting = presentingViewController()) presenting->dismissViewControllerAnimated(true);
}

}  // namespace radio
