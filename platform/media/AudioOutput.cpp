/*
 * Chooses where sound goes and puts the choice into words. An order of precedence decides: a
 * chosen model or a virtual clock first, then whether GStreamer is there, then the launch setting,
 * then whether a sound device exists. Nothing is stored here; each question is worked out anew,
 * and the slow answers are remembered by AudioPipeline. findRenderer() therefore asks them on a
 * worker first, so that the description made afterwards on the main loop need not wait.
 */
#include "media/AudioOutput.h"

#include "media/AudioPipeline.h"

#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/WorkQueue.h"

namespace media {

namespace {

// The match is exact: "System" or an empty setting gives none, and the renderer is then picked as
// if nothing had been chosen.
std::optional<AudioOutput::Renderer> named(const std::string& name) {
    if (name == "system") return AudioOutput::Renderer::System;
    if (name == "silent") return AudioOutput::Renderer::Silent;
    if (name == "model") return AudioOutput::Renderer::Model;
    return std::nullopt;
}

// The launch setting "audio", when it names a renderer.
std::optional<AudioOutput::Renderer> chosenRenderer() {
    if (auto setting = base::LaunchSettings::get("audio")) return named(*setting);
    return std::nullopt;
}

// Chosen, or the default while the run loop's clock is virtual: the model
// plays whatever GStreamer and the sound device would say.
bool modelAnyway() {
    // A named renderer outweighs the virtual clock: audio=silent still renders silently there,
    // unless GStreamer is missing.
    const auto chosen = chosenRenderer();
    return chosen == AudioOutput::Renderer::Model || (!chosen && base::RunLoop::main().isVirtual());
}

}  // namespace

AudioOutput::Renderer AudioOutput::renderer() {
    if (modelAnyway()) return Renderer::Model;
    // Without GStreamer nothing can be rendered: the model plays.
    if (!AudioPipeline::isAvailable()) return Renderer::Model;
    if (auto chosen = chosenRenderer()) return *chosen;
    return AudioPipeline::hasSoundDevice() ? Renderer::System : Renderer::Silent;
}

bool AudioOutput::isRendererKnown() { return modelAnyway(); }

void AudioOutput::findRenderer(std::function<void(const std::string& description)> known) {
    if (isRendererKnown()) {
        if (known) known(rendererDescription());
        return;
    }
    const bool askDevice = !chosenRenderer();
    base::WorkQueue::global(base::WorkQueue::Priority::Background).async([askDevice, known = std::move(known)] {
        // The device answer is dropped here on purpose: the call makes AudioPipeline remember it
        // for renderer().
        if (AudioPipeline::isAvailable() && askDevice) AudioPipeline::hasSoundDevice();
        base::RunLoop::main().post([known] {
            if (known) known(rendererDescription());
        });
    });
}

std::string AudioOutput::nameOf(Renderer renderer) {
    switch (renderer) {
        case Renderer::System: return "system";
        case Renderer::Silent: return "silent";
        case Renderer::Model: return "model";
    }
    return "model";
}

std::string AudioOutput::rendererDescription() {
    Renderer r = renderer();
    auto chosen = base::LaunchSettings::get("audio");
    std::string line = "Audio: " + nameOf(r);
    std::string missing;
    auto asked = chosen ? named(*chosen) : std::nullopt;
    // True when something other than the model should have played. With audio=system and no
    // GStreamer, the line gives the missing library as the reason.
    bool wanted = asked ? *asked != Renderer::Model : !base::RunLoop::main().isVirtual();
    if (r == Renderer::Model && wanted && !AudioPipeline::isAvailable(&missing))
        return line + " (" + missing + ": nothing is heard)";
    if (asked) return line + " (as chosen with audio=" + *chosen + ")";
    std::string why = r == Renderer::System ? "the default sound device"
                      : r == Renderer::Silent ? "no sound device here: decoded and timed, not heard"
                                              : "the model on the virtual clock";
    // Known names have returned above, so a setting that gets here is misspelt, such as
    // audio=loud; the default's reason follows it.
    if (chosen) why = "\"" + *chosen + "\" is not system, silent or model; " + why;
    return line + " (" + why + ")";
}

}  // namespace media
