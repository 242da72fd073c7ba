#pragma once

#include "uikit/RefreshablePage.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Value.h"
#include "rx/ObservableProperty.h"
#include "ui/ViewClass.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class ScrollView;
class TableView;
class TableViewCell;
struct IndexPath;
}  // namespace ui

namespace radio {

class ChannelDO;
class ChannelListItemView;
class EpgDO;
class FeedbackView;

// The live channel list, the front page's first page: one card per live
// main channel, the channel played last first. The root controller
// forwards the district chooser, the last played channel and channels
// opened from outside to it.
class ChannelListViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(ChannelListViewController)
public:
    static constexpr const char* kFirstStartupKey = "HAS_INITIALIZED_CHANNEL_FIRST_STARTUP";
    // The fragment the district channels of the first edition's main
    // channel share, for the first start without the fresh-install channel.
    static constexpr const char* kDistrictChannelIdFragment = "yox1_";

    ~ChannelListViewController() override;

    void viewDidLoad() override;
    void refreshContent() override;

    // ---- Table
    long numberOfRows() const { return long(parentChannelEpgItems_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, long row);
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    // The visible cards of the class hear that the list scrolled.
    void updateChildViewsOfClass(const ui::ViewClass& cls, ui::ScrollView& scrollView);
    bool accessibilityScroll(int direction);
    std::string accessibilityScrollStatusForScrollView(ui::ScrollView& scrollView);

    // ---- Channel list
    void receivedChannelList(const base::Notification& notification);
    void renderChannelList(const std::vector<std::shared_ptr<EpgDO>>& items);
    void renderAfterPlayHistory();
    void createData();
    void renderViews();
    void playPauseUpdated(const base::Notification& notification);
    void setupPlayerIfEmpty(const base::Value& payload);
    void delayedLoader();
    void setupFeedback();
    void tryAgain();
    void tryAgain(ui::Control&) { tryAgain(); }

    // ---- District channels
    std::shared_ptr<EpgDO> myDistrictChannel() const;
    std::shared_ptr<ChannelDO> channelWithDistrictChannels() const;
    void presentDistrictChannelsWithParentChannelId(const std::optional<std::string>& parentChannelId,
                                                    const std::optional<std::string>& imageURL,
                                                    std::function<void()> onComplete);
    std::shared_ptr<ChannelListItemView> getListViewForItem(const std::shared_ptr<EpgDO>& item);

    // ---- Requests from outside; both wait until the first answer came.
    virtual void presentDistrictChannelsOnComplete(std::function<void()> onComplete);
    virtual void openChannelWithId(const std::string& channelId, bool isDistrict);
    virtual void playLastPlayedDirectChannel();

    // ---- State
    std::shared_ptr<ui::TableView> tableView() const { return tableView_.lock(); }
    // None until the first list arrived.
    const std::optional<std::vector<std::shared_ptr<EpgDO>>>& epgItems() const { return epgItems_; }
    const std::vector<std::shared_ptr<EpgDO>>& parentChannelEpgItems() const { return parentChannelEpgItems_; }
    const std::string& defaultDistrictChannelId() const { return defaultDistrictChannelId_; }
    const std::shared_ptr<FeedbackView>& waitingForContentView() const { return waitingForContentView_; }
    const std::shared_ptr<FeedbackView>& noAnswer() const { return noAnswer_; }
    std::shared_ptr<ui::Button> tryagainButton() const { return tryagainButton_.lock(); }
    bool readyForInteraction() const { return readyForInteraction_.get(); }
    const rx::ObservableProperty<bool>& readyForInteractionProperty() const { return readyForInteraction_; }

private:
    std::weak_ptr<ChannelListViewController> weakSelf();
    // Runs the action once, on the first time the list is ready.
    void whenReady(std::function<void(ChannelListViewController&)> action);
    // Plays the row through its card on screen, else from its data.
    void playRow(long row);
    std::function<void()> updateBlock();

    std::weak_ptr<ui::TableView> tableView_;
    std::optional<std::vector<std::shared_ptr<EpgDO>>> epgItems_;
    std::vector<std::shared_ptr<EpgDO>> parentChannelEpgItems_;
    std::string defaultDistrictChannelId_;
    std::shared_ptr<FeedbackView> waitingForContentView_;
    std::shared_ptr<FeedbackView> noAnswer_;
    std::weak_ptr<ui::Button> tryagainButton_;
    std::weak_ptr<ui::ImageView> accessibilityImage_;
    rx::ObservableProperty<bool> readyForInteraction_{false};

    base::ObserverToken channelListToken_;
    base::ObserverToken playPauseToken_;
    // The one pending reload while a ripple runs.
    base::TaskHandle pendingRender_;
};

}  // namespace radio
