#pragma once

#include "uikit/RefreshablePage.h"

#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class Label;
class LongPressGestureRecognizer;
class ScrollView;
}  // namespace ui

namespace radio {

// The about screen, a root of the navigation stack chosen from the side
// menu: who provides the application, a short text, the version, a
// feedback link, and the packages the application is built with. The page
// is built anew at every appearance. A long press on the version opens the
// testers' debug settings.
class AboutViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(AboutViewController)
public:
    // The bundle's property list of acknowledgements ("<name>.plist").
    static constexpr const char* kAcknowledgementsName = "Acknowledgements";
    static constexpr const char* kFixedKaloTitle = "Om Kalo Radio app";
    static constexpr long kLogoTag = 10;
    static constexpr double kExtraLogoWidth = 320;
    static constexpr double kHeaderMargin = 20;
    static constexpr double kAcknowledgementsHeaderMargin = 10;
    static constexpr double kIntroductionMargin = 30;
    static constexpr double kPackageNameMargin = 5;
    static constexpr double kLicenceMargin = 80;
    // The header's layout, top to bottom, in points.
    static constexpr double kHeaderTop = 24;
    static constexpr double kLogoGap = 20;
    static constexpr double kTitleGap = 4;
    static constexpr double kTextGap = 12;
    static constexpr double kBodyGap = 8;
    static constexpr double kButtonGap = 4;
    // The two logos side by side: the gap between their halves, and the
    // room each logo keeps inside its half.
    static constexpr double kPairedLogoGap = 8;
    static constexpr double kPairedLogoInset = 8;

    // Nothing: the page is built at every appearance.
    void refreshContent() override {}
    // The page is hidden from VoiceOver while the flag is set.
    void toggleAccessibility(bool hidden);
    // Whether the first broadcaster's logo is shown beside the provider's.
    static bool needsExtraYoxLogo();
    // The view's subview tagged 10 is centred in it; the view is shown.
    static void adjustLogoView(ui::View& view);
    // Stacks the page: the header, the acknowledgements heading and
    // introduction, then each package with its licence.
    void buildScrollView();
    // Opens the feedback form outside the application.
    void feedback(ui::Control& sender);
    // Opens the site of the company that built the application outside it.
    void openMakerSite(ui::Control& sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload();

    std::shared_ptr<ui::ScrollView> scrollview() const { return scrollview_.lock(); }
    const std::shared_ptr<ui::View>& header() const { return header_; }
    std::shared_ptr<ui::View> logoView() const { return logoView_.lock(); }
    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<ui::Label> descLabel() const { return descLabel_.lock(); }
    std::shared_ptr<ui::Label> bodyText() const { return bodyText_.lock(); }
    std::shared_ptr<ui::Label> versionLabel() const { return versionLabel_.lock(); }
    std::shared_ptr<ui::Button> providerButton() const { return providerButton_.lock(); }
    std::shared_ptr<ui::Button> yoxButton() const { return yoxButton_.lock(); }

private:
    void openDebugSettings();
    void placePairedLogos(ui::View& logo);
    void layOutHeader();

    std::weak_ptr<ui::ScrollView> scrollview_;
    std::shared_ptr<ui::View> header_;
    std::weak_ptr<ui::View> logoView_;
    std::weak_ptr<ui::Label> titleLabel_;
    std::weak_ptr<ui::Label> descLabel_;
    std::weak_ptr<ui::Label> bodyText_;
    std::weak_ptr<ui::Label> versionLabel_;
    std::weak_ptr<ui::Button> providerButton_;
    std::weak_ptr<ui::Button> yoxButton_;
    std::weak_ptr<ui::Button> feedbackButton_;
    std::weak_ptr<ui::Button> makerButton_;
    std::shared_ptr<ui::LongPressGestureRecognizer> versionPress_;
};

}  // namespace radio
