#pragma once

namespace radio {

// The settings screen. Its two choices are read across the system through
// these class functions, which need no screen.
class SettingsViewController {
public:
    static constexpr const char* kLargerFontsKey = "YOX_ACCESSABILITY";
    static constexpr const char* kStreamQualityKey = "STORAGE_KEY_BITRATE";

    // Larger fonts are on while user defaults hold any value under the key.
    static bool accesibilityEnabled();
    // 0 automatic, 1 lowest, 2 highest; 0 when nothing is stored.
    static long long selectedStreamQuality();
};

}  // namespace radio
