// Replaces the global operator new of the benchmark program that links it, so that benchmarks
// can show a path allocates nothing.
#include "allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> allocations{0};

}  // namespace

void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}

namespace lumora::bench {

size_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

}  // namespace lumora::bench
