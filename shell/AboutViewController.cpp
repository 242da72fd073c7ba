#include "shell/AboutViewController.h"

#include "core/RuntimeSettings.h"
#include "shell/AboutHeaderView.h"
#include "shell/AboutSectionView.h"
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

namespace radio {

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
        .action("feedback:", &AboutViewController::feedback)
        .action("openMakerSite:", &AboutViewController::openMakerSite);
)

namespace {

// The format with its "%@" markers replaced by the texts, in order.
std::string filled(std::string format, std::initializer_list<std::string> texts) {
    std::size_t from = 0;
    for (const auto& text : texts) {
        auto at = format.find("%@", from);
        if (at == std::string::npos) break;
        format.replace(at, 2, text);
        from = at + text.size();
    }
    return format;
}

void setWidth(ui::View& view, double width) {
    gfx::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void setCenterX(ui::View& view, double x) {
    gfx::Rect frame = view.frame();
    frame.origin.x = x - frame.width() / 2;
    view.setFrame(frame);
}

}  // namespace

bool AboutViewController::needsExtraYoxLogo() { return !RuntimeSettings::isYox(); }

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
    if (!version) return;
    versionPress_ = std::make_shared<ui::LongPressGestureRecognizer>();
    std::weak_ptr<AboutViewController> weak = std::static_pointer_cast<AboutViewController>(sharedFromThis());
    versionPress_->addTarget(this, [weak](ui::GestureRecognizer& press) {
        if (press.state() != ui::GestureState::Began) return;
        if (auto self = weak.lock()) self->openDebugSettings();
    });
    version->setUserInteractionEnabled(true);
    version->addGestureRecognizer(versionPress_);
}

void AboutViewController::viewDidUnload() { scrollview_.reset(); }

void AboutViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    const auto& bundle = base::Bundle::main();
    const bool yox = RuntimeSettings::isYox();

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
        navigationLogo->setHidden(true);
        adjustLogoView(*navigationLogo);
    }

    if (needsExtraYoxLogo())
        if (auto logo = logoView()) {
            setWidth(*logo, kExtraLogoWidth);
            setCenterX(*logo, view()->frame().width() / 2);
        }

    const std::string shortVersion = bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue();
    const std::string build = bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue();
    if (auto label = versionLabel())
        label->setText(filled("%@: %@ (%@)", {bundle->localizedString("aboutcontroller.version"), shortVersion, build}));

    setEdgesForExtendedLayout(ui::RectEdge::None);
    setExtendedLayoutIncludesOpaqueBars(false);
    setAutomaticallyAdjustsScrollViewInsets(false);

    buildScrollView();
}

void AboutViewController::buildScrollView() {
    auto scroll = scrollview();
    if (!scroll) return;
    const auto& bundle = base::Bundle::main();
    const double width = scroll->frame().width();
    // The texts are wrapped in the column's width now and follow it when
    // the screen's view takes its final size.
    const auto pushText = [&scroll, width](std::shared_ptr<ui::View> v, double margin) {
        setWidth(*v, width);
        v->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
        EasyAdding::pushView(*scroll, v);
        EasyAdding::pushMargin(*scroll, margin);
    };

    EasyAdding::empty(*scroll);
    if (header_) {
        setWidth(*header_, width);
        EasyAdding::pushView(*scroll, header_);
    }
    EasyAdding::pushMargin(*scroll, kHeaderMargin);
    pushText(AboutHeaderView::viewWithText(bundle->localizedString("aboutcontroller.acknowledgementsheader")),
             kAcknowledgementsHeaderMargin);
    pushText(AboutSectionView::viewWithText(bundle->localizedString("aboutcontroller.followingthirdpartylibraries"), width),
             kIntroductionMargin);

    // The first entry is the list's own heading.
    const base::Value entries = bundle->propertyListResource(kAcknowledgementsName)["PreferenceSpecifiers"];
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const base::Value entry = entries[i];
        if (auto title = entry["Title"].string()) pushText(AboutHeaderView::viewWithText(*title), kPackageNameMargin);
        if (auto licence = entry["FooterText"].string())
            pushText(AboutSectionView::viewWithText(*licence, width), kLicenceMargin);
    }

    if (auto logo = logoView()) setCenterX(*logo, width / 2);
}

void AboutViewController::feedback(ui::Control&) { ui::Application::shared()->openURL(RuntimeSettings::feedbackFormLink()); }

void AboutViewController::openMakerSite(ui::Control&) { ui::Application::shared()->openURL(RuntimeSettings::makerSiteLink()); }

void AboutViewController::openDebugSettings() {
    if (auto* navigation = navigationController())
        navigation->pushViewController(ui::ViewController::make<SelectAPIVC>(), true);
}

}  // namespace radio
