#pragma once

#include <memory>

namespace ui {
class ImageView;
class ScrollView;
}  // namespace ui

namespace radio {

// What the two full-screen players do alike with their scrub bar and the
// waveform image inside it.
struct FullscreenScrubBar {
    // Hides the bar, takes the waveform layer (the image's first sublayer)
    // off the image, removes the image and the bar from the screen and
    // drops both.
    static void clear(std::shared_ptr<ui::ScrollView>& scrubScrollView, std::shared_ptr<ui::ImageView>& scrubImageView);
};

}  // namespace radio
