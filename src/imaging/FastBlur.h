#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "BlurParts.h"
#include "VectorInstructions.h"

class QImage;

// A blur kernel whose float weights are all integers times 2^-shift. For such kernels the
// one-pixel-at-a-time blur's double sums never round, so its truncated result is exactly
// min(255, (sum of weight * byte) >> shift) computed in integers, in any order.
struct IntegerKernel {
  int halfWidth = 0;
  int shift = 0;
  std::vector<std::uint32_t> weights;  // offsets 0..halfWidth; the kernel is symmetric
  // Taps 0 and 1, 2 and 3, ... with each weight split into its bits from lowBits up and those
  // below, each pair of parts packed into 32 bits (the odd last tap paired with a zero weight),
  // for the vector paths.
  int lowBits = 0;
  std::vector<std::int32_t> pairHigh;
  std::vector<std::int32_t> pairLow;
};

// Nothing when the kernel does not meet those conditions (asymmetric, too fine, too coarse),
// so the caller falls back to the one-pixel-at-a-time blur.
std::optional<IntegerKernel> MakeIntegerKernel(const BlurKernel& kernel);

// Rows, then columns, with repeated edges, on the calling thread alone, from the top row down,
// telling each finished row, so that another thread can take the rows while the rest is blurred.
// Identical bytes to the one-pixel-at-a-time blur, with every instruction set.
void FastGaussianBlurInOrder(QImage& bitmap, const IntegerKernel& kernel,
                             const RowsWanted& wanted, const RowsDone& done,
                             VectorInstructions use = BestVectorInstructions());
