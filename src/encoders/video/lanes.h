#pragma once

namespace lumora {

// Eight values side by side, one per lane, through the compiler's vector extension: plain
// arithmetic works lane by lane and becomes vector instructions on any x86-64 (or other) target.
using DoubleLanes = double __attribute__((vector_size(8 * sizeof(double))));
using IntLanes = int __attribute__((vector_size(8 * sizeof(int))));

}  // namespace lumora
