#pragma once

#include <memory>

namespace media {

class URLAsset;

// Where sound would go. A player tells its output what is to be heard: the
// asset, the place in it and the speed (0: silence), whenever one of them
// changes other than by time passing. No output is attached by default, so
// nothing is played aloud; attaching one changes nothing in how players behave.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void render(const std::shared_ptr<URLAsset>& asset, double seconds, float speed) = 0;
};

}  // namespace media
