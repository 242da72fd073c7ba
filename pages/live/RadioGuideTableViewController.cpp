#include "pages/live/RadioGuideTableViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(RadioGuideTableViewController, ui::ViewController)

}  // namespace radio
