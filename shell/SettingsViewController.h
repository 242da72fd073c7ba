#pragma once

#include "ui/ViewController.h"

namespace radio {

// The settings screen, a root of the navigation stack chosen from the side
// menu. Its two choices are read across the system through the class
// functions, which need no screen.
class SettingsViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SettingsViewController)
public:
    static constexpr const char* kLargerFontsKey = "YOX_ACCESSABILITY";
    static constexpr const char* kStreamQualityKey = "STORAGE_KEY_BITRATE";

    // Larger fonts are on while user defaults hold any value under the key.
    static bool accesibilityEnabled();
    // 0 automatic, 1 lowest, 2 highest; 0 when nothing is stored.
    static long long selectedStreamQuality();

    // Shows the stored choices again.
    void refreshContent();
    // Hides the screen's elements from VoiceOver while the flag is set.
    void toggleAccessibility(bool hidden);
};

}  // namespace radio
