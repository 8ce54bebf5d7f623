#pragma once

// For the code written for each of the VectorInstructions: the intrinsics, and what a function
// for each set may use, exactly the features that BestVectorInstructions() checks for it.

// GCC 12's AVX-512 headers start some results from an undefined vector and then warn about it
// (GCC bug 105593, fixed in GCC 13).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include "VectorInstructions.h"

#define LORVEX_TARGET_AVX2 __attribute__((target("avx2,popcnt")))
#define LORVEX_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vnni")))
