// The screen benchmarks, each figure printed at the end as a multiple of its
// anchor measured in the same run.
#include "AnchorRatios.h"

int main(int argc, char** argv) { return bench::runWithAnchorRatios(argc, argv); }
