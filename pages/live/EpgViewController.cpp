#include "pages/live/EpgViewController.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(EpgViewController, ui::ViewController)

std::shared_ptr<EpgViewController> EpgViewController::initWithChannelId(const std::string& channelId) {
    auto controller = ui::ViewController::make<EpgViewController>();
    controller->channelId_ = channelId;
    return controller;
}

}  // namespace radio
