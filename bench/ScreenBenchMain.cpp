// The screen benchmarks, each figure printed at the end as a multiple of its
// anchor measured in the same run.
#include "AnchorRatios.h"
#include "StartupBench.h"

int main(int argc, char** argv) {
    const int status = bench::runWithAnchorRatios(argc, argv);
    stopStartupBenchService();
    return status;
}
