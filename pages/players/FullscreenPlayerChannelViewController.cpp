#include "pages/players/FullscreenPlayerChannelViewController.h"

#include "playback/ChromecastPlayer.h"
#include "playback/PlayerInterface.h"

#include "core/ChannelDO.h"
#include "core/PlayQueueDO.h"
#include "services/BaseManager.h"

#include "base/DateFormatter.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"

#include <cmath>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(FullscreenPlayerChannelViewController, ui::ViewController)

namespace {

// Shared by every live player: the position last written to the clock text.
float lastShownSecondsBehindLive = 0;

std::string clockText(base::Date date) { return base::DateFormatter("H:mm:ss").stringFromDate(date); }

}  // namespace

void FullscreenPlayerChannelViewController::scrubbingStarted() {
    std::weak_ptr<FullscreenPlayerChannelViewController> weak =
        std::static_pointer_cast<FullscreenPlayerChannelViewController>(sharedFromThis());
    ui::View::animateKeyframes(0.5, 0, ui::AnimationOptions::BeginFromCurrentState, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto image = self->imageView()) image->setAlpha(0.5);
        if (auto image = self->reflectedImageView()) image->setAlpha(0.5);
    });
}

void FullscreenPlayerChannelViewController::scrubbingEnded() {
    std::weak_ptr<FullscreenPlayerChannelViewController> weak =
        std::static_pointer_cast<FullscreenPlayerChannelViewController>(sharedFromThis());
    ui::View::animateKeyframes(0.5, 1.0, 0, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto image = self->imageView()) image->setAlpha(1.0);
        if (auto image = self->reflectedImageView()) image->setAlpha(1.0);
    });
}

void FullscreenPlayerChannelViewController::setProgressText(float secondsBehindLive, bool isScrubbing) {
    auto label = timeAtPlayhead();
    if (!label || !std::isfinite(secondsBehindLive)) return;
    if (label->text().empty()) {
        label->setAlpha(0);
        std::weak_ptr<ui::Label> weakLabel = label;
        ui::View::animate(0.2, [weakLabel] {
            if (auto l = weakLabel.lock()) l->setAlpha(1);
        });
    }
    const auto& facade = PlayerInterface::shared();
    if (facade->isConnectedToCastDevice()) {
        // The receiver's live edge lies ten seconds nearer the wall clock.
        if (facade->isPlaying() && !ChromecastPlayer::shared()->locationUpdateSentRecently())
            label->setText(clockText(base::Date::now().addingTimeInterval(-50.0 - secondsBehindLive)));
        return;
    }
    if (std::fabs(lastShownSecondsBehindLive - secondsBehindLive) <= 1.5f && !facade->isPlaying()) return;
    lastShownSecondsBehindLive = std::round(secondsBehindLive);
    label->setText(clockText(base::Date::now().addingTimeInterval(-60.0 - secondsBehindLive)));
    label->setHidden(false);
    // While scrubbing the now-playing panel will follow the position too.
    (void)isScrubbing;
}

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
