/*
 * Connects the header's title label and close button to the interface file, leaving their texts to
 * the owner.
 */
#include "pages/live/DatePickerHeaderView.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(DatePickerHeaderView, ui::View,
    cls.connections()
        .outlet("pickDayLabel", &DatePickerHeaderView::pickDayLabel_)
        .outlet("closeButton", &DatePickerHeaderView::closeButton_);
)

}  // namespace radio
