/*
 * Takes a player's scrub bar and waveform image off the screen and resets the caller's own
 * pointers, so a second call does nothing.
 */
#include "pages/players/FullscreenScrubBar.h"

#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"

namespace radio {

void FullscreenScrubBar::clear(std::shared_ptr<ui::ScrollView>& scrubScrollView,
                               std::shared_ptr<ui::ImageView>& scrubImageView) {
    if (scrubScrollView) scrubScrollView->setHidden(true);
    if (scrubImageView) {
        const auto& sublayers = scrubImageView->layer()->sublayers();
        if (!sublayers.empty()) {
            // Copied out of the list first, because removing the layer changes the list it came
            // from.
            auto waveform = sublayers.front();
            waveform->removeFromSuperlayer();
        }
        scrubImageView->removeFromSuperview();
    }
    if (scrubScrollView) scrubScrollView->removeFromSuperview();
    scrubImageView.reset();
    scrubScrollView.reset();
}

}  // namespace radio
