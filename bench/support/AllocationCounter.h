#pragma once

#include <cstddef>
#include <cstdint>

namespace bench_support {

/// Counts global operator new calls in the benchmark executable (all threads).
uint64_t AllocationCount();

/// Counts allocations between construction and Count().
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    uint64_t Count() const { return AllocationCount() - _start; }

private:
    uint64_t _start;
};

} // namespace bench_support
