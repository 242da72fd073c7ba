#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace radio {

// The calendar picker's header: its title and its close button, laid out
// in the interface file named after the class.
class DatePickerHeaderView : public ui::View {
    UI_VIEW_CLASS(DatePickerHeaderView)
public:
    std::shared_ptr<ui::Label> pickDayLabel() const { return pickDayLabel_.lock(); }
    std::shared_ptr<ui::Button> closeButton() const { return closeButton_.lock(); }

private:
    std::weak_ptr<ui::Label> pickDayLabel_;
    std::weak_ptr<ui::Button> closeButton_;
};

}  // namespace radio
