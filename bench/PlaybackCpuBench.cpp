// Processor time of playing a live channel for real: the player follows the
// live playlist, fetches its segments over HTTP from the content service
// (which runs in this process and is counted too), decodes them and renders
// them to the renderer chosen at launch (the system's sound device, or the
// silent sink where there is none), with a periodic time observer as the
// local player keeps one. The figure is processor seconds (all threads) per
// minute of playback; beside it stands its anchor, one core's time over the
// same wall time, and the share of that core used (the goal: below 2%).
//
//     build/bin/radio_playback_bench                      # one minute
//     build/bin/radio_playback_bench --playback_seconds=10
#include "media/AudioOutput.h"
#include "media/Player.h"

#include "fixtures/ContentService.h"

#include "base/RunLoop.h"
#include "base/Timer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

double playbackSeconds = 60;

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the application's main loop for the wall seconds.
void runFor(double seconds) {
    auto stop = base::Timer::singleShot(seconds, [] { base::RunLoop::main().stop(); });
    base::RunLoop::main().run();
}

void BM_LiveChannelPlayback(benchmark::State& state) {
    base::RunLoop::main().useRealClock();
    radio::fixtures::ContentServiceOptions options;
    options.apiKey = "bench";
    auto service = radio::fixtures::ContentService::start(options);
    if (!service.ok()) {
        state.SkipWithError(service.error()->description().c_str());
        return;
    }
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        auto asset = media::URLAsset::make(service.value()->url("/live/yox1/master.m3u8"));
        bool loaded = false;
        asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
        base::RunLoop::main().runUntil([&] { return loaded; }, 10);
        auto item = media::PlayerItem::make(asset);
        item->setCanUseNetworkResourcesForLiveStreamingWhilePaused(true);
        auto player = media::Player::make(item);
        int ticks = 0;
        player->addPeriodicTimeObserver(media::Time(2, 3), [&](media::Time) { ++ticks; });
        player->play();
        // Measured from the first sound on.
        double from = player->currentTime().seconds();
        for (int i = 0; i < 500 && player->currentTime().seconds() <= from; ++i)
            base::RunLoop::main().runUntil([] { return false; }, 0.02);
        double cpu0 = processorSeconds(), wall0 = wallSeconds();
        runFor(playbackSeconds);
        cpu += processorSeconds() - cpu0;
        wall += wallSeconds() - wall0;
        benchmark::DoNotOptimize(ticks);
        if (player->currentTime().seconds() < from + playbackSeconds / 2) state.SkipWithError("it did not play");
        player->pause();
    }
    service.value()->stop();
    double perMinute = wall > 0 ? cpu * 60 / wall : 0;
    state.counters["cpu_s_per_playback_min"] = perMinute;
    state.counters["anchor_one_core_s_per_min"] = 60;
    state.counters["share_of_one_core_%"] = perMinute / 60 * 100;
    std::printf("Renderer %s: %.3f s of processor time per minute of playback, beside one core's 60 s over the "
                "same minute: %.2f%% of one core (goal: below 2%%)\n",
                media::AudioOutput::nameOf(media::AudioOutput::renderer()).c_str(), perMinute, perMinute / 60 * 100);
}

}  // namespace

BENCHMARK(BM_LiveChannelPlayback)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    // Our own flag first; the rest is Google Benchmark's.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* flag = "--playback_seconds=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            playbackSeconds = std::max(1.0, std::atof(argv[i] + std::strlen(flag)));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
