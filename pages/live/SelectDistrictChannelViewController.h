#pragma once

#include "gfx/Color.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

namespace radio {

class ChannelDO;
class DistrictChannelButtonView;
class EpgDO;

// The district-channel chooser, presented over the root controller: the
// district channels of a main channel as a list over a tinted, blurred
// picture, a heading and a close button. A tap on a district stores it as
// the listener's own, moves playback to it when the previous district
// plays, and closes the chooser 0.4 s later; only the first tap counts.
// Closing, by a choice or by the close button, runs the change block once.
class SelectDistrictChannelViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SelectDistrictChannelViewController)
public:
    static constexpr double kTopMargin = 20;
    static constexpr double kBottomMargin = 122;
    static constexpr double kVoiceOverListHeight = 387;
    static constexpr double kTintAlpha = 0.8;
    static constexpr float kBlurRadius = 3.0f;
    static constexpr double kFadeInDuration = 0.3;
    static constexpr double kCloseDelay = 0.4;
    // An id the colour table does not hold: the tint of the second edition.
    static constexpr const char* kDefaultGreyId = "use default grey";
    static constexpr const char* kKaloGradientImage = "gfx_kalo_gradient_dark_.png";

    // A new chooser from its interface file, for the presenter to present:
    // the offered channel-list entries (in order), the main channel, the id
    // of the current choice, the block that runs when the chooser closes and
    // the background picture's address (none: the tint alone).
    static std::shared_ptr<SelectDistrictChannelViewController> initWithChannelList(
        std::vector<std::shared_ptr<EpgDO>> channels, std::shared_ptr<ChannelDO> parentChannel,
        std::string selectedChannelID, std::function<void()> changeBlock, std::optional<std::string> imageURL);

    // Runs the change block (once), then asks the presenter to dismiss the
    // chooser; the close button's action.
    void close(ui::Control* sender);
    // The choice of the district at the index of `channels`.
    void pressedItemAtIndex(std::size_t index);
    void scrollViewDidScroll(ui::ScrollView& scrollView);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::vector<std::shared_ptr<EpgDO>>& channels() const { return channels_; }
    const std::vector<std::shared_ptr<DistrictChannelButtonView>>& buttonViews() const { return buttonViews_; }
    const std::shared_ptr<ChannelDO>& parentChannel() const { return parentChannel_; }
    const std::string& selectedChannelId() const { return selectedChannelId_; }
    const std::optional<std::string>& imageURL() const { return imageURL_; }

    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::View> tintView() const { return tintView_.lock(); }
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::ImageView> channelIcon() const { return channelIcon_.lock(); }
    std::shared_ptr<ui::Label> chooseDistrictLabel() const { return chooseDistrictLabel_.lock(); }
    std::shared_ptr<ui::Button> exitbutton() const { return exitbutton_.lock(); }
    std::shared_ptr<ui::ImageView> baseGradient() const { return baseGradient_.lock(); }

private:
    void setupScrollView();
    std::shared_ptr<DistrictChannelButtonView> listViewForItem(std::size_t index);
    void createBackgroundImage();
    void fadeIn();
    void closeButtonPressed(ui::Control& sender) { close(&sender); }
    std::optional<std::string> parentChannelId() const;
    // The colour of the heading, the rows and the close button: white
    // reads on the second edition's dark grey, black on the first's bright
    // channel colours.
    static gfx::Color textColor();

    std::vector<std::shared_ptr<EpgDO>> channels_;
    std::vector<std::shared_ptr<DistrictChannelButtonView>> buttonViews_;
    std::shared_ptr<ChannelDO> parentChannel_;
    std::string selectedChannelId_;
    std::optional<std::string> imageURL_;
    std::function<void()> changedBlock_;
    bool choiceMade_ = false;
    bool closed_ = false;

    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::View> tintView_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::ImageView> channelIcon_;
    std::weak_ptr<ui::Label> chooseDistrictLabel_;
    std::weak_ptr<ui::Button> exitbutton_;
    std::weak_ptr<ui::ImageView> baseGradient_;
};

}  // namespace radio
