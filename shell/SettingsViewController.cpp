/*
 * Builds the settings column out of views connected from the nib and keeps the larger-fonts choice
 * in user defaults, where the stream quality is read from too. viewDidLoad runs setup, which fills
 * the texts, empties the scroll view and stacks the margins, headers, quality rows and, where
 * allowed, the download panel from top to bottom. viewWillAppear then only fits the scroll view to
 * the room the player leaves. toggleChanged stores the new choice first and afterwards asks the
 * labels, the menu, the player and the quality rows to redraw.
 */
#include "shell/SettingsViewController.h"

#include "core/RuntimeSettings.h"
#include "downloads/DownloadSettingsView.h"
#include "pages/players/SelectBitrateView.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/RootViewController.h"
#include "uikit/EasyAdding.h"
#include "uikit/HexColor.h"
#include "uikit/NibLoadable.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/UserDefaults.h"
#include "ui/Accessibility.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/Switch.h"

namespace radio {

// The quoted names are the keys the nib connects by, so their spelling has to match the nib
// exactly, whatever the members are called.
UI_DEFINE_CONTROLLER_CLASS(SettingsViewController, ui::ViewController,
    cls.connections()
        .outlet("scrollView", &SettingsViewController::scrollView_)
        .outlet("accesibility", &SettingsViewController::accesibility_)
        .outlet("toggle", &SettingsViewController::toggle_)
        .outlet("increasedFontsizeLabel", &SettingsViewController::increasedFontsizeLabel_)
        .outlet("availabilityLabel", &SettingsViewController::availabilityLabel_)
        .outlet("qualityHeader", &SettingsViewController::qualityHeader_)
        .outlet("qualityTitle", &SettingsViewController::qualityTitle_)
        .outlet("DownloadSettingsHeader", &SettingsViewController::DownloadSettingsHeader_)
        .outlet("downloadSettingsLabel", &SettingsViewController::downloadSettingsLabel_)
        .action("toggleChanged:", &SettingsViewController::toggleChanged);
)

namespace {

// The navigation bar's title colour on this screen.
const gfx::Color kTitleColor(0.16, 0.16, 0.15, 1.0);

}  // namespace

bool SettingsViewController::accesibilityEnabled() {
    return !base::UserDefaults::standard()->objectForKey(kLargerFontsKey).isAbsent();
}

void SettingsViewController::setAccesibilityEnabled(bool on) {
    auto& defaults = base::UserDefaults::standard();
    // Off removes the key instead of storing 0, because accesibilityEnabled looks only for the
    // key's presence and a stored 0 would read back as on.
    if (on)
        defaults->setInteger(1, kLargerFontsKey);
    else
        defaults->removeObjectForKey(kLargerFontsKey);
    defaults->synchronize();
}

long long SettingsViewController::selectedStreamQuality() {
    return base::UserDefaults::standard()->integerForKey(kStreamQualityKey);
}

bool SettingsViewController::showsDownloadSettings() const { return RuntimeSettings::downloadsEnabled(); }

void SettingsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The column starts below the navigation bar.
    setEdgesForExtendedLayout(ui::RectEdge::None);
    setup();
}

void SettingsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto scroll = scrollView();
    if (!scroll) return;
    gfx::Rect frame = scroll->frame();
    // The player's height is asked on each appearance: a view 600 high with a player of 50 leaves
    // a scroll view of 550.
    frame.size.height = view()->frame().height() - PlayerContainer::shared()->heightOfPlayer();
    scroll->setFrame(frame);
    // The content is made as wide as the frame, so the column has nothing to scroll sideways; its
    // height stays what the stacking gave it.
    scroll->setContentSize({frame.width(), scroll->contentSize().height});
}

void SettingsViewController::setup() {
    if (auto toggle = this->toggle()) toggle->setOn(accesibilityEnabled());

    const auto& bundle = base::Bundle::main();
    setTitle(bundle->localizedString("settingscontroller.title"));
    if (auto label = qualityTitle()) label->setText(bundle->localizedString("settingscontroller.choosequality"));
    if (auto label = availabilityLabel()) label->setText(bundle->localizedString("settingscontroller.avalabilitylabel"));
    if (auto label = downloadSettingsLabel())
        label->setText(bundle->localizedString("settingscontroller.downloadsettingsheader"));
    const std::string increased = bundle->localizedString("settingscontroller.increasedfontsizelabel");
    if (auto label = increasedFontsizeLabel()) label->setText(increased);
    // VoiceOver reads the switch by the text beside it.
    if (auto toggle = this->toggle()) toggle->setAccessibilityLabel(increased);

    if (auto* navigation = navigationController()) {
        // The attributes are read, changed and set back as a whole, so that whatever else the
        // bar's title already has, such as a font, is kept.
        ui::TitleTextAttributes attributes = navigation->navigationBar().titleTextAttributes();
        attributes.color = kTitleColor;
        navigation->navigationBar().setTitleTextAttributes(attributes);
    }
    view()->setBackgroundColor(HexColor::initWithHexString(kBackgroundColor));

    auto scroll = scrollView();
    // Without the scroll view the texts and colours above still apply, but no row is made and
    // VoiceOver is told nothing.
    if (!scroll) return;
    const double screenWidth = ui::Screen::main()->bounds().width();
    // Gives a view the screen's width, keeps its position and height, and hands the same view back
    // so that the call fits inside pushView.
    const auto widened = [screenWidth](const std::shared_ptr<ui::View>& v) {
        gfx::Rect frame = v->frame();
        frame.size.width = screenWidth;
        v->setFrame(frame);
        return v;
    };
    // The header views are held by shared pointers, so taking them out of the scroll view here
    // does not destroy them before they are pushed again.
    EasyAdding::empty(*scroll);
    EasyAdding::pushMargin(*scroll, kTopMargin);
    if (accesibility_) EasyAdding::pushView(*scroll, widened(accesibility_));
    if (qualityHeader_) EasyAdding::pushView(*scroll, qualityHeader_);

    const long long chosen = selectedStreamQuality();
    std::shared_ptr<SelectBitrateView> selected;
    // A stored 2 makes the last row both the decorated and the selected one; a stored 3 would
    // match no row and leave the selection null.
    for (std::int64_t quality : {0, 1, 2}) {
        auto row = SelectBitrateView::viewWithQuality(quality);
        if (quality == 2) row->decoratedAsLastElement();
        EasyAdding::pushView(*scroll, widened(row));
        if (quality == chosen) selected = row;
    }
    selectedQualityRow_ = selected;

    // Asked once while the column is built: a later change of the setting shows only when setup
    // runs again.
    if (showsDownloadSettings()) {
        EasyAdding::pushMargin(*scroll, kDownloadSectionMargin);
        if (DownloadSettingsHeader_) EasyAdding::pushView(*scroll, DownloadSettingsHeader_);
        // The width comes from the view here, not from the screen. If the nib yields no such
        // panel, the pointer is null and the section keeps just its header and margins.
        downloadSettingsView_ = std::dynamic_pointer_cast<DownloadSettingsView>(NibLoadable::loadFromNib<DownloadSettingsView>(
            gfx::Rect(0, 0, view()->frame().width(), kDownloadPanelHeight)));
        if (downloadSettingsView_) EasyAdding::pushView(*scroll, downloadSettingsView_);
        EasyAdding::pushMargin(*scroll, kDownloadSectionMargin);
    }

    // Comes last, when the whole column is in place for VoiceOver to read.
    ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged, selected);
}

void SettingsViewController::toggleChanged(ui::Control& sender) {
    auto* toggle = dynamic_cast<ui::Switch*>(&sender);
    // A sender that is not a switch counts as off.
    const bool on = toggle && toggle->isOn();
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::SETTINGS(), TrackerActions::LARGE_FONT(),
                                                    std::string(on ? "on" : "off"));
    // Stored before the redraws below, so that anything asking accesibilityEnabled while it
    // redraws gets the new choice.
    setAccesibilityEnabled(on);

    if (auto label = increasedFontsizeLabel()) label->redraw();
    if (auto label = availabilityLabel()) label->redraw();
    if (auto label = qualityTitle()) label->redraw();
    if (auto label = downloadSettingsLabel()) label->redraw();
    // Null when the column was built without the download section.
    if (downloadSettingsView_) downloadSettingsView_->redrawLabels();
    RootViewController::shared()->redrawMenu();
    PlayerContainer::shared()->redrawLabels();
    // The quality rows are reached by their class, since the screen keeps a pointer only to the
    // selected one.
    if (auto scroll = scrollView()) EasyAdding::updateChildViewsOfClass(*scroll, SelectBitrateView::viewClass(), nullptr);
}

void SettingsViewController::toggleAccessibility(bool hidden) { view()->setAccessibilityElementsHidden(hidden); }

}  // namespace radio
