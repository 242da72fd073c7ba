// A played-duration write with 250 programmes in the history: the time the
// main thread spends in HistoryManager::updatePlayedDuration (the file is
// written by a worker meanwhile), beside a plain in-memory anchor timed in
// the same iterations: the same update on a vector of 250 plain entries,
// then the whole list written out to a text in memory, which is the least
// any write of the whole list must do before the disk.
#include "services/HistoryManager.h"

#include "base/FileSystem.h"
#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <string>
#include <vector>

namespace {

struct PlainEntry {
    std::string programId;
    float seconds = 0;
    float percent = 0;
};

std::string plainWrite(std::vector<PlainEntry>& entries, const std::string& id, float seconds, float percent) {
    for (auto& e : entries)
        if (e.programId == id) {
            e.seconds = seconds;
            e.percent = percent;
            break;
        }
    std::string out;
    out.reserve(entries.size() * 48);
    char number[32];
    for (auto& e : entries) {
        out += e.programId;
        for (float f : {e.seconds, e.percent}) {
            out += '\t';
            out.append(number, std::to_chars(number, number + sizeof number, f).ptr);
        }
        out += '\n';
    }
    return out;
}

void PlayedDurationWriteAt250(benchmark::State& state) {
    const std::string home = base::FileSystem::makeTemporaryDirectory("radio-bench-home");
    base::LaunchSettings::set("home", home);
    base::Shared::resetAll();
    base::RunLoop::main().useVirtualClock(base::Date(1796209200));

    std::vector<PlainEntry> plain;
    for (int i = 0; i < radio::HistoryManager::kPlayedDurationLimit; ++i) {
        const std::string id = "PROG" + std::to_string(100000 + i);
        radio::HistoryManager::updatePlayedDuration(float(i), 10, id);
        plain.push_back({id, float(i), 10});
    }
    base::UserDefaults::standard()->synchronize();

    double anchorSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        const std::string id = "PROG" + std::to_string(100000 + (round * 37) % 250);
        const float seconds = float(round % 3600);
        ++round;

        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        auto text = plainWrite(plain, id, seconds, 42);
        benchmark::DoNotOptimize(text);
        anchorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();

        radio::HistoryManager::updatePlayedDuration(seconds, 42, id);
    }
    // The file holds the last write once the store is done.
    base::Shared::resetAll();
    state.counters["anchor_us"] = anchorSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["x_anchor"] =
        benchmark::Counter(anchorSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    base::FileSystem::removeItem(home);
}

}  // namespace

BENCHMARK(PlayedDurationWriteAt250)->Unit(benchmark::kMicrosecond)->UseRealTime();
