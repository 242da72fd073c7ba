#include "pages/programs/HistoryListViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(HistoryListViewController, ui::ViewController)

}  // namespace radio
