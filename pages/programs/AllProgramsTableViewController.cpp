#include "pages/programs/AllProgramsTableViewController.h"

#include "ui/View.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(AllProgramsTableViewController, ui::ViewController)

void AllProgramsTableViewController::refreshContent() {}

void AllProgramsTableViewController::toggleAccessibility(bool hidden) {
    view()->setAccessibilityElementsHidden(hidden);
}

}  // namespace radio
