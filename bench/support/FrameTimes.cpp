#include "support/FrameTimes.h"

#include <algorithm>

namespace bench_support {

void ReportFrameTimes(benchmark::State& state, std::vector<double>& frameTimes) {
    if (frameTimes.empty()) {
        return; // nothing was measured (the run was skipped)
    }
    std::sort(frameTimes.begin(), frameTimes.end());
    state.counters["median_frame_us"] = frameTimes[frameTimes.size() / 2];
    state.counters["p99_frame_us"] = frameTimes[frameTimes.size() * 99 / 100];
}

} // namespace bench_support
