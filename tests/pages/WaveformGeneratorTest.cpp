/*
 * Checks how the waveform of a player bar is made: seeded amplitudes, the runs of speech and music
 * they are drawn for, the layer of bars and markers built from them, and finally its pixels. The
 * fixture makes live elements timed against the current live stream time and reads a finished
 * layer back as short strings of letters. Channel, start index and bar width live in the shared
 * PlayerContainer, which the generators consult, so a test sets them before the call that depends
 * on them. A last test covers which scrub bar view is handed out as the exposed one.
 */
#include "pages/players/ChannelScrubBarView.h"
#include "pages/players/WaveformGenerator.h"
#include "pages/players/WaveformLayerGenerator.h"
#include "pages/players/WaveformPartData.h"

#include "playback/PlayerContainer.h"

#include "core/ChannelDO.h"
#include "core/LiveElementDO.h"
#include "core/MediaElementDO.h"
#include "core/RuntimeSettings.h"
#include "core/YoxTools.h"

#include "support/RadioTest.h"

#include "gfx/ImageContext.h"
#include "ui/Layer.h"
#include "ui/ShapeLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace radio {
namespace {

class WaveformGeneratorTest : public test::RadioTest {
protected:
    // Writes milliseconds since 1970 with a fixed offset as text, so 1.5 s becomes
    // /Date(1500+0100)/. The cast drops fractions of a millisecond, and the offset is not added to
    // the number.
    static std::string jsonDate(base::Date date) {
        char text[64];
        std::snprintf(text, sizeof text, "/Date(%lld+0100)/",
                      static_cast<long long>(date.timeIntervalSince1970() * 1000));
        return text;
    }
    // A live element from `from` seconds after the live buffer's start.
    static std::shared_ptr<LiveElementDO> element(double from, int seconds, bool music) {
        // The buffer's start is the live time less the default buffer length, so `from` = 0 lies
        // exactly at its old end and larger values move towards now.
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
    // Needs a non-empty vector: max_element returns end() for an empty one, which must not be
    // dereferenced.
    static float largest(const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); }

    // The bars of a layer (its shape sublayers) and its markers (the rest).
    static std::vector<ui::ShapeLayer*> bars(const ui::Layer& layer) {
        // The pointers belong to the layer and hold just as long as it keeps its sublayers;
        // callers that look into the bars keep the layer in a variable.
        std::vector<ui::ShapeLayer*> out;
        for (const auto& sub : layer.sublayers())
            if (auto* bar = dynamic_cast<ui::ShapeLayer*>(sub.get())) out.push_back(bar);
        return out;
    }
    static std::vector<ui::Layer*> markers(const ui::Layer& layer) {
        std::vector<ui::Layer*> out;
        for (const auto& sub : layer.sublayers())
            if (!dynamic_cast<ui::ShapeLayer*>(sub.get())) out.push_back(sub.get());
        return out;
    }
    // "w" for a white bar, "g" for a grey one.
    static std::string colours(const ui::Layer& layer) {
        // Letters follow the order of the sublayers, so position i in the string is bar i. Each
        // bar must have a stroke colour, since it is dereferenced; a colour that is neither of the
        // two shows as "?".
        std::string out;
        for (auto* bar : bars(layer))
            out += *bar->strokeColor() == WaveformLayerGenerator::bufferedColor()   ? "w"
                   : *bar->strokeColor() == WaveformLayerGenerator::unplayedColor() ? "g"
                                                                                    : "?";
        return out;
    }
    static std::string markerKinds(const ui::Layer& layer) {
        std::string out;
        for (auto* marker : markers(layer)) {
            // The kind is told from the name of the marker's image. A marker without contents gets
            // an empty name and so comes out as "?".
            const auto& source = marker->contents() ? marker->contents()->source() : std::string();
            out += source.find("onStart") != std::string::npos ? "P" : source.find("icon_dot_") != std::string::npos ? "m" : "?";
        }
        return out;
    }
    // A live element starting that many seconds after the live bar's left end.
    static std::shared_ptr<LiveElementDO> onBar(double from, std::optional<std::string> programTitle) {
        // The left end is taken as 600 s before the live time, which fits a channel bar width of
        // 600; with another width the offsets would not match the bar.
        const base::Date start = YoxTools::liveStreamNow().addingTimeInterval(-600 + from);
        base::Dictionary d{{"title", "x"}, {"startTime", jsonDate(start)}, {"duration", "PT60S"}, {"type", "Music"}};
        // Without a title the key is left out altogether, which is how an element with no
        // programme title is made.
        if (programTitle) d.emplace("programTitle", *programTitle);
        return LiveElementDO::createFromDictionary(base::Value(std::move(d)));
    }
};

TEST_F(WaveformGeneratorTest, TheSeededRunIsTheSameForTheSameCountAndSeedAndReachesItsMaximum) {
    auto r = WaveformGenerator::randomNumberArrayOfSize(3, 0);
    ASSERT_EQ(r.size(), 3u);
    std::uint32_t x = 0;
    for (float value : r) {
        // The expected sequence is worked out here independently. Unsigned arithmetic wraps and
        // the mask keeps 16 bits, so from seed 0 the states run 12345, 5758 and so on, and each
        // quotient lies between 0 and 1.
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
        // The peaks are compared exactly: music reaches 1 and speech half of that, whatever the
        // seed.
        EXPECT_EQ(largest(music), 1.0f);
        EXPECT_EQ(largest(speech), 0.5f);
        EXPECT_GT(*std::min_element(speech.begin(), speech.end()), 0.0f);
    }
}

TEST_F(WaveformGeneratorTest, CountsAreCappedByTheLimitAndTheLoadedChannelsSpan) {
    EXPECT_EQ(WaveformGenerator::musicAmplitudes(10000, 1).size(), 10000u);
    // One above the limit gives an empty result, not one cut down to 10000, and a negative count
    // is answered the same way.
    EXPECT_TRUE(WaveformGenerator::musicAmplitudes(10001, 1).empty());
    EXPECT_TRUE(WaveformGenerator::speechAmplitudes(-5, 1).empty());

    auto& container = PlayerContainer::shared();
    // From here a channel is loaded and its start index caps the count: 600 s at ten seconds a bar
    // allow 60, so 100 is cut to 60 while 20 passes unchanged. The calls above must come first, as
    // 10000 would be cut too.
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
    // The division truncates towards zero: 9 s give no bar, and -15 s give -1 where rounding down
    // would give -2.
    for (const Case& c : {Case{9, 0}, Case{10, 1}, Case{600, 60}, Case{-15, -1}})
        EXPECT_EQ(WaveformLayerGenerator::numberOfWaveformsForDuration(c.seconds), c.bars) << c.seconds;

    // Speech only.
    auto runs = WaveformLayerGenerator::mediaTypeArrayWithDuration(600, {element(100, 60, false)});
    // Time covered by no element counts as speech, so the element from 100 to 160 s melts into its
    // surroundings and leaves a single run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]->numWaveForms(), 60);
    EXPECT_FALSE(runs[0]->isMusic());

    // One music item in the middle of the first 600 s of the live buffer.
    runs = WaveformLayerGenerator::mediaTypeArrayWithDuration(600, {element(200, 100, true), element(0, 600, false)});
    // Music from 200 to 300 s splits the buffer into speech, music, speech, although the programme
    // spans all 600 s. The runs together must still fill 60 bars, with none lost or doubled at the
    // joins.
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
    // The bar width of 600 set above gives 60 bars in one speech run, hence 60 both as count and
    // as seed.
    EXPECT_EQ(parts, WaveformGenerator::speechAmplitudes(60, 60));
    EXPECT_TRUE(WaveformLayerGenerator::waveFormsForLiveElements({}).empty());
}

TEST_F(WaveformGeneratorTest, BarsAreGreyBeforeThePlayHeadWhiteOverTheBufferAndGreyBeyond) {
    const auto amplitudes = WaveformGenerator::musicAmplitudes(20, 3);
    auto layer = WaveformLayerGenerator::layerWithWaveformArray(amplitudes, 30, 100, 50);
    // At ten seconds a bar, the play head at 100 s leaves 10 grey bars, 50 s of buffer make the
    // next 5 white, and the remaining 5 are grey.
    EXPECT_EQ(colours(*layer), "gggggggggg" "wwwww" "ggggg");
    // Bars stand 2 points apart, so 20 of them make a width of 40.
    EXPECT_EQ(layer->frame(), gfx::Rect(0, 0, 40, 30));
    const auto lines = bars(*layer);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = lines[i]->path()->elements();
        ASSERT_EQ(e.size(), 2u);
        // A bar reaches equally far up and down from the centre line y = 20: at height 30 an
        // amplitude of 1 gives h = 15, a line from 35 to 5.
        const double h = amplitudes[i] * 30 * 0.5;
        EXPECT_FLOAT_EQ(e[0].p.x, 2.0f * i);
        EXPECT_FLOAT_EQ(e[0].p.y, 20 + h);
        EXPECT_FLOAT_EQ(e[1].p.y, 20 - h);
        EXPECT_FALSE(lines[i]->fillColor());
        EXPECT_EQ(lines[i]->lineWidth(), 1.0);
    }
    // Left without a play head and buffer, the bars are all white.
    EXPECT_EQ(colours(*WaveformLayerGenerator::layerWithWaveformArray(amplitudes, 30)), std::string(20, 'w'));

    // No amplitudes: a speech run as long as the live bar; one the
    // generator refuses gives the half sine, in a layer of no width.
    auto& container = PlayerContainer::shared();
    container->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox2"}}));
    container->setChannelStartIndex(600);
    EXPECT_EQ(bars(*WaveformLayerGenerator::layerWithWaveformArray({}, 30, 0, 0)).size(), 60u);
    // 150000 s would be 15000 bars, above the generator's limit of 10000, which is what brings on
    // the fallback.
    container->setChannelStartIndex(150000);
    layer = WaveformLayerGenerator::layerWithWaveformArray({}, 30, 0, 0);
    const auto sine = bars(*layer);
    ASSERT_EQ(sine.size(), 15000u);
    EXPECT_EQ(layer->frame().width(), 0);
    for (std::size_t i : {0u, 1u, 7u, 15u, 16u}) {
        // The half sine repeats after 15 bars in steps of 12 degrees: bar 7 stands at 84 degrees,
        // near the top with y about 27.46, and bar 15 is back at 0 with y = 20.
        const double a = 0.5 * std::sin(((i % 15) * 12) * M_PI / 180);
        EXPECT_NEAR(sine[i]->path()->elements()[0].p.y, 20 + a * 15, 1e-4) << i;
    }

    // A start index that is not a number draws no bars rather than converting it.
    container->setChannelStartIndex(std::nan(""));
    layer = WaveformLayerGenerator::layerForPlayQueueWithPlayHeadAtNegativeSeconds(100, 50);
    EXPECT_TRUE(bars(*layer).empty());
    container->setChannelStartIndex(600);
    layer = WaveformLayerGenerator::layerForPlayQueueWithPlayHeadAtNegativeSeconds(300, 100);
    // 600 - 300 + 15 = 315 s lie before the play head, which makes 31 whole bars; 100 s of buffer
    // make 10, and 19 are left of the 60.
    EXPECT_EQ(colours(*layer), std::string(31, 'g') + std::string(10, 'w') + std::string(19, 'g'))
        << "the play head 300 s behind the live edge, 15 s in hand";
}

TEST_F(WaveformGeneratorTest, MarkersStandAtTheirSecondsOnTheBarsTimeScale) {
    auto& container = PlayerContainer::shared();
    container->setChannelBarWidth(600);
    auto layer = ui::Layer::make();
    layer->setFrame(gfx::Rect(0, 0, 120, 30));
    // The element at 10 s gets no marker and its title does not count as seen either, so the one
    // at 100 s with the same title still starts a programme, while the one at 200 s is an ordinary
    // item.
    WaveformLayerGenerator::addMarkersForLiveElements({onBar(10, "Morgen"), onBar(100, "Morgen"), onBar(200, "Morgen"),
                                                       onBar(300, std::nullopt), onBar(400, "Kveld"), onBar(620, "Kveld")},
                                                      *layer);
    EXPECT_EQ(markerKinds(*layer), "PmPP") << "too early and too late get none; a new title or none starts a programme";
    std::vector<gfx::Point> at;
    for (auto* marker : markers(*layer)) at.push_back(marker->position());
    // Whole seconds are taken 15 s early and given back: 0.2 points a second.
    EXPECT_EQ(at, (std::vector<gfx::Point>{{20, 20}, {40, 20}, {60, 20}, {80, 20}}));

    auto element = MediaElementDO::createFromDictionary(base::Dictionary{
        {"id", "p1"},
        {"duration", "PT1H"},
        {"shortIndexPoints", base::Array{base::Dictionary{{"startPoint", "PT10M"}}, base::Dictionary{{"startPoint", "PT30M"}},
                                         base::Dictionary{{"title", "no start"}}}}});
    layer = WaveformLayerGenerator::layerForMediaElement(element, 0, 0, 0);
    EXPECT_EQ(bars(*layer).size(), 362u) << "an hour at a bar per 10 s, and two";
    // The record puts a point at the start before a late first one.
    ASSERT_EQ(markerKinds(*layer), "mmmm");
    EXPECT_EQ(markers(*layer)[0]->position(), (gfx::Point{0, 20}));
    // 10 minutes are 60 bars of 2 points, so x = 120; 30 minutes give 360 in the same way.
    EXPECT_EQ(markers(*layer)[1]->position(), (gfx::Point{120, 20}));
    EXPECT_EQ(markers(*layer)[2]->position(), (gfx::Point{360, 20}));
    EXPECT_EQ(markers(*layer)[3]->position(), (gfx::Point{0, 20})) << "no start: at 0";
    // A last argument above 0 takes the place of the record's hour: 1800 s make 180 bars, and the
    // two extra ones 182.
    EXPECT_EQ(bars(*WaveformLayerGenerator::layerForMediaElement(element, 0, 0, 1800)).size(), 182u)
        << "the playing item's own duration";
    const auto huge = MediaElementDO::createFromDictionary(base::Dictionary{{"id", "p2"}, {"duration", "PT99999999999H"}});
    // With the duration counted as none, just the two extra bars remain.
    EXPECT_EQ(bars(*WaveformLayerGenerator::layerForMediaElement(huge, 0, 0, 0)).size(), 2u)
        << "a duration beyond whole seconds counts as none";
}

TEST_F(WaveformGeneratorTest, TheDrawnWaveformsPixels) {
    const std::vector<float> amplitudes{1.0f, 0.5f, 1.0f, 0.2f, 1.0f, 1.0f};
    auto layer = WaveformLayerGenerator::layerWithWaveformArray(amplitudes, 30, 20, 20);  // bars 2 and 3 white
    // 50 s are 5 bars of 2 points each, which puts the dot right on top of bar 5.
    WaveformLayerGenerator::addMarkerToLayer(*layer, 50);                                  // at x = 10
    // At scale 2 the 12 by 40 points become 24 by 80 pixels, so the centre line y = 20 is pixel
    // row 40.
    gfx::ImageContext context({12, 40}, false, 2);
    layer->renderInContext(context);
    const auto image = context.image();
    const gfx::Pixel white{255, 255, 255, 255};
    const gfx::Pixel clear{0, 0, 0, 0};
    // A 1-point stroke at x = 2i covers pixel columns 4i - 1 and 4i.
    const gfx::Pixel grey = image->pixelAt(0, 40);
    EXPECT_EQ(image->pixelAt(4, 40), grey) << "bar 1, played";
    // The tolerance leaves room for rounding to whole channel values: 0.7 of 255 is 178.5 and 0.8
    // is 204.
    EXPECT_NEAR(grey.r, 0.7 * 255, 1.5);
    EXPECT_NEAR(grey.a, 0.8 * 255, 1.5);
    EXPECT_EQ(image->pixelAt(8, 40), white) << "bar 2, buffered";
    EXPECT_EQ(image->pixelAt(12, 40), white) << "bar 3, buffered";
    EXPECT_EQ(image->pixelAt(2, 40), clear) << "between bars";
    // Bar 0 reaches from y = 5 to 35, bar 1 (half) from 12.5 to 27.5.
    EXPECT_EQ(image->pixelAt(0, 11).a, grey.a);
    // Row 9 ends at y = 5, just above bar 0, while row 11 begins inside it at 5.5.
    EXPECT_EQ(image->pixelAt(0, 9), clear);
    EXPECT_EQ(image->pixelAt(4, 30).a, grey.a);
    EXPECT_EQ(image->pixelAt(4, 22), clear);
    // An amplitude of 0.2 spans only y = 17 to 23, and row 28 is at y = 14.
    EXPECT_EQ(image->pixelAt(12, 28), clear) << "bar 3 is short";
    EXPECT_EQ(image->pixelAt(20, 40), white) << "the marker's dot at 10, 20";
    // The stroke of bar 5 ends with column 20, so white in column 22 can come only from the dot.
    EXPECT_EQ(image->pixelAt(22, 40), white);
}

TEST_F(WaveformGeneratorTest, TheLatestScrubBarIsTheExposedOne) {
    // This holds only while no scrub bar has been exposed yet, so it has to come before the calls
    // that hand one over.
    EXPECT_FALSE(ChannelScrubBarView::exposeInstance(nullptr));
    auto first = ui::View::make<ChannelScrubBarView>(gfx::Rect(0, 0, 320, 40));
    auto second = ui::View::make<ChannelScrubBarView>(gfx::Rect(0, 0, 320, 40));
    // Handing over a view stores it and answers null, even when another was stored before; passing
    // null asks for the stored one.
    EXPECT_FALSE(ChannelScrubBarView::exposeInstance(first));
    EXPECT_EQ(ChannelScrubBarView::exposeInstance(nullptr), first);
    EXPECT_FALSE(ChannelScrubBarView::exposeInstance(second));
    EXPECT_EQ(ChannelScrubBarView::exposeInstance(nullptr), second);
}

}  // namespace
}  // namespace radio
