#include "pages/players/FullscreenPlayerOnDemandViewController.h"

#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(FullscreenPlayerOnDemandViewController, ui::ViewController)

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
