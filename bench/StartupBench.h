#pragma once

// Stops the content service that the start-up benchmarks started, if any;
// the benchmark program calls it before it returns.
void stopStartupBenchService();
