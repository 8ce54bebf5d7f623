#pragma once

#include <cstdint>
#include <functional>

class QImage;

// A one-dimensional Gaussian kernel of single-precision weights for offsets -100..100, cut
// where the weight of its tails reaches half a level of a 0..255 channel.
struct BlurKernel {
  std::uint8_t halfWidth = 1;
  float weights[201] = {};

  float Weight(int offset) const { return weights[offset + 100]; }
};

struct BlurPixel {
  std::uint8_t blue, green, red;
};

void MakeBlurKernel(BlurKernel& kernel, double radius, double largest, double granularity);
int ClampIndex(int low, int high, int value);
std::uint8_t ClampToByte(double x);
// Replaces the line by its filtered values, all computed from the line as it was.
void BlurLine(BlurPixel* line, int n, const BlurKernel& kernel, BlurPixel* work);

// Blurs a 24-bit picture (QImage::Format_BGR888) in place: every row, then every column, with the
// edge pixels repeated; each pass truncates. Any other format raises "GBlur only works for
// 24-bit bitmaps" and leaves the picture untouched.
void GaussianBlur(QImage& bitmap, double radius);
// Told before a row is first read that the rows [0, rows) are wanted, so that they can be
// filled in while the blur goes on.
using RowsWanted = std::function<void(int rows)>;
// Told after each row that the rows [0, rows) are final: blurred, and never read again by the
// blur.
using RowsDone = std::function<void(int rows)>;
// The same on the calling thread alone, from the top row down, telling the rows it wants and
// those it has finished.
void GaussianBlurInOrder(QImage& bitmap, double radius, const RowsWanted& rowsWanted,
                         const RowsDone& rowsDone);

// The same blur computed exactly as described, one pixel at a time: the reference that the fast
// blur must match byte for byte.
void GaussianBlurReference(QImage& bitmap, double radius);
