#include "media/AudioOutput.h"

#include "media/AudioPipeline.h"

#include "base/LaunchSettings.h"
#include "base/RunLoop.h"

namespace media {

namespace {

std::optional<AudioOutput::Renderer> named(const std::string& name) {
    if (name == "system") return AudioOutput::Renderer::System;
    if (name == "silent") return AudioOutput::Renderer::Silent;
    if (name == "model") return AudioOutput::Renderer::Model;
    return std::nullopt;
}

}  // namespace

AudioOutput::Renderer AudioOutput::renderer() {
    std::optional<Renderer> chosen;
    if (auto setting = base::LaunchSettings::get("audio")) chosen = named(*setting);
    if (chosen == Renderer::Model || (!chosen && base::RunLoop::main().isVirtual())) return Renderer::Model;
    // Without GStreamer nothing can be rendered: the model plays.
    if (!AudioPipeline::isAvailable()) return Renderer::Model;
    if (chosen) return *chosen;
    return AudioPipeline::hasSoundDevice() ? Renderer::System : Renderer::Silent;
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
    bool wanted = asked ? *asked != Renderer::Model : !base::RunLoop::main().isVirtual();
    if (r == Renderer::Model && wanted && !AudioPipeline::isAvailable(&missing))
        return line + " (" + missing + ": nothing is heard)";
    if (asked) return line + " (as chosen with audio=" + *chosen + ")";
    std::string why = r == Renderer::System ? "the default sound device"
                      : r == Renderer::Silent ? "no sound device here: decoded and timed, not heard"
                                              : "the model on the virtual clock";
    if (chosen) why = "\"" + *chosen + "\" is not system, silent or model; " + why;
    return line + " (" + why + ")";
}

}  // namespace media
