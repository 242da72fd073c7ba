#pragma once

#include "gfx/Image.h"

#include "base/Value.h"

#include <memory>
#include <string>

namespace media {

// The picture of a now-playing entry (NowPlayingInfoCenter::kArtwork): an
// object that holds the image it was made from.
class MediaItemArtwork : public base::Object {
public:
    explicit MediaItemArtwork(gfx::ImagePtr image) : image_(std::move(image)) {}

    const gfx::ImagePtr& image() const { return image_; }
    gfx::Size bounds() const { return image_ ? image_->size() : gfx::Size{}; }
    std::string className() const override { return "MediaItemArtwork"; }
    std::string description() const override;

private:
    gfx::ImagePtr image_;
};

}  // namespace media
