#include "pages/live/SelectDistrictChannelViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SelectDistrictChannelViewController, ui::ViewController)

}  // namespace radio
