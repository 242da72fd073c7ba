#include "pages/live/ChannelListViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(ChannelListViewController, ui::ViewController)

// The rows, their cards and what these requests do with them come with the
// channel list itself; until then the list has no rows to act on.
void ChannelListViewController::refreshContent() {}
void ChannelListViewController::presentDistrictChannelsOnComplete(std::function<void()> onComplete) {}
void ChannelListViewController::openChannelWithId(const std::string& channelId, bool isDistrict) {}
void ChannelListViewController::playLastPlayedDirectChannel() {}

}  // namespace radio
