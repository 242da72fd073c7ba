/*
 * Produces repeatable pseudo-random bar heights. Both public amplitude calls limit the count, draw
 * that many seeded numbers, smooth them by carrying part of each bar into the next, and scale the
 * run to its peak; music and speech differ in the Shape they pass.
 */
#include "pages/players/WaveformGenerator.h"

#include "playback/PlayerContainer.h"

#include <algorithm>
#include <cmath>

namespace radio {

namespace {

struct Shape {
    double offset;
    double divisor;
    float maximum;
};
// The offset keeps bars well above 0: music ends up between about 0.57 and 1.0, speech between
// about 0.26 and 0.5.
constexpr Shape kMusic{1.5, 19, 1.0f};
constexpr Shape kSpeech{1.4, 9, 0.5f};

std::int64_t limitedCount(std::int64_t count) {
    const auto& container = PlayerContainer::shared();
    if (container->isPlayingChannel()) {
        // A start index of 1234 gives 123.4, so at most 123 bars; a negative one gives 0.
        const double cap = std::max(std::min(static_cast<double>(count), container->channelStartIndex() / 10.0), 0.0);
        count = std::isnan(cap) ? 0 : static_cast<std::int64_t>(cap);
    }
    return count;
}

std::vector<float> amplitudes(std::int64_t count, std::int32_t seed, const Shape& shape) {
    count = limitedCount(count);
    // A count out of range gives an empty run, which callers must handle.
    if (count < 1 || count > WaveformGenerator::kMaxCount) return {};
    const auto random = WaveformGenerator::randomNumberArrayOfSize(count, seed);
    std::vector<float> smoothed;
    smoothed.reserve(random.size());
    float previous = 0;
    for (float r : random) {
        previous = static_cast<float>((static_cast<double>(r) + shape.offset) + previous / shape.divisor);
        smoothed.push_back(previous);
    }
    return WaveformGenerator::normalizedArray(smoothed, shape.maximum);
}

}  // namespace

std::vector<float> WaveformGenerator::randomNumberArrayOfSize(std::int64_t count, std::int32_t seed) {
    std::vector<float> out;
    if (count < 1) return out;
    out.reserve(static_cast<std::size_t>(count));
    std::uint32_t x = static_cast<std::uint32_t>(seed);
    for (std::int64_t i = 0; i < count; ++i) {
        // Just the low 16 bits are kept, so seeds 65536 apart give the same run; seed 0 starts
        // with 12345 / 65535, about 0.19.
        x = (x * 1103515245u + 12345u) & 0xFFFFu;
        out.push_back(static_cast<float>(x) / 65535.0f);
    }
    return out;
}

std::vector<float> WaveformGenerator::normalizedArray(const std::vector<float>& values, float maxAmplitude) {
    float largest = 0;
    for (float v : values)
        if (v > largest) largest = v;
    // Nothing above 0 to scale by.
    if (!(largest > 0)) return values;
    std::vector<float> out;
    out.reserve(values.size());
    for (float v : values) out.push_back(v / largest * maxAmplitude);
    return out;
}

std::vector<float> WaveformGenerator::musicAmplitudes(std::int64_t count, std::int32_t seed) {
    return amplitudes(count, seed, kMusic);
}

std::vector<float> WaveformGenerator::speechAmplitudes(std::int64_t count, std::int32_t seed) {
    return amplitudes(std::max<std::int64_t>(count, 0), seed, kSpeech);
}

}  // namespace radio
