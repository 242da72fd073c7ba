#pragma once

#include "uikit/ComponentView.h"

#include "base/NotificationCenter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace ui {
class Button;
class Control;
class ImageView;
}  // namespace ui

namespace radio {

class YoxLabelRegular;

// One row of the stream-quality list of the settings screen: automatic (0),
// lowest (1) or highest (2). The chosen row shows a check mark; pressing a
// row stores its quality, tells every row and has what plays restart at the
// new quality.
class SelectBitrateView : public ComponentView {
    UI_VIEW_CLASS(SelectBitrateView)
public:
    static constexpr const char* kBitrateChangeNotification = "NOTIFICATION_BITRATE_CHANGE";
    // The check mark's colour, #0273F9.
    static constexpr std::uint32_t kCheckMarkColor = 0x0273F9;
    static constexpr double kPressedAlpha = 0.6;

    // A row from its interface file, set up for the quality and following
    // every change of the stored one.
    static std::shared_ptr<SelectBitrateView> viewWithQuality(std::int64_t quality);
    // The localisation key of a quality's title; "" for no known quality.
    static std::string titleKeyForQuality(std::int64_t quality);

    // Styles the row as the last of the list (its bottom line shows);
    // answers the row.
    std::shared_ptr<SelectBitrateView> decoratedAsLastElement();
    // Chooses this row's quality (the button's press).
    void press(ui::Control& sender);
    // The row's normal look again (the button's release).
    void release(ui::Control& sender);
    // The title takes the font size of the larger-fonts setting.
    void respondToParentScrollView(ui::View* scrollView) override;
    // Another choice was stored: the check mark follows it.
    void bitrateChanged(const base::Notification& notification);

    std::int64_t quality() const { return quality_; }
    std::shared_ptr<ui::View> background() const { return background_.lock(); }
    std::shared_ptr<YoxLabelRegular> title() const { return title_.lock(); }
    std::shared_ptr<ui::ImageView> checkMark() const { return checkMark_.lock(); }
    std::shared_ptr<ui::View> bottomLine() const { return bottomLine_.lock(); }
    std::shared_ptr<ui::Button> qualityButton() const { return qualityButton_.lock(); }

private:
    void setupWithQuality(std::int64_t quality);
    void updateSelectedState();

    std::int64_t quality_ = 0;
    std::weak_ptr<ui::View> background_;
    std::weak_ptr<YoxLabelRegular> title_;
    std::weak_ptr<ui::ImageView> checkMark_;
    std::weak_ptr<ui::View> bottomLine_;
    std::weak_ptr<ui::Button> qualityButton_;
    base::ObserverToken bitrateObserver_;
};

}  // namespace radio
