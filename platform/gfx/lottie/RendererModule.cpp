/*
 * Wraps rlottie in C functions that pass an animation as an opaque pointer. The caller owns what
 * radio_lottie_load returns, hands it to describe and render, and ends with radio_lottie_free.
 */
#include "RendererModule.h"

#include <rlottie.h>

#include <memory>
#include <string>

// Unmangled names with default visibility let dlsym find the functions by their plain names.
#define RADIO_LOTTIE_EXPORT extern "C" __attribute__((visibility("default")))

RADIO_LOTTIE_EXPORT void* radio_lottie_load(const char* text, std::size_t length, const char* key) {
    try {
        // Kept out of the renderer's own cache (which keeps models by key):
        // the application keeps its animations itself.
        return rlottie::Animation::loadFromData(std::string(text, length), key ? key : "", "", false).release();
    } catch (...) {
        // An exception must not cross the C interface, so it becomes the same null as unreadable
        // text.
        return nullptr;
    }
}

// Null is allowed, since deleting it does nothing.
RADIO_LOTTIE_EXPORT void radio_lottie_free(void* animation) { delete static_cast<rlottie::Animation*>(animation); }

RADIO_LOTTIE_EXPORT void radio_lottie_describe(const void* animation, std::size_t* width, std::size_t* height,
                                               double* frameRate, std::size_t* frameCount) {
    const auto* a = static_cast<const rlottie::Animation*>(animation);
    a->size(*width, *height);
    *frameRate = a->frameRate();
    *frameCount = a->totalFrame();
}

RADIO_LOTTIE_EXPORT void radio_lottie_render(void* animation, std::size_t frame, std::uint32_t* words, std::size_t width,
                                             std::size_t height, std::size_t bytesPerRow) {
    rlottie::Surface surface(words, width, height, bytesPerRow);
    // The last argument keeps the canvas's proportions.
    static_cast<rlottie::Animation*>(animation)->renderSync(frame, surface, true);
}
