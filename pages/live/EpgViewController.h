#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace radio {

// The programme list of one channel, pushed on the navigation stack from
// the channel's card.
class EpgViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(EpgViewController)
public:
    static std::shared_ptr<EpgViewController> initWithChannelId(const std::string& channelId);

    const std::string& channelId() const { return channelId_; }

private:
    std::string channelId_;
};

}  // namespace radio
