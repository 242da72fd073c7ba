#pragma once

#include "base/JsonDecoder.h"

#include <cstdint>
#include <string>

namespace radio {

// One picture of an image set: its address and its width in pixels.
class ImageDO {
public:
    // Fails without a text "uri" or an integer "width".
    static base::Decoded<ImageDO> decode(base::JsonDecoder& json);

    const std::string& uri() const { return uri_; }
    std::int64_t width() const { return width_; }

    bool operator==(const ImageDO&) const = default;

private:
    std::string uri_;
    std::int64_t width_ = 0;
};

}  // namespace radio
