#include "shell/SettingsViewController.h"

#include "base/UserDefaults.h"
#include "ui/View.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SettingsViewController, ui::ViewController)

bool SettingsViewController::accesibilityEnabled() {
    return !base::UserDefaults::standard()->objectForKey(kLargerFontsKey).isAbsent();
}

long long SettingsViewController::selectedStreamQuality() {
    return base::UserDefaults::standard()->integerForKey(kStreamQualityKey);
}

void SettingsViewController::refreshContent() {}

void SettingsViewController::toggleAccessibility(bool hidden) { view()->setAccessibilityElementsHidden(hidden); }

}  // namespace radio
