#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench_support {

/// The bare-physics floors' own trigger bookkeeping: sorts and dedups this step's overlapping
/// pairs, counts the pairs in one step's list and not the other's (the enters and exits), and
/// keeps this step's list as the next step's previous one (`current` is left for reuse).
inline uint64_t PairChanges(std::vector<uint64_t>& current, std::vector<uint64_t>& previous) {
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    uint64_t changes = 0;
    size_t i = 0, j = 0;
    while (i < current.size() || j < previous.size()) {
        if (j == previous.size() || (i < current.size() && current[i] < previous[j])) {
            ++changes, ++i;
        } else if (i == current.size() || previous[j] < current[i]) {
            ++changes, ++j;
        } else {
            ++i, ++j;
        }
    }
    previous.swap(current);
    return changes;
}

} // namespace bench_support
