#include "Classes/Pages/Discover/DiscoverViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(DiscoverViewController, ui::ViewController)

}  // namespace radio
