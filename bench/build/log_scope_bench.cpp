// Plan nodes open a debug-log scope each time one is appended or copied: with logging off (the
// default), a scope must cost a few nanoseconds, allocate nothing and format nothing.
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "build/build_log.h"
#include "build/debug_dump_file.h"
#include "build/debug_log.h"

namespace lumora {
namespace {

// Reports the allocations per scope the loop made, which must stay 0.
void CountAllocations(benchmark::State& state, size_t before) {
    const size_t made = bench::AllocationCount() - before;
    state.counters["allocs/scope"] =
        benchmark::Counter(static_cast<double>(made) / static_cast<double>(state.iterations()));
}

// A node append as the plan writes it: a category scope, a test, and formatting only when on.
void BM_DebugLogScopeOff(benchmark::State& state) {
    const size_t before = bench::AllocationCount();
    int node = 0;
    for (auto _ : state) {
        DebugLog log('<');
        if (log.IsEnabled()) log.Stream() << "Appending New VOBUNode: " << node << '\n';
        benchmark::DoNotOptimize(++node);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DebugLogScopeOff);

void BM_DebugLogWriteOff(benchmark::State& state) {
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        DebugLog log('=', "Copying CCellNode\n");
        benchmark::ClobberMemory();
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DebugLogWriteOff);

void BM_DebugLogStreamOff(benchmark::State& state) {
    const size_t before = bench::AllocationCount();
    int node = 0;
    for (auto _ : state) {
        DebugLog log('>');
        log.Stream() << "Appending New CVNode: " << node << '\n';
        benchmark::DoNotOptimize(++node);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DebugLogStreamOff);

void BM_BuildLogScopeOff(benchmark::State& state) {
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        BuildLog log(kBuildLogWriter);
        benchmark::DoNotOptimize(log.IsEnabled());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_BuildLogScopeOff);

void BM_DebugDumpFileScopeOff(benchmark::State& state) {
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        DebugDumpFile dump(5, "After execution of GOPGrouping");
        benchmark::DoNotOptimize(dump.IsEnabled());
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DebugDumpFileScopeOff);

}  // namespace
}  // namespace lumora
