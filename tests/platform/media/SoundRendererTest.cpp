// What the renderers rest on, without playing: the choice of renderer and
// the reading of MPEG audio frames that the renderer hands its decoder.
#include "media/AudioOutput.h"
#include "media/MpegAudioFrames.h"
#include "media/Player.h"

#include "fixtures/ToneMp3.h"

#include "base/LaunchSettings.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

namespace {

using media::AudioOutput;
using media::MpegAudioFrames;
using radio::fixtures::ToneMp3;

class SoundRendererTest : public radio::test::RadioTest {};

// Each row sets or clears the setting and then asks for both the renderer and its description, so
// both have to follow the setting as it stands at the call and not an answer kept from an earlier
// row. A word that names no renderer, such as loud, ends in the model too, but its line quotes the
// word.
TEST_F(SoundRendererTest, TheLaunchSettingChoosesTheRendererAndTestsKeepTheModel) {
    struct Case {
        const char* name;  // the setting; "" for none
        AudioOutput::Renderer renderer;
        const char* line;
    };
    radio::test::forEachRow(
        {
            Case{"", AudioOutput::Renderer::Model, "Audio: model (the model on the virtual clock)"},
            Case{"model", AudioOutput::Renderer::Model, "Audio: model (as chosen with audio=model)"},
            Case{"silent", AudioOutput::Renderer::Silent, "Audio: silent (as chosen with audio=silent)"},
            Case{"system", AudioOutput::Renderer::System, "Audio: system (as chosen with audio=system)"},
            Case{"loud", AudioOutput::Renderer::Model,
                 "Audio: model (\"loud\" is not system, silent or model; the model on the virtual clock)"},
        },
        [](const Case& c) {
            if (*c.name)
                base::LaunchSettings::set("audio", c.name);
            else
                base::LaunchSettings::unset("audio");
            EXPECT_EQ(AudioOutput::renderer(), c.renderer);
            EXPECT_EQ(AudioOutput::rendererDescription(), c.line);
        });
}

// What this machine has decides between the two outcomes, so the test accepts either and only
// requires the description to match the renderer found.
TEST_F(SoundRendererTest, OnTheRealClockTheDefaultIsTheSoundDeviceOrElseSilent) {
    base::RunLoop::main().useRealClock();
    auto renderer = AudioOutput::renderer();
    // This has to stop the test: the comparison below takes whatever is not System for Silent, so
    // Model would be reported as a wrong description.
    ASSERT_NE(renderer, AudioOutput::Renderer::Model);
    EXPECT_EQ(AudioOutput::rendererDescription(), renderer == AudioOutput::Renderer::System
                                                      ? "Audio: system (the default sound device)"
                                                      : "Audio: silent (no sound device here: decoded and timed, not heard)");
}

TEST_F(SoundRendererTest, TheRendererIsFoundOnAWorkerAndItsLineComesOnTheMainLoop) {
    std::vector<std::string> lines;
    auto record = [&lines](const std::string& line) { lines.push_back(line); };
    base::LaunchSettings::set("audio", "model");
    EXPECT_TRUE(AudioOutput::isRendererKnown());
    AudioOutput::findRenderer(record);
    EXPECT_EQ(lines, std::vector<std::string>{"Audio: model (as chosen with audio=model)"}) << "at once";

    // On the real clock GStreamer and the device are asked off the main
    // loop; the line is the one the renderer's description gives.
    base::LaunchSettings::unset("audio");
    // A renderer found through the setting must not count as the answer for the default. After the
    // setting is gone and the clock has changed, the choice is unknown again until it is looked
    // for.
    base::RunLoop::main().useRealClock();
    lines.clear();
    EXPECT_FALSE(AudioOutput::isRendererKnown());
    AudioOutput::findRenderer(record);
    EXPECT_TRUE(lines.empty()) << "not before the main loop runs";
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return !lines.empty(); }, 30));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], AudioOutput::rendererDescription());
    EXPECT_NE(AudioOutput::renderer(), AudioOutput::Renderer::Model);
}

TEST_F(SoundRendererTest, FramesAreReadWholeAfterATagAndUpToWhatCannotBeDecoded) {
    const ToneMp3::Voice voice{9, {0}};
    std::string segment = ToneMp3::segment(64, voice, 0, 30);  // a tag, then 30 frames of 288 bytes
    std::size_t tag = MpegAudioFrames::id3TagSize(segment);
    ASSERT_EQ(tag, ToneMp3::timestampTag(0).size());

    auto run = MpegAudioFrames::frames(segment, tag);
    EXPECT_EQ(run.begin, tag);
    EXPECT_EQ(run.end, segment.size());
    EXPECT_EQ(run.frames, 30);
    // The numbers hang together: a frame of 1152 samples at 32000 Hz lasts 0.036 s, and at 64000
    // bit/s that is 2304 bits, the 288 bytes used throughout this test.
    EXPECT_EQ(run.sampleRate, 32000);
    EXPECT_EQ(run.bitrate, 64000);
    EXPECT_DOUBLE_EQ(run.seconds(), 30 * ToneMp3::kFrameSeconds);
    // Skipping gives an offset into the whole segment, tag included: four frames lie 1152 bytes
    // after the tag. Asking for more frames than the run has stops at its end.
    EXPECT_EQ(MpegAudioFrames::skip(segment, run, 4), tag + 4 * 288);
    EXPECT_EQ(MpegAudioFrames::skip(segment, run, 99), run.end);

    // A range that begins inside a frame and cuts the last one short: the
    // whole frames between.
    std::string cut = segment.substr(tag + 100, 10 * 288);
    // The cut starts 100 bytes into a frame, so 188 bytes pass before the next one begins. Of its
    // 2880 bytes 2692 are then left: nine whole frames (2592 bytes) and 100 bytes of a tenth,
    // which is not counted.
    auto inner = MpegAudioFrames::frames(cut);
    EXPECT_EQ(inner.begin, 288u - 100u);
    EXPECT_EQ(inner.frames, 9);
    EXPECT_EQ(inner.end, inner.begin + 9 * 288);

    // Frames stop at garbage; bytes without frames give none.
    std::string spoilt = segment.substr(tag, 5 * 288) + std::string(500, 'x') + segment.substr(tag, 288);
    // Leading bytes are passed over to find the first frame, but a run that has begun does not
    // resume after a gap: the good frame behind the 500 bytes stays out of the count.
    EXPECT_EQ(MpegAudioFrames::frames(spoilt).frames, 5);
    // Bytes of 0xFF match the frame sync wherever one looks, yet all ones is no valid bitrate or
    // sample rate, so the sync alone must not make a frame.
    EXPECT_TRUE(MpegAudioFrames::frames(std::string(4000, '\xFF')).empty());
    EXPECT_TRUE(MpegAudioFrames::frames("").empty());
    // A syncsafe size keeps the top bit of each of its four bytes clear, and here the first is
    // 0x80. The length 10 is given because the literal holds zero bytes, at which the string would
    // otherwise end.
    EXPECT_EQ(MpegAudioFrames::id3TagSize(std::string("ID3\x04\x00\x00\x80\x00\x00\x00", 10)), 0u)
        << "not a syncsafe size";
}

}  // namespace
