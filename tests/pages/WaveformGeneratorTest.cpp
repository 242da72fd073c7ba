#include "pages/players/ChannelScrubBarView.h"
#include "pages/players/WaveformGenerator.h"
#include "pages/players/WaveformLayerGenerator.h"
#include "pages/players/WaveformPartData.h"

#include "playback/PlayerContainer.h"

#include "core/ChannelDO.h"
#include "core/LiveElementDO.h"
#include "core/RuntimeSettings.h"
#include "core/YoxTools.h"

#include "support/RadioTest.h"

#include <algorithm>
#include <cstdio>

namespace radio {
namespace {

class WaveformGeneratorTest : public test::RadioTest {
protected:
    static std::string jsonDate(base::Date date) {
        char text[64];
        std::snprintf(text, sizeof text, "/Date(%lld+0100)/",
                      static_cast<long long>(date.timeIntervalSince1970() * 1000));
        return text;
    }
    // A live element from `from` seconds after the live buffer's start.
    static std::shared_ptr<LiveElementDO> element(double from, int seconds, bool music) {
        const base::Date start = YoxTools::liveStreamNow()
                                     .addingTimeInterval(-RuntimeSettings::defaultLiveBufferDuration())
                                     .addingTimeInterval(from);
        char duration[32];
        std::snprintf(duration, sizeof duration, "PT%dS", seconds);
        return LiveElementDO::createFromDictionary(base::Dictionary{{"title", "x"},
                                                                    {"channelId", "yox2"},
                                                                    {"startTime", jsonDate(start)},
                                                                    {"duration", duration},
                                                                    {"type", music ? "Music" : "Program"}});
    }
    static float largest(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }
};

TEST_F(WaveformGeneratorTest, TheSeededRunIsTheSameForTheSameCountAndSeedAndReachesItsMaximum) {
    auto r = WaveformGenerator::randomNumberArrayOfSize(3, 0);
    ASSERT_EQ(r.size(), 3u);
    std::uint32_t x = 0;
    for (float value : r) {
        x = (x * 1103515245u + 12345u) & 0xFFFFu;
        EXPECT_EQ(value, static_cast<float>(x) / 65535.0f);
    }
    EXPECT_EQ(r.front(), 12345.0f / 65535.0f);
    EXPECT_TRUE(WaveformGenerator::randomNumberArrayOfSize(0, 7).empty());

    for (std::int32_t seed : {0, 17, 999}) {
        SCOPED_TRACE(seed);
        auto music = WaveformGenerator::musicAmplitudes(200, seed);
        auto speech = WaveformGenerator::speechAmplitudes(200, seed);
        EXPECT_EQ(music, WaveformGenerator::musicAmplitudes(200, seed));
        EXPECT_EQ(speech, WaveformGenerator::speechAmplitudes(200, seed));
        EXPECT_EQ(largest(music), 1.0f);
        EXPECT_EQ(largest(speech), 0.5f);
        EXPECT_GT(*std::min_element(speech.begin(), speech.end()), 0.0f);
    }
}

TEST_F(WaveformGeneratorTest, CountsAreCappedByTheLimitAndTheLoadedChannelsSpan) {
    EXPECT_EQ(WaveformGenerator::musicAmplitudes(10000, 1).size(), 10000u);
    EXPECT_TRUE(WaveformGenerator::musicAmplitudes(10001, 1).empty());
    EXPECT_TRUE(WaveformGenerator::speechAmplitudes(-5, 1).empty());

    auto& container = PlayerContainer::shared();
    container->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox2"}}));
    container->setChannelStartIndex(600);
    EXPECT_EQ(WaveformGenerator::speechAmplitudes(100, 1).size(), 60u);
    EXPECT_EQ(WaveformGenerator::musicAmplitudes(20, 1).size(), 20u);
    container->setChannelStartIndex(0);
    EXPECT_TRUE(WaveformGenerator::musicAmplitudes(20, 1).empty()) << "no span taken yet";
}

TEST_F(WaveformGeneratorTest, ABarPerTenSecondsAndTheRunsOfALiveBuffer) {
    struct Case {
        std::int64_t seconds;
        std::int64_t bars;
    };
    for (const Case& c : {Case{9, 0}, Case{10, 1}, Case{600, 60}, Case{-15, -1}})
        EXPECT_EQ(WaveformLayerGenerator::numberOfWaveformsForDuration(c.seconds), c.bars) << c.seconds;

    // Speech only.
    auto runs = WaveformLayerGenerator::mediaTypeArrayWithDuration(600, {element(100, 60, false)});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->numWaveForms(), 60);
    EXPECT_FALSE(runs[0]->isMusic());

    // One music item in the middle of the first 600 s of the live buffer.
    runs = WaveformLayerGenerator::mediaTypeArrayWithDuration(600, {element(200, 100, true), element(0, 600, false)});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_FALSE(runs[0]->isMusic());
    EXPECT_TRUE(runs[1]->isMusic());
    EXPECT_FALSE(runs[2]->isMusic());
    std::int64_t total = 0;
    for (const auto& run : runs) total += run->numWaveForms();
    EXPECT_EQ(total, 60);

    // The element's start instant is outside it.
    auto e = element(0, 60, true);
    EXPECT_FALSE(WaveformLayerGenerator::liveElementIsPlayingAtTime(e, e->startTimeNSDate()));
    EXPECT_TRUE(WaveformLayerGenerator::liveElementIsPlayingAtTime(e, e->startTimeNSDate().addingTimeInterval(1)));

    // The whole bar: each run from its own generator, seeded by its length.
    PlayerContainer::shared()->setChannelBarWidth(600);
    auto parts = WaveformLayerGenerator::waveFormsForLiveElements({element(0, 600, false)});
    EXPECT_EQ(parts, WaveformGenerator::speechAmplitudes(60, 60));
    EXPECT_TRUE(WaveformLayerGenerator::waveFormsForLiveElements({}).empty());
}

TEST_F(WaveformGeneratorTest, TheLatestScrubBarIsTheExposedOne) {
    EXPECT_FALSE(ChannelScrubBarView::exposeInstance(nullptr));
    auto first = ui::View::make<ChannelScrubBarView>(gfx::Rect(0, 0, 320, 40));
    auto second = ui::View::make<ChannelScrubBarView>(gfx::Rect(0, 0, 320, 40));
    EXPECT_FALSE(ChannelScrubBarView::exposeInstance(first));
    EXPECT_EQ(ChannelScrubBarView::exposeInstance(nullptr), first);
    EXPECT_FALSE(ChannelScrubBarView::exposeInstance(second));
    EXPECT_EQ(ChannelScrubBarView::exposeInstance(nullptr), second);
}

}  // namespace
}  // namespace radio
