#include "pages/live/SelectDistrictChannelViewController.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(SelectDistrictChannelViewController, ui::ViewController)

std::shared_ptr<SelectDistrictChannelViewController> SelectDistrictChannelViewController::initWithChannelList(
    std::vector<std::shared_ptr<EpgDO>> channels, std::shared_ptr<ChannelDO> parentChannel, std::string selectedChannelID,
    std::function<void()> changedBlock, std::optional<std::string> imageURL) {
    auto chooser = ui::ViewController::make<SelectDistrictChannelViewController>();
    chooser->channels_ = std::move(channels);
    chooser->parentChannel_ = std::move(parentChannel);
    chooser->selectedChannelID_ = std::move(selectedChannelID);
    chooser->changedBlock_ = std::move(changedBlock);
    chooser->imageURL_ = std::move(imageURL);
    return chooser;
}

}  // namespace radio
