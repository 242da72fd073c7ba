#pragma once

#include <functional>
#include <memory>
#include <string>

namespace media {

class URLAsset;

// Where sound goes. Player items render through the renderer chosen at
// launch: the system's sound device, a silent sink (decoding and timing the
// real media, for machines without sound), or the model, whose play head
// moves with the run loop's clock without fetching media (tests that need
// exact virtual time).
//
// A player also tells an attached output what is to be heard: the asset,
// the place in it and the speed (0: silence), whenever one of them changes
// other than by time passing. Attaching one changes nothing in how players
// behave.
class AudioOutput {
public:
    enum class Renderer { System, Silent, Model };

    // From the launch setting "audio" ("system", "silent" or "model");
    // without it, the model while the run loop's clock is virtual, else the
    // system's sound device when there is one, else silent.
    static Renderer renderer();
    static std::string nameOf(Renderer renderer);
    // One line for the console at start: the renderer, and why.
    static std::string rendererDescription();
    // Whether renderer() answers without starting GStreamer or asking for
    // the sound device: the model plays whatever they would say.
    static bool isRendererKnown();
    // Starting GStreamer and asking for the sound device take a while, so a
    // start need not wait for them: they run on a worker, and `known` gets
    // rendererDescription() on the main loop once they have answered (at
    // once when the renderer is known without them). Whatever asks for the renderer
    // before then waits for the same answer.
    static void findRenderer(std::function<void(const std::string& description)> known);

    virtual ~AudioOutput() = default;
    virtual void render(const std::shared_ptr<URLAsset>& asset, double seconds, float speed) = 0;
};

}  // namespace media
