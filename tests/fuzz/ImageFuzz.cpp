// PNG and JPEG bodies, as the image downloader hands them to the decoder.
#include "FuzzTarget.h"

#include "gfx/Image.h"

RADIO_FUZZ_TARGET(image) {
    auto claimed = gfx::Image::pixelSize(data, size);
    auto decoded = gfx::Image::decode(data, size, 2);
    RADIO_FUZZ_REQUIRE(decoded.ok() != (decoded.error != nullptr), "an image or an error");
    if (!decoded.ok()) return 0;
    const auto& image = *decoded.image;
    RADIO_FUZZ_REQUIRE(std::uint64_t(image.pixelWidth()) * image.pixelHeight() <= gfx::Image::kMaxPixels,
                       "a decoded image is within the pixel budget");
    RADIO_FUZZ_REQUIRE(image.pixels().size() == std::size_t(image.pixelWidth()) * image.pixelHeight(),
                       "every pixel is there");
    // The image downloader budgets decodes by the header's size.
    RADIO_FUZZ_REQUIRE(claimed.has_value(), "a decoded image had a readable header");
    RADIO_FUZZ_REQUIRE(claimed->width == std::uint32_t(image.pixelWidth()) &&
                           claimed->height == std::uint32_t(image.pixelHeight()),
                       "the header told the decoded size");
    return 0;
}
