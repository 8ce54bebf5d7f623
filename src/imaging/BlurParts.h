#pragma once

#include <cstdint>
#include <functional>

// What the blur and its fast kernels share: the kernel, the edge rule and the row callbacks.

// A one-dimensional Gaussian kernel of single-precision weights for offsets -100..100, cut
// where the weight of its tails reaches half a level of a 0..255 channel.
struct BlurKernel {
  std::uint8_t halfWidth = 1;
  float weights[201] = {};

  float Weight(int offset) const { return weights[offset + 100]; }
};

// The edge pixels are repeated: an index outside [low, high] takes the nearest bound.
inline int ClampIndex(int low, int high, int value) {
  if (value > high)
    return high;
  if (value < low)
    return low;
  return value;
}

// Told before a row is first read that the rows [0, rows) are wanted, so that they can be
// filled in while the blur goes on.
using RowsWanted = std::function<void(int rows)>;
// Told after each row that the rows [0, rows) are final: blurred, and never read again by the
// blur.
using RowsDone = std::function<void(int rows)>;
