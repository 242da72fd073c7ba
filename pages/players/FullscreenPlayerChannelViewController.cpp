#include "pages/players/FullscreenPlayerChannelViewController.h"

#include "playback/PlayerInterface.h"

#include "core/ChannelDO.h"
#include "core/PlayQueueDO.h"
#include "services/BaseManager.h"

#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(FullscreenPlayerChannelViewController, ui::ViewController)

std::shared_ptr<FullscreenPlayerChannelViewController> FullscreenPlayerChannelViewController::initWithChannel(
    std::shared_ptr<ChannelDO> channel) {
    auto controller = ui::ViewController::make<FullscreenPlayerChannelViewController>();
    controller->channel_ = std::move(channel);
    return controller;
}

void FullscreenPlayerChannelViewController::clearScrubBar() {
    if (scrubScrollView_) scrubScrollView_->setHidden(true);
    if (scrubImageView_) {
        const auto& sublayers = scrubImageView_->layer()->sublayers();
        if (!sublayers.empty()) {
            auto waveform = sublayers.front();
            waveform->removeFromSuperlayer();
        }
        scrubImageView_->removeFromSuperview();
    }
    if (scrubScrollView_) scrubScrollView_->removeFromSuperview();
    scrubImageView_.reset();
    scrubScrollView_.reset();
}

void FullscreenPlayerChannelViewController::updateDisplayElements() {
    forceWaveformRedraw_ = true;
    // While casting the receiver's position comes first; the bar shows again with it.
    if (scrubScrollView_ && !PlayerInterface::shared()->isConnectedToCastDevice()) scrubScrollView_->setHidden(false);
    if (isViewLoaded()) view()->setNeedsLayout();
}

void FullscreenPlayerChannelViewController::playQueueUpdated(const base::Notification& notification) {
    if (BaseManager::isError(notification.userInfo)) return;
    auto item = BaseManager::data(notification.userInfo).objectAs<PlayQueueDO>();
    if (!item) return;
    playQueue_ = std::move(item);
    updateDisplayElements();
}

}  // namespace radio
