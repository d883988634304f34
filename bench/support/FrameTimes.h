#pragma once

#include <benchmark/benchmark.h>
#include <vector>

namespace bench_support {

/// Sorts the measured frame times (µs) and reports their median as median_frame_us and their 99th
/// percentile as p99_frame_us.
void ReportFrameTimes(benchmark::State& state, std::vector<double>& frameTimes);

} // namespace bench_support
