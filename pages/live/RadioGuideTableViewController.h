#pragma once

#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace radio {

class ChannelDO;

// The radio guide of a channel and day, pushed on the navigation stack
// without a navigation bar.
class RadioGuideTableViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(RadioGuideTableViewController)
public:
    // The one guide, made on first use and configured anew for each opening.
    static const std::shared_ptr<RadioGuideTableViewController>& shared();

    // Shows the channel's guide with the programme marked; the close block
    // runs once when the guide leaves its parent, by whatever road.
    void initWithChannel(const std::shared_ptr<ChannelDO>& channel, const std::optional<std::string>& programId,
                         std::function<void()> onClose);
    // The programme on air now, from the card of the guide's channel.
    void updateCurrentProgramId(const std::optional<std::string>& programId);

    const std::shared_ptr<ChannelDO>& channel() const { return channel_; }
    const std::optional<std::string>& currentProgramId() const { return currentProgramId_; }

    void didMoveToParentViewController(ui::ViewController* parent) override;

private:
    std::shared_ptr<ChannelDO> channel_;
    std::optional<std::string> currentProgramId_;
    std::function<void()> onClose_;
};

}  // namespace radio
