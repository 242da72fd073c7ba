/*
 * Reads one picture from JSON, where both the address and the width are required.
 */
#include "core/ImageDO.h"

namespace radio {

base::Decoded<ImageDO> ImageDO::decode(base::JsonDecoder& json) {
    ImageDO image;
    json.require("uri", image.uri_);
    json.require("width", image.width_);
    return json.finish(std::move(image));
}

}  // namespace radio
