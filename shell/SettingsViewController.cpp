#include "shell/SettingsViewController.h"

#include "base/UserDefaults.h"

namespace radio {

bool SettingsViewController::accesibilityEnabled() {
    return !base::UserDefaults::standard()->objectForKey(kLargerFontsKey).isAbsent();
}

long long SettingsViewController::selectedStreamQuality() {
    return base::UserDefaults::standard()->integerForKey(kStreamQualityKey);
}

}  // namespace radio
