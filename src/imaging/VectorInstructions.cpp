/*
 * Picks the widest vector set whose every needed feature the processor reports, on the first call
 * only; later calls return that cached choice.
 */
#include "VectorInstructions.h"

VectorInstructions BestVectorInstructions() {
  static const VectorInstructions best = [] {
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vnni"))
      return VectorInstructions::Avx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"))
      return VectorInstructions::Avx2;
    return VectorInstructions::Portable;
  }();
  return best;
}
