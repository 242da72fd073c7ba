/*
 * Fills the about screen and stacks it in a scroll view at every appearance. viewDidLoad adds the
 * long press once; viewWillAppear then sets logos and texts for the edition in use, trims the
 * scroll view above the mini-player and ends with buildScrollView. That order matters, because
 * layOutHeader measures the labels' texts as they stand. The header is kept and laid out again
 * each time, while the acknowledgement views below it are made anew.
 */
#include "shell/AboutViewController.h"

#include "core/RuntimeSettings.h"
#include "shell/AboutHeaderView.h"
#include "shell/AboutSectionView.h"
#include "shell/AboutTextFitting.h"
#include "playback/PlayerContainer.h"
#include "shell/SelectAPIVC.h"
#include "uikit/ComponentView.h"
#include "uikit/EasyAdding.h"

#include "base/Bundle.h"
#include "gfx/Image.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace radio {

// The strings are the names by which the interface file connects its views and actions, so they
// must change together with it.
UI_DEFINE_CONTROLLER_CLASS(AboutViewController, ui::ViewController,
    cls.connections()
        .outlet("scrollview", &AboutViewController::scrollview_)
        .outlet("header", &AboutViewController::header_)
        .outlet("logoView", &AboutViewController::logoView_)
        .outlet("titleLabel", &AboutViewController::titleLabel_)
        .outlet("descLabel", &AboutViewController::descLabel_)
        .outlet("bodyText", &AboutViewController::bodyText_)
        .outlet("versionLabel", &AboutViewController::versionLabel_)
        .outlet("providerButton", &AboutViewController::providerButton_)
        .outlet("yoxButton", &AboutViewController::yoxButton_)
        .outlet("feedbackButton", &AboutViewController::feedbackButton_)
        .outlet("makerButton", &AboutViewController::makerButton_)
        .action("feedback:", &AboutViewController::feedback)
        .action("openMakerSite:", &AboutViewController::openMakerSite);
)

namespace {

// The format with its "%@" markers replaced by the texts, in order.
std::string filled(std::string format, std::initializer_list<std::string> texts) {
    // With "%@: %@ (%@)" and the texts "Version", "4.2" and "17" the result is "Version: 4.2
    // (17)". Surplus texts are ignored, and surplus markers stay in the result.
    std::size_t from = 0;
    for (const auto& text : texts) {
        auto at = format.find("%@", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, text);
        // The search goes on after the inserted text, so a "%@" inside that text is not taken for
        // a marker.
        from = at + text.size();
    }
    return format;
}

void setWidth(ui::View& view, double width) {
    gfx::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

// Moves the view without resizing it: a view 100 wide centred at 160 gets its left edge at 110.
void setCenterX(ui::View& view, double x) {
    gfx::Rect frame = view.frame();
    frame.origin.x = x - frame.width() / 2;
    view.setFrame(frame);
}

// Puts the view's top at y, keeping its height unless one is given, and
// answers its bottom.
double placeAt(ui::View& view, double y, std::optional<double> height = std::nullopt) {
    gfx::Rect frame = view.frame();
    frame.origin.y = y;
    if (height) frame.size.height = *height;
    view.setFrame(frame);
    return frame.maxY();
}

// The button's logo drawn at the height given, in its proportions, in the
// middle of the button.
void drawLogoAtHeight(ui::Button& button, double height) {
    const gfx::ImagePtr image = button.imageForState(ui::ControlState::Normal);
    // Without an image there is nothing to draw, and a height of zero would be divided by below.
    if (!image || image->size().height <= 0) return;
    const gfx::Size natural = image->size();
    const double width = natural.width * height / natural.height;
    // The insets take half of the surplus from each side. A 200 by 50 image drawn at height 30
    // becomes 120 wide, with insets of 10 above and below and 40 left and right. A height above
    // the natural one makes them negative, which enlarges the image.
    const double dy = (natural.height - height) / 2, dx = (natural.width - width) / 2;
    button.setImageEdgeInsets({dy, dx, dy, dx});
    if (const auto& view = button.imageView()) view->setContentMode(ui::ContentMode::ScaleAspectFit);
}

}  // namespace

bool AboutViewController::needsExtraYoxLogo() { return !RuntimeSettings::isYox(); }

// Without a subview of that tag the view is only shown. The flexible side margins keep the logo in
// the middle when the navigation bar resizes the view later.
void AboutViewController::adjustLogoView(ui::View& view) {
    if (auto* logo = view.viewWithTag(kLogoTag)) {
        setCenterX(*logo, view.frame().width() / 2);
        logo->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin);
    }
    view.setHidden(false);
}

void AboutViewController::toggleAccessibility(bool hidden) {
    if (auto scroll = scrollview()) scroll->setAccessibilityElementsHidden(hidden);
}

void AboutViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // Testers reach the debug settings by holding the version.
    auto version = versionLabel();
    // Without the version label there is nothing to hold, so the debug settings can't be reached
    // from this page.
    if (!version) return;
    versionPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    // The controller owns the recogniser, so a strong reference in its handler would keep both
    // alive for ever.
    std::weak_ptr<AboutViewController> weak = std::static_pointer_cast<AboutViewController>(sharedFromThis());
    versionPress_->addTarget(this, [weak](ui::GestureRecognizer& press) {
        // One long press reports several states; acting on the first alone pushes the settings
        // once.
        if (press.state() != ui::GestureState::Began) return;
        if (auto self = weak.lock()) self->openDebugSettings();
    });
    // The label has to accept touches, or the recogniser would never see the press.
    version->setUserInteractionEnabled(true);
    version->addGestureRecognizer(versionPress_);
}

// From here scrollview() answers null, which toggleAccessibility and buildScrollView take as
// nothing to do.
void AboutViewController::viewDidUnload() { scrollview_.reset(); }

void AboutViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    const auto& bundle = base::Bundle::main();
    const bool yox = RuntimeSettings::isYox();

    // The edition decides the navigation logo, the provider's image and, outside the Yox edition,
    // a fixed title; in the Yox edition the title label keeps the text it has.
    auto navigationLogo = ComponentView::viewFromNib(yox ? "NavigationLogoView" : "NavigationLogoViewKalo");
    if (auto button = providerButton()) {
        button->setImage(gfx::Image::named(yox ? "logo_yox_about_" : "kalo_logo_"));
        button->setAccessibilityLabel(RuntimeSettings::providerName());
    }
    if (!yox)
        if (auto label = titleLabel()) label->setText(kFixedKaloTitle);

    if (auto button = yoxButton()) button->setHidden(!needsExtraYoxLogo());

    if (auto label = descLabel())
        label->setText(filled(bundle->localizedString("aboutcontroller.createdby"), {RuntimeSettings::providerName()}));
    if (auto label = bodyText()) label->setText(bundle->localizedString("aboutcontroller.body"));

    navigationItem().setTitleView(navigationLogo);
    if (navigationLogo) {
        // Hidden while its logo is being centred; adjustLogoView shows it again.
        navigationLogo->setHidden(true);
        adjustLogoView(*navigationLogo);
    }

    if (needsExtraYoxLogo())
        if (auto logo = logoView()) {
            // The width comes first, because both the centring and the two halves in
            // placePairedLogos are worked out from it.
            setWidth(*logo, kExtraLogoWidth);
            setCenterX(*logo, view()->frame().width() / 2);
            placePairedLogos(*logo);
        }

    const std::string shortVersion = bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
    const std::string build = bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    if (auto label = versionLabel())
        label->setText(filled("%@: %@ (%@)", {bundle->localizedString("aboutcontroller.version"), shortVersion, build}));

    setEdgesForExtendedLayout(ui::RectEdge::None);
    setExtendedLayoutIncludesOpaqueBars(false);
    setAutomaticallyAdjustsScrollViewInsets(false);

    // The page ends above the mini-player, so that its end can be read.
    if (auto scroll = scrollview()) {
        gfx::Rect frame = scroll->frame();
        // A view 600 high with a player of 60 leaves 540; the lower bound keeps the height from
        // going negative when the player is taller than the view.
        frame.size.height = std::max(0.0, view()->frame().height() - PlayerContainer::shared()->heightOfPlayer());
        scroll->setFrame(frame);
    }

    // Last, since the header's layout depends on the texts and the logo frames set above.
    buildScrollView();
}

void AboutViewController::placePairedLogos(ui::View& logo) {
    // The provider's logo and the first broadcaster's side by side, each in
    // its half of the logo view and drawn at one height that fits both.
    const auto provider = providerButton();
    const auto yox = yoxButton();
    if (!provider || !yox) return;
    // A logo view 320 wide gives halves of 156, the second starting at 164.
    const double half = (logo.frame().width() - kPairedLogoGap) / 2;
    const double height = logo.frame().height();
    provider->setFrame(gfx::Rect(0, 0, half, height));
    yox->setFrame(gfx::Rect(half + kPairedLogoGap, 0, half, height));
    // Starts from the height inside the insets, then shrinks until the wider logo fits its half.
    // At a height of 60 that is 44; a 200 by 50 image has 140 points of width to fill, which
    // allows only 35, so both logos are drawn at 35.
    double logoHeight = height - 2 * kPairedLogoInset;
    for (const auto& button : {provider, yox})
        if (auto image = button->imageForState(ui::ControlState::Normal); image && image->size().width > 0)
            logoHeight = std::min(logoHeight, (half - 2 * kPairedLogoInset) * image->size().height / image->size().width);
    for (const auto& button : {provider, yox}) drawLogoAtHeight(*button, std::floor(logoHeight));
}

void AboutViewController::layOutHeader() {
    // The header's parts one below the other, each text as high as it
    // needs at the column's width and in the font it is shown in (larger
    // fonts included).
    if (!header_) return;
    // y is the top of the next part. A logo 60 high placed at 24 ends at 84, and the title starts
    // at 104. A missing part adds neither height nor gap, so the rest moves up.
    double y = kHeaderTop;
    if (auto logo = logoView()) y = placeAt(*logo, y) + kLogoGap;
    const auto text = [&y](const std::shared_ptr<ui::Label>& label, double gapAfter) {
        if (!label) return;
        y = placeAt(*label, y, AboutTextFitting::heightOf(label)) + gapAfter;
    };
    text(titleLabel(), kTitleGap);
    text(descLabel(), kTextGap);
    text(bodyText(), kBodyGap);
    text(versionLabel(), kTextGap);
    if (auto button = feedbackButton_.lock()) y = placeAt(*button, y) + kButtonGap;
    if (auto button = makerButton_.lock()) y = placeAt(*button, y) + kButtonGap;
    gfx::Rect frame = header_->frame();
    // The height includes the gap after the last part.
    frame.size.height = y;
    header_->setFrame(frame);
}

void AboutViewController::buildScrollView() {
    auto scroll = scrollview();
    if (!scroll) return;
    const auto& bundle = base::Bundle::main();
    const double width = scroll->frame().width();
    // The texts are wrapped in the column's width now and follow it when
    // the screen's view takes its final size.
    const auto pushText = [&scroll, width](std::shared_ptr<ui::View> v, double margin) {
        // The width is set before the view is pushed, and its height stays as it was fitted to the
        // text.
        setWidth(*v, width);
        v->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        EasyAdding::pushView(*scroll, v);
        EasyAdding::pushMargin(*scroll, margin);
    };

    // Clears the stack of the previous appearance, which would otherwise be repeated above the new
    // one.
    EasyAdding::empty(*scroll);
    if (header_) {
        // The column's width has to be in place before layOutHeader measures the labels.
        setWidth(*header_, width);
        layOutHeader();
        EasyAdding::pushView(*scroll, header_);
    }
    EasyAdding::pushMargin(*scroll, kHeaderMargin);
    pushText(AboutHeaderView::viewWithText(bundle->localizedString("aboutcontroller.acknowledgementsheader")),
             kAcknowledgementsHeaderMargin);
    pushText(AboutSectionView::viewWithText(bundle->localizedString("aboutcontroller.followingthirdpartylibraries"), width),
             kIntroductionMargin);

    // The first entry is the list's own heading.
    const base::Value entries = bundle->propertyListResource(kAcknowledgementsName)["PreferenceSpecifiers"];
    // A list with no entry or just the heading adds nothing. Title and licence are looked up
    // separately, so an entry with only one of them still shows that one.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const base::Value entry = entries[i];
        if (auto title = entry["Title"].string()) pushText(AboutHeaderView::viewWithText(*title), kPackageNameMargin);
        if (auto licence = entry["FooterText"].string())
            pushText(AboutSectionView::viewWithText(*licence, width), kLicenceMargin);
    }

    // Centred again for the column's width, in either edition; viewWillAppear centres only the
    // paired logos, and by the screen view's width.
    if (auto logo = logoView()) setCenterX(*logo, width / 2);
}

void AboutViewController::feedback(ui::Control&) { ui::Application::shared()->openURL(RuntimeSettings::feedbackFormLink()); }

void AboutViewController::openMakerSite(ui::Control&) { ui::Application::shared()->openURL(RuntimeSettings::makerSiteLink()); }

void AboutViewController::openDebugSettings() {
    // Outside a navigation stack the press does nothing.
    if (auto* navigation = navigationController())
        navigation->pushViewController(ui::ViewController::make<SelectAPIVC>(), true);
}

}  // namespace radio
