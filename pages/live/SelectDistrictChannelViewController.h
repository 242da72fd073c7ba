#pragma once

#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ChannelDO;
class EpgDO;

// The district-channel chooser, presented over the root controller before
// a channel with district variants first plays.
class SelectDistrictChannelViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(SelectDistrictChannelViewController)
public:
    // A new chooser with the district channels to offer, their main channel,
    // the current choice, the block that runs when it closes and a picture.
    static std::shared_ptr<SelectDistrictChannelViewController> initWithChannelList(
        std::vector<std::shared_ptr<EpgDO>> channels, std::shared_ptr<ChannelDO> parentChannel,
        std::string selectedChannelID, std::function<void()> changedBlock, std::optional<std::string> imageURL);

    const std::vector<std::shared_ptr<EpgDO>>& channels() const { return channels_; }
    const std::shared_ptr<ChannelDO>& parentChannel() const { return parentChannel_; }
    const std::string& selectedChannelID() const { return selectedChannelID_; }
    const std::function<void()>& changedBlock() const { return changedBlock_; }
    const std::optional<std::string>& imageURL() const { return imageURL_; }

private:
    std::vector<std::shared_ptr<EpgDO>> channels_;
    std::shared_ptr<ChannelDO> parentChannel_;
    std::string selectedChannelID_;
    std::function<void()> changedBlock_;
    std::optional<std::string> imageURL_;
};

}  // namespace radio
