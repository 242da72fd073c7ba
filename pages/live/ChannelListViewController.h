#pragma once

#include "uikit/RefreshablePage.h"

#include "ui/ViewController.h"

#include <functional>
#include <string>

namespace radio {

// The live channel list, the front page's first page: one card per channel.
// The root controller forwards the district chooser, the last played
// channel and channels opened from outside to it.
class ChannelListViewController : public ui::ViewController, public RefreshablePage {
    UI_CONTROLLER_CLASS(ChannelListViewController)
public:
    void refreshContent() override;

    // The list's requests from outside; the list's rows carry them out.
    virtual void presentDistrictChannelsOnComplete(std::function<void()> onComplete);
    virtual void openChannelWithId(const std::string& channelId, bool isDistrict);
    virtual void playLastPlayedDirectChannel();
};

}  // namespace radio
