#include "pages/players/FullscreenPlayerOnDemandViewController.h"

#include "playback/ChromecastPlayer.h"
#include "playback/PlayerInterface.h"
#include "uikit/YoxLabel.h"

#include "core/MediaElementDO.h"
#include "core/ShortIndexPointDO.h"
#include "core/YoxDateFormatter.h"
#include "downloads/OfflineMediaObject.h"
#include "playback/PodcastPlaybackObject.h"

#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(FullscreenPlayerOnDemandViewController, ui::ViewController)

void FullscreenPlayerOnDemandViewController::setProgressText(float ratio) {
    if (ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    const double duration = PlayerInterface::shared()->currentItemDuration();
    const double seconds = std::min(duration, std::max(duration * ratio, 0.0));
    // A duration or fraction that is not a finite number shows nothing new.
    if (!std::isfinite(seconds) || seconds > 9.0e15) return;
    const auto whole = static_cast<long long>(seconds);
    if (auto label = timeAtPlayhead()) label->setText(YoxDateFormatter::formatTimeStringFromSeconds(whole));
    hasDragged_ = true;
    if (auto label = subtitle()) {
        auto point = mediaElement_ ? mediaElement_->indexPointForOffset(whole) : nullptr;
        label->setText(point ? point->title().value_or("") : "");
    }
}

std::shared_ptr<FullscreenPlayerOnDemandViewController> FullscreenPlayerOnDemandViewController::initWithMediaElement(
    std::shared_ptr<MediaElementDO> element, bool delayedDisplay) {
    auto controller = ui::ViewController::make<FullscreenPlayerOnDemandViewController>();
    controller->mediaElement_ = std::move(element);
    controller->displayDelayed_ = delayedDisplay;
    return controller;
}

std::shared_ptr<FullscreenPlayerOnDemandViewController>
FullscreenPlayerOnDemandViewController::initWithOfflineMediaObject(std::shared_ptr<OfflineMediaObject> item,
                                                                   bool delayedDisplay) {
    auto controller = initWithMediaElement(item ? item->mediaElement() : nullptr, delayedDisplay);
    controller->offlineMediaObject_ = std::move(item);
    return controller;
}

std::shared_ptr<FullscreenPlayerOnDemandViewController> FullscreenPlayerOnDemandViewController::initWithPodcast(
    std::shared_ptr<PodcastPlaybackObject> episode, bool delayedDisplay) {
    auto controller = initWithMediaElement(episode ? episode->mockMediaElement() : nullptr, delayedDisplay);
    controller->podcast_ = std::move(episode);
    return controller;
}

void FullscreenPlayerOnDemandViewController::clearScrubBar() {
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

void FullscreenPlayerOnDemandViewController::updateDisplayElements() {
    displayDelayed_ = false;
    if (scrubScrollView_) scrubScrollView_->setHidden(false);
    if (isViewLoaded()) view()->setNeedsLayout();
}

}  // namespace radio
