/*
 * Shows one stream quality as a row, marks it when it is the stored choice, and stores it when
 * pressed. viewWithQuality() builds the row, fills its labels and starts listening for the change
 * notification. The rows hold no chosen flag: on a notification each compares
 * SettingsViewController::selectedStreamQuality() with its own quality_, so a press has to write
 * the setting before it posts.
 */
#include "pages/players/SelectBitrateView.h"

#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/SettingsViewController.h"
#include "uikit/Extensions.h"
#include "uikit/HexColor.h"
#include "uikit/YoxLabel.h"

#include "base/Bundle.h"
#include "base/UserDefaults.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SelectBitrateView, ComponentView,
    cls.connections()
        .outlet("background", &SelectBitrateView::background_)
        .outlet("title", &SelectBitrateView::title_)
        .outlet("checkMark", &SelectBitrateView::checkMark_)
        .outlet("bottomLine", &SelectBitrateView::bottomLine_)
        .outlet("qualityButton", &SelectBitrateView::qualityButton_)
        .action("press:", &SelectBitrateView::press)
        .action("release:", &SelectBitrateView::release);
)

namespace {

// The format with its "%@" replaced by the text.
std::string filled(const std::string& format, const std::string& text) {
    // Replaces the first placeholder alone and hands back a format without one unchanged: "Choose
    // %@" with "Highest" gives "Choose Highest".
    std::string out = format;
    if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, text);
    return out;
}

}  // namespace

std::string SelectBitrateView::titleKeyForQuality(std::int64_t quality) {
    switch (quality) {
    case 0: return "selectbitrate.quality.automatic";
    case 1: return "selectbitrate.quality.lowest";
    case 2: return "selectbitrate.quality.highest";
    default: return "";
    }
}

std::shared_ptr<SelectBitrateView> SelectBitrateView::viewWithQuality(std::int64_t quality) {
    auto row = ComponentView::view<SelectBitrateView>();
    row->setupWithQuality(quality);
    // The row hears every choice, its own included, for as long as it lives.
    std::weak_ptr<SelectBitrateView> weak = row;
    // A strong pointer in the block would keep the row alive for as long as the block is
    // registered.
    row->bitrateObserver_ = base::NotificationCenter::defaultCenter()->observe(
        kBitrateChangeNotification, [weak](const base::Notification& notification) {
            if (auto self = weak.lock()) self->bitrateChanged(notification);
        });
    return row;
}

void SelectBitrateView::setupWithQuality(std::int64_t quality) {
    quality_ = quality;
    const std::string key = titleKeyForQuality(quality);
    // An unknown quality has no key, so its title is emptied rather than looked up.
    if (auto label = title()) label->setText(key.empty() ? "" : base::Bundle::main()->localizedString(key));
    if (auto line = bottomLine()) line->setHidden(true);
    if (auto mark = checkMark())
        mark->setImage(Extensions::imageBySettingColorOnFilledAreas(mark->image(), HexColor::colorWithRGB(kCheckMarkColor)));
    // Comes last because the button's accessibility label is built from the title text set above.
    updateSelectedState();
}

void SelectBitrateView::bitrateChanged(const base::Notification&) { updateSelectedState(); }

void SelectBitrateView::updateSelectedState() {
    const bool chosen = SettingsViewController::selectedStreamQuality() == quality_;
    if (auto mark = checkMark()) mark->setHidden(!chosen);
    const std::string text = title() ? title()->text() : "";
    const char* key = chosen ? "selectbitrate.qualitybutton.chosenquality" : "selectbitrate.qualitybutton.choosequality";
    if (auto button = qualityButton()) button->setAccessibilityLabel(filled(base::Bundle::main()->localizedString(key), text));
}

std::shared_ptr<SelectBitrateView> SelectBitrateView::decoratedAsLastElement() {
    // setupWithQuality() hides this line, so it shows only after this call.
    if (auto line = bottomLine()) line->setHidden(false);
    return std::static_pointer_cast<SelectBitrateView>(shared_from_this());
}

void SelectBitrateView::press(ui::Control&) {
    // Read before the store below overwrites it; going from automatic to highest is tracked as
    // "0:2", and pressing the chosen row is not tracked.
    const long long old = SettingsViewController::selectedStreamQuality();
    if (old != quality_)
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::SETTINGS(), TrackerActions::CHANGE_BITRATE(),
                                                        std::to_string(old) + ":" + std::to_string(quality_));
    // Stored before the notification, since the rows read the setting again when they hear it, and
    // before the restart, which is for the new quality.
    base::UserDefaults::standard()->setInteger(quality_, SettingsViewController::kStreamQualityKey);
    base::NotificationCenter::defaultCenter()->post(kBitrateChangeNotification);
    PlayerContainer::shared()->restartPlayingAfterQualityChange();
    if (auto view = background()) view->setAlpha(kPressedAlpha);
    if (auto mark = checkMark()) mark->setAlpha(kPressedAlpha);
}

void SelectBitrateView::release(ui::Control&) {
    // Undoes only the dimming; the choice itself was made at the press and stays.
    if (auto view = background()) view->setAlpha(1.0);
    if (auto mark = checkMark()) mark->setAlpha(1.0);
}

void SelectBitrateView::respondToParentScrollView(ui::View*) {
    if (auto label = title()) label->redraw();
}

}  // namespace radio
