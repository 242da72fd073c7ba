#pragma once

#include "core/ImageDO.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <string>
#include <vector>

namespace radio {

// An image set: the same picture in several widths, under "webImages".
class ImagesDO {
public:
    // Fails without an array "webImages"; a picture in it that does not
    // decode is left out.
    static base::Decoded<ImagesDO> decode(base::JsonDecoder& json);

    const std::optional<std::string>& id() const { return id_; }
    // In the order of the answer.
    const std::vector<ImageDO>& images() const { return images_; }

    // The widest picture, the first of several of the greatest width;
    // nothing for an empty set.
    std::optional<ImageDO> widestImage() const;

    bool operator==(const ImagesDO&) const = default;

private:
    std::optional<std::string> id_;
    std::vector<ImageDO> images_;
};

}  // namespace radio
