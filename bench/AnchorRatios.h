#pragma once

// A console report that ends with each figure as a multiple of its anchor:
// a benchmark named "<name>Anchor" is the anchor of the one named <name>
// (with the same arguments after a slash). With repetitions the medians are
// compared, else the single runs; in real time and, where the work is all
// on the benchmark's own thread, in processor time, which a busy machine
// disturbs less. (--benchmark_repetitions=11
// --benchmark_enable_random_interleaving=true spreads the noise evenly.)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class AnchorRatios : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = run.run_name.str();
            Figure& f = figures_[name];
            if (median || !f.median) {
                f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                f.cpuSeconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                f.median = median;
                if (std::find(order_.begin(), order_.end(), name) == order_.end()) order_.push_back(name);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        bool first = true;
        for (const std::string& name : order_) {
            const std::string anchor = anchorOf(name);
            auto a = figures_.find(anchor);
            if (anchor.empty() || a == figures_.end() || a->second.seconds <= 0) continue;
            if (first) std::printf("\n%-46s %9s %9s  %s\n", "Beside the anchors:", "real", "processor", "anchor");
            first = false;
            const Figure& f = figures_[name];
            // A benchmark timed in real time does its work elsewhere (another process).
            const bool ownThread = name.find("/real_time") == std::string::npos && a->second.cpuSeconds > 0;
            char cpu[32] = "-";
            if (ownThread) std::snprintf(cpu, sizeof cpu, "%.2fx", f.cpuSeconds / a->second.cpuSeconds);
            std::printf("  %-44s %8.2fx %9s  %s\n", name.c_str(), f.seconds / a->second.seconds, cpu, anchor.c_str());
        }
        std::fflush(stdout);
    }

private:
    struct Figure {
        double seconds = 0;
        double cpuSeconds = 0;
        bool median = false;
    };
    // "Name/arg" has the anchor "NameAnchor/arg".
    static std::string anchorOf(const std::string& name) {
        const auto slash = name.find('/');
        const std::string base = name.substr(0, slash);
        if (base.size() >= 6 && base.compare(base.size() - 6, 6, "Anchor") == 0) return {};
        return base + "Anchor" + (slash == std::string::npos ? "" : name.substr(slash));
    }
    std::map<std::string, Figure> figures_;
    std::vector<std::string> order_;
};

// The usual main, with that report on the console.
inline int runWithAnchorRatios(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    AnchorRatios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
