#pragma once

#include <QImage>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "GaussianBlur.h"

// The blur computed as the definition reads, one pixel at a time in double precision: rows,
// then columns, the edge pixels repeated, each pass truncating. The oracle that the program's
// blur must match byte for byte; only the kernel is the program's own, checked on its own.
inline void GaussianBlurReference(QImage& bitmap, double radius) {
  if (bitmap.isNull())
    return;
  if (bitmap.format() != QImage::Format_BGR888)
    throw std::invalid_argument("the reference blur takes 24-bit pictures only");
  BlurKernel kernel;
  MakeBlurKernel(kernel, radius, 255, 1);
  const int width = bitmap.width(), height = bitmap.height();
  std::vector<uchar*> rows;
  for (int y = 0; y < height; ++y)
    rows.push_back(bitmap.scanLine(y));
  const auto at = [&rows](int x, int y, int channel) -> uchar& {
    return rows[static_cast<std::size_t>(y)][3 * x + channel];
  };
  const auto truncate = [](double sum) {
    return static_cast<uchar>(sum < 0 ? 0 : sum >= 255 ? 255 : sum);
  };
  std::vector<double> line;
  // One pass along the rows or down the columns; every value from the line as it was.
  const auto pass = [&](int lines, int length, bool alongRows) {
    line.resize(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l)
      for (int channel = 0; channel < 3; ++channel) {
        const auto pixel = [&](int i) -> uchar& {
          return alongRows ? at(i, l, channel) : at(l, i, channel);
        };
        for (int i = 0; i < length; ++i) {
          double sum = 0;
          for (int m = -kernel.halfWidth; m <= kernel.halfWidth; ++m)
            sum += static_cast<double>(kernel.Weight(m)) * pixel(std::clamp(i - m, 0, length - 1));
          line[static_cast<std::size_t>(i)] = sum;
        }
        for (int i = 0; i < length; ++i)
          pixel(i) = truncate(line[static_cast<std::size_t>(i)]);
      }
  };
  pass(height, width, true);
  pass(width, height, false);
}
