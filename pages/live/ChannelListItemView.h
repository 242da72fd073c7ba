#pragma once

#include "uikit/ParalaxingListItemView.h"

#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Image.h"
#include "rx/Disposable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace ui

namespace radio {

class ChannelDO;
class EpgDO;
class EpgEntryDO;
class RadioGuideTableViewController;

// One row of the live channel list: the programme on air of a channel over
// its tinted picture, with its logo, times, a progress arc and a play icon
// that follows the player. The main channel with district variants also
// names the listener's district channel. Feeds an open radio guide of its
// channel with the programme on air.
class ChannelListItemView : public ParalaxingListItemView {
    UI_VIEW_CLASS(ChannelListItemView)
public:
    using ChannelListPressed = std::function<void(ChannelListItemView&)>;

    static std::shared_ptr<ChannelListItemView> viewWithEpgItem(const std::shared_ptr<EpgDO>& record,
                                                                ChannelListPressed channelListPressed,
                                                                std::function<void()> updateParentBlock,
                                                                const std::shared_ptr<EpgDO>& districtChannel);
    static std::shared_ptr<ChannelListItemView> viewWithChannel(const std::shared_ptr<EpgDO>& record,
                                                                std::function<void()> updateParentBlock);
    ~ChannelListItemView() override;

    // ---- Filling and drawing
    void setupWithData(const std::shared_ptr<base::Object>& record) override;
    void setupWithData(const std::shared_ptr<EpgDO>& record);
    // The entry on air (the last one that holds now), else the last entry;
    // none without entries.
    std::shared_ptr<EpgEntryDO> currentEntry() const;
    std::string accessibilityString() const;
    void setPlayImage();
    void setupImagesAndColors();
    std::optional<std::string> extractImageURL(const std::shared_ptr<EpgEntryDO>& entry) const;
    void createGrayScaleImage();
    void layoutSubviews() override;
    void viewDidLoad() override;

    // ---- Timers
    void scheduledUpdate();
    void updateRadioGuide();
    void sendRadioGuideUpdate();

    // ---- Actions
    // The play and title buttons; any other sender is a request from code.
    void pressedButton(ui::Control* sender);
    void pressedButton(ui::Control& sender) { pressedButton(&sender); }
    void playCurrentItem() { pressedButton(nullptr); }
    // The play action for a row that has no card on screen: the same steps
    // without the card's animations. The chooser block runs at the district
    // gate.
    static void playRow(const std::shared_ptr<EpgDO>& record, const std::shared_ptr<EpgDO>& districtChannel,
                        const std::function<void()>& openChooser, const std::function<void()>& updateParentBlock);
    void showRadioGuide();
    void showRadioGuide(ui::Control&) { showRadioGuide(); }
    void liveElements();
    void liveElements(ui::Control&) { liveElements(); }
    void openChannelList();
    void openChannelList(ui::Control&) { openChannelList(); }

    // ---- Reuse and leaving
    void prepareForReuse();
    void didMoveToWindow() override;

    // ---- The guide opened from a card, shared by all cards
    static const std::shared_ptr<RadioGuideTableViewController>& staticRadioVC();
    static void setStaticRadioVC(std::shared_ptr<RadioGuideTableViewController> controller);
    static const std::optional<std::string>& staticRadioGuideChannelId();
    static void setStaticRadioGuideChannelId(std::optional<std::string> channelId);

    // ---- State
    ChannelListPressed channelListPressed;
    std::function<void()> updateParentBlock;
    const std::shared_ptr<EpgDO>& districtChannel() const { return districtChannel_; }
    void setDistrictChannel(std::shared_ptr<EpgDO> record) { districtChannel_ = std::move(record); }
    const std::shared_ptr<EpgDO>& data() const { return data_; }
    // The district channel when one is set, else the row's channel.
    std::shared_ptr<ChannelDO> displayedChannel() const;
    const std::shared_ptr<RadioGuideTableViewController>& radioVC() const { return radioVC_; }
    const std::optional<std::string>& lastImageURL() const { return lastImageURL_; }
    const gfx::ImagePtr& backdropImage() const { return backdropImage_; }
    const std::shared_ptr<base::Timer>& timer() const { return timer_; }
    const std::shared_ptr<base::Timer>& radioGuideUpdateTimer() const { return radioGuideUpdateTimer_; }

    // ---- Outlets
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<ui::Label> title() const { return title_.lock(); }
    std::shared_ptr<ui::Label> subtitle() const { return subtitle_.lock(); }
    std::shared_ptr<ui::ImageView> playIcon() const { return playIcon_.lock(); }
    std::shared_ptr<ui::View> tintView() const { return tintView_.lock(); }
    std::shared_ptr<ui::ImageView> logo() const { return logo_.lock(); }
    std::shared_ptr<ui::View> progressBar() const { return progressBar_.lock(); }
    std::shared_ptr<ui::Label> districtChannelLabel() const { return districtChannelLabel_.lock(); }
    std::shared_ptr<ui::Button> toggleDistrictButton() const { return toggleDistrictButton_.lock(); }
    std::shared_ptr<ui::ImageView> districtChannelToggle() const { return districtChannelToggle_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<ui::Button> channelbutton() const { return channelbutton_.lock(); }
    std::shared_ptr<ui::Button> titlePressButton() const { return titlePressButton_.lock(); }
    std::shared_ptr<ui::Button> playPressbutton() const { return playPressbutton_.lock(); }
    std::shared_ptr<ui::Button> radioGuideButton() const { return radioGuideButton_.lock(); }
    std::shared_ptr<ui::View> programGuideDivider() const { return programGuideDivider_.lock(); }

    // The channels whose radio guide is offered even without entries in the
    // channel list.
    static bool offersGuideWithoutEntries(const std::optional<std::string>& channelId);

private:
    std::weak_ptr<ChannelListItemView> weakSelf();
    void stopTimers();
    void armGuideTimer();
    bool hasGuideButton() const;
    std::string districtName() const;

    std::shared_ptr<EpgDO> districtChannel_;
    std::shared_ptr<RadioGuideTableViewController> radioVC_;
    std::optional<std::string> lastImageURL_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::Label> title_;
    std::weak_ptr<ui::Label> subtitle_;
    std::weak_ptr<ui::ImageView> playIcon_;
    std::weak_ptr<ui::View> tintView_;
    std::weak_ptr<ui::ImageView> logo_;
    std::weak_ptr<ui::View> progressBar_;
    std::weak_ptr<ui::Label> districtChannelLabel_;
    std::shared_ptr<EpgDO> data_;
    std::weak_ptr<ui::Button> toggleDistrictButton_;
    std::weak_ptr<ui::ImageView> districtChannelToggle_;
    std::shared_ptr<base::Timer> timer_;
    // The widest of the title's and the times' texts on one line: the title
    // button's width, within the title label's.
    double titleTextWidth_ = 0;
    void fitTitleButton();
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<ui::Button> channelbutton_;
    std::weak_ptr<ui::Button> titlePressButton_;
    std::weak_ptr<ui::Button> playPressbutton_;
    std::weak_ptr<ui::Button> radioGuideButton_;
    std::weak_ptr<ui::View> programGuideDivider_;
    std::shared_ptr<base::Timer> radioGuideUpdateTimer_;
    rx::Disposable setImageDisposable_;
    gfx::ImagePtr backdropImage_;
    // The delayed open of the programme list, dropped with the card.
    base::TaskHandle liveElementsTask_;
};

}  // namespace radio
