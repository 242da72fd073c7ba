#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SeriesPageViewController, ui::ViewController)

}  // namespace radio
