/*
 * Builds a normalised Gaussian kernel and blurs a 24-bit picture in place with it, rows then
 * columns. GaussianBlurInOrder takes FastBlur's integer path when MakeIntegerKernel accepts the
 * kernel; otherwise BlurStraightforward runs BlurLine, with double sums, over each row and then
 * over each column copied out into a contiguous line.
 */
#include "GaussianBlur.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "FastBlur.h"

void MakeBlurKernel(BlurKernel& kernel, double radius, double largest, double granularity) {
  // Weights for offsets -100..100 sit at index k + 100; with radius 2, offset 2 starts as
  // exp(-0.5).
  for (int k = -100; k <= 100; ++k) {
    const double t = k / radius;
    kernel.weights[k + 100] = static_cast<float>(std::exp(-t * t / 2));
  }
  double sum = 0;
  for (const float weight : kernel.weights)
    sum += weight;
  for (float& weight : kernel.weights)
    weight = static_cast<float>(weight / sum);

  int halfWidth = 100;
  double tail = 0;
  // With largest 255 and granularity 1 the limit is 1/510: outer pairs are dropped from offset 100
  // inward until their summed weight reaches it, the pair that reaches it included, and halfWidth
  // never goes below 1.
  const double limit = granularity / (2 * largest);
  while (tail < limit && halfWidth > 1) {
    tail += 2 * kernel.Weight(halfWidth);
    --halfWidth;
  }
  kernel.halfWidth = static_cast<std::uint8_t>(halfWidth);

  // Renormalises over the kept taps so that they sum to one again.
  sum = 0;
  for (int k = -halfWidth; k <= halfWidth; ++k)
    sum += kernel.Weight(k);
  for (int k = -halfWidth; k <= halfWidth; ++k)
    kernel.weights[k + 100] = static_cast<float>(kernel.Weight(k) / sum);
}

// Truncates toward zero: 254.9 gives 254, 300 gives 255.
std::uint8_t ClampToByte(double x) {
  if (x < 0)
    return 0;
  if (x >= 255)
    return 255;
  return static_cast<std::uint8_t>(x);
}

void BlurLine(BlurPixel* line, int n, const BlurKernel& kernel, BlurPixel* work) {
  const int halfWidth = kernel.halfWidth;
  for (int j = 0; j < n; ++j) {
    double blue = 0, green = 0, red = 0;
    for (int m = -halfWidth; m <= halfWidth; ++m) {
      // Offsets past either end repeat the edge pixel.
      const BlurPixel& p = line[ClampIndex(0, n - 1, j - m)];
      const double weight = kernel.Weight(m);
      blue += weight * p.blue;
      green += weight * p.green;
      red += weight * p.red;
    }
    work[j] = BlurPixel{ClampToByte(blue), ClampToByte(green), ClampToByte(red)};
  }
  std::copy(work, work + n, line);
}

namespace {

// The kernel for a picture that can be blurred; nothing for a picture without pixels (the toolkit
// keeps no format for it). Any other picture than a 24-bit one is an error.
std::optional<BlurKernel> KernelFor(const QImage& bitmap, double radius) {
  if (bitmap.isNull())
    return std::nullopt;
  if (bitmap.format() != QImage::Format_BGR888)
    throw std::runtime_error("GBlur only works for 24-bit bitmaps");
  BlurKernel kernel;
  MakeBlurKernel(kernel, radius, 255, 1);
  return kernel;
}

// Rows, then columns, one pixel at a time: for kernels that the fast blur cannot hold.
void BlurStraightforward(QImage& bitmap, const BlurKernel& kernel) {
  const int width = bitmap.width();
  const int height = bitmap.height();
  std::vector<BlurPixel*> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    rows[static_cast<std::size_t>(y)] = reinterpret_cast<BlurPixel*>(bitmap.scanLine(y));
  std::vector<BlurPixel> column(static_cast<std::size_t>(height));
  std::vector<BlurPixel> work(static_cast<std::size_t>(width), BlurPixel{0, 0, 0});

  for (int y = 0; y < height; ++y)
    BlurLine(rows[static_cast<std::size_t>(y)], width, kernel, work.data());
  // work grows from width to height pixels, since BlurLine needs one per pixel of the line.
  work.resize(static_cast<std::size_t>(height));
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y)
      column[static_cast<std::size_t>(y)] = rows[static_cast<std::size_t>(y)][x];
    BlurLine(column.data(), height, kernel, work.data());
    for (int y = 0; y < height; ++y)
      rows[static_cast<std::size_t>(y)][x] = column[static_cast<std::size_t>(y)];
  }
}

}  // namespace

void GaussianBlurInOrder(QImage& bitmap, double radius, const RowsWanted& rowsWanted,
                         const RowsDone& rowsDone) {
  const std::optional<BlurKernel> kernel = KernelFor(bitmap, radius);
  if (!kernel)
    return;
  if (const std::optional<IntegerKernel> exact = MakeIntegerKernel(*kernel)) {
    FastGaussianBlurInOrder(bitmap, *exact, rowsWanted, rowsDone);
    return;
  }
  // Every row is read up front and the column pass changes every row, so all rows are asked for
  // before it starts and none is reported finished until the end.
  rowsWanted(bitmap.height());
  BlurStraightforward(bitmap, *kernel);
  rowsDone(bitmap.height());
}
