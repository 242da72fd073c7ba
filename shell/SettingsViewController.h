#pragma once

#include "uikit/RefreshablePage.h"

#include "ui/ViewController.h"

#include <memory>

namespace ui {
class Control;
class ScrollView;
class Switch;
}  // namespace ui

namespace radio {

class DownloadSettingsView;
class SelectBitrateView;
class YoxLabel;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The settings screen, a root of the navigation stack chosen from the side
// menu: larger fonts on or off, the stream quality, and the download
// options, one column in a scroll view. Its two choices are read across the
// system through the class functions, which need no screen.
class SettingsViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(SettingsViewController)
public:
    static constexpr const char* kLargerFontsKey = "YOX_ACCESSABILITY";
    static constexpr const char* kStreamQualityKey = "STORAGE_KEY_BITRATE";
    static constexpr double kTopMargin = 20;
    static constexpr double kDownloadSectionMargin = 10;
    static constexpr double kDownloadPanelHeight = 109;
    static constexpr const char* kBackgroundColor = "#EBEBEB";

    // Larger fonts are on while user defaults hold any value under the key.
    static bool accesibilityEnabled();
    // Stores the choice as the switch does (screens built afterwards follow it).
    static void setAccesibilityEnabled(bool on);
    // 0 automatic, 1 lowest, 2 highest; 0 when nothing is stored.
    static long long selectedStreamQuality();

    void viewDidLoad() override;
    // The column ends above the mini-player.
    void viewWillAppear(bool animated) override;
    // Fills the texts and stacks the column.
    void setup();
    // The larger-fonts switch changed: records it, stores it and redraws
    // every text that shows now.
    void toggleChanged(ui::Control& sender);
    // Nothing: the screen always shows the stored choices.
    void refreshContent() override {}
    // Hides the screen's elements from VoiceOver while the flag is set.
    void toggleAccessibility(bool hidden);

    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    const std::shared_ptr<ui::View>& accesibility() const { return accesibility_; }
    std::shared_ptr<ui::Switch> toggle() const { return toggle_.lock(); }
    std::shared_ptr<YoxLabelRegular> increasedFontsizeLabel() const { return increasedFontsizeLabel_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> availabilityLabel() const { return availabilityLabel_.lock(); }
    const std::shared_ptr<ui::View>& qualityHeader() const { return qualityHeader_; }
    std::shared_ptr<YoxLabelSemiBold> qualityTitle() const { return qualityTitle_.lock(); }
    const std::shared_ptr<ui::View>& DownloadSettingsHeader() const { return DownloadSettingsHeader_; }
    std::shared_ptr<YoxLabel> downloadSettingsLabel() const { return downloadSettingsLabel_.lock(); }
    const std::shared_ptr<DownloadSettingsView>& downloadSettingsView() const { return downloadSettingsView_; }
    // The quality row that was the stored choice when the column was built
    // (VoiceOver was moved to it); none when the stored quality is no row's.
    std::shared_ptr<SelectBitrateView> selectedQualityRow() const { return selectedQualityRow_.lock(); }

protected:
    // Whether the column has the download section.
    virtual bool showsDownloadSettings() const;

private:
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> accesibility_;
    std::weak_ptr<ui::Switch> toggle_;
    std::weak_ptr<YoxLabelRegular> increasedFontsizeLabel_;
    std::weak_ptr<YoxLabelSemiBold> availabilityLabel_;
    std::shared_ptr<ui::View> qualityHeader_;
    std::weak_ptr<YoxLabelSemiBold> qualityTitle_;
    std::shared_ptr<ui::View> DownloadSettingsHeader_;
    std::weak_ptr<YoxLabel> downloadSettingsLabel_;
    std::shared_ptr<DownloadSettingsView> downloadSettingsView_;
    std::weak_ptr<SelectBitrateView> selectedQualityRow_;
};

}  // namespace radio
