#pragma once

#include "ui/ViewController.h"

namespace radio {

// The page of a series, pushed on the navigation stack.
class SeriesPageViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SeriesPageViewController)
};

}  // namespace radio
