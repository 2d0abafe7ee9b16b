// Vector types of eight lanes for the encoder's inner loops.
#pragma once

namespace lumora {

// Eight values side by side, one per lane, through the compiler's vector extension: plain
// arithmetic works lane by lane and becomes vector instructions on any x86-64 (or other) target.
using DoubleLanes = double __attribute__((vector_size(8 * sizeof(double))));
using FloatLanes = float __attribute__((vector_size(8 * sizeof(float))));
using IntLanes = int __attribute__((vector_size(8 * sizeof(int))));
using ShortLanes = short __attribute__((vector_size(8 * sizeof(short))));
using ByteLanes = signed char __attribute__((vector_size(8)));
// Four of them.
using QuadLanes = double __attribute__((vector_size(4 * sizeof(double))));
using IntQuad = int __attribute__((vector_size(4 * sizeof(int))));

}  // namespace lumora

// A function compiled twice, for processors with AVX2 and for any other, the one to run chosen
// once when the program loads: lanes of doubles and 32-bit products then take half the
// instructions. AVX2 alone brings no fused multiply-add, so both give the same results.
// A build instrumented for fuzzing compiles one version only: the loader runs the chooser while
// it relocates the library, before the coverage callbacks the chooser would call are reachable.
#if defined(LUMORA_FUZZ_COVERAGE)
#define LUMORA_LANE_FUNCTION
#else
#define LUMORA_LANE_FUNCTION __attribute__((target_clones("avx2", "default")))
#endif
