#pragma once

#include <cstdint>
#include <memory>

namespace radio {

// One run of waveform bars: how many, and whether a music item played
// during it (else it is speech).
class WaveformPartData {
public:
    static std::shared_ptr<WaveformPartData> dataWithNumberOfWaveForms(std::int64_t numWaveForms, bool isMusic);

    std::int64_t numWaveForms() const { return numWaveForms_; }
    void setNumWaveForms(std::int64_t count) { numWaveForms_ = count; }
    bool isMusic() const { return isMusic_; }
    void setIsMusic(bool music) { isMusic_ = music; }

private:
    std::int64_t numWaveForms_ = 0;
    bool isMusic_ = false;
};

}  // namespace radio
