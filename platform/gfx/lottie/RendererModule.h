#pragma once

// The vector animation renderer behind a plain C interface, built as a
// module of its own (libradio-lottie.so beside the executables) that the
// first animation opens: linking the renderer into the application cost
// every start its loading, and only a few pages show animations.

#include <cstddef>
#include <cstdint>

extern "C" {
// An animation read from JSON text, or null when the text is none; `key`
// names it in the renderer's messages.
void* radio_lottie_load(const char* text, std::size_t length, const char* key);
void radio_lottie_free(void* animation);
// Its canvas in pixels, its frames a second and how many frames it has.
void radio_lottie_describe(const void* animation, std::size_t* width, std::size_t* height, double* frameRate,
                           std::size_t* frameCount);
// Draws a frame, scaled to the buffer keeping its proportions, into
// premultiplied 0xAARRGGBB words.
void radio_lottie_render(void* animation, std::size_t frame, std::uint32_t* words, std::size_t width, std::size_t height,
                         std::size_t bytesPerRow);
}
