#include "shell/AboutViewController.h"

#include "ui/View.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(AboutViewController, ui::ViewController)

void AboutViewController::refreshContent() {}

void AboutViewController::toggleAccessibility(bool hidden) { view()->setAccessibilityElementsHidden(hidden); }

}  // namespace radio
