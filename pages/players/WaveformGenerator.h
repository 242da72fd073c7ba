#pragma once

#include <cstdint>
#include <vector>

namespace radio {

// Made-up amplitudes that look like audio for the scrub bars: a seeded,
// smoothed run, the same for the same count and seed. Music is lively and
// reaches 1.0, speech is calmer and reaches 0.5. Main thread.
struct WaveformGenerator {
    // Counts above this give nothing.
    static constexpr std::int64_t kMaxCount = 10000;

    // count values in [0, 1] from a linear congruential sequence; none for
    // a count below 1.
    static std::vector<float> randomNumberArrayOfSize(std::int64_t count, std::int32_t seed);
    // Scaled so that the largest value becomes the maximum.
    static std::vector<float> normalizedArray(const std::vector<float>& values, float maxAmplitude);
    // While a live channel is loaded the count is first capped at the live
    // bar's span in bars (its start index / 10).
    static std::vector<float> musicAmplitudes(std::int64_t count, std::int32_t seed);
    static std::vector<float> speechAmplitudes(std::int64_t count, std::int32_t seed);
};

}  // namespace radio
