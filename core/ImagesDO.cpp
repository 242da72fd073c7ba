/*
 * Decodes an image set, tolerating bad pictures, and finds its widest one.
 */
#include "core/ImagesDO.h"

namespace radio {

base::Decoded<ImagesDO> ImagesDO::decode(base::JsonDecoder& json) {
    ImagesDO images;
    json.optional("id", images.id_);
    json.require("webImages", images.images_, base::ElementRule::dropElement);
    return json.finish(std::move(images));
}

std::optional<ImageDO> ImagesDO::widestImage() const {
    if (images_.empty()) return std::nullopt;
    const ImageDO* best = &images_.front();
    // The strict comparison keeps the earlier of equal widths: 300, 960, 960 gives the second
    // picture.
    for (auto& image : images_)
        if (image.width() > best->width()) best = &image;
    return *best;
}

}  // namespace radio
